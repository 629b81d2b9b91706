#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <vector>

namespace torvel::web
{

/** One answer of a resource provider: the bytes and their mime type. */
struct Resource
{
    std::vector<std::byte> data;
    juce::String mimeType;
};

} // namespace torvel::web
