#include "BrowserOptions.h"

#include <gtest/gtest.h>

using torvel::web::BrowserOptions;

// A page loaded afresh (after its web process was replaced) must see a file the page edited
// meanwhile: a source is read each time the data is set up, values and sources collect in order.
TEST (BrowserOptions, InitialisationSourcesAreReadEachTimeTheDataIsSetUp)
{
    int reads = 0;
    const auto options = BrowserOptions()
                             .withInitialisationData ("list", "fixed")
                             .withInitialisationDataSource ("list", [&reads] { return juce::var (++reads); })
                             .withInitialisationData ("version", "1.2.0");

    const auto first = options.getInitialisationData();
    const auto second = options.getInitialisationData();

    EXPECT_EQ (juce::JSON::toString (first, true), "{\"list\": [\"fixed\", 1], \"version\": [\"1.2.0\"]}");
    EXPECT_EQ (juce::JSON::toString (second, true), "{\"list\": [\"fixed\", 2], \"version\": [\"1.2.0\"]}");
}
