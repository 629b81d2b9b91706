// The wizard from the keyboard, without a window: the control each page gives
// the focus to, the order Tab goes in, and what Return, Space and Escape do.
// Taking the focus for real, and the ring it shows, need a display: see
// test_wizard_window.py.
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace vek::app
{
namespace
{

using WizardKeyboard = test::Wizard;

const juce::KeyPress returnKey (juce::KeyPress::returnKey), spaceKey (juce::KeyPress::spaceKey),
                     escapeKey (juce::KeyPress::escapeKey), letterKey ('a');

/** Where the keyboard goes when the page appears. */
juce::Component* pageFocus (InstallerComponent& wizard)
{
    return wizard.createKeyboardFocusTraverser()->getDefaultComponent (&wizard);
}

/** Runs the message loop over a key's click (buttons click asynchronously). */
bool press (juce::Component& target, const juce::KeyPress& key)
{
    const auto used = target.keyPressed (key);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return used;
}

TEST_F (WizardKeyboard, EachPageGivesTheFocusToItsPrimaryButtonOrElseToTheFirstRow)
{
    // The registry refresh holds the worker back while the page is installing.
    std::atomic<bool> holding { true };
    setAudioUnitRegistryRefresh ([&] { while (holding) std::this_thread::sleep_for (std::chrono::milliseconds (2)); });

    InstallerComponent wizard (payload);
    auto& next = button (wizard, true);
    const auto found = rows (wizard);

    EXPECT_EQ (pageFocus (wizard), &next);                  // WELCOME: NEXT

    wizard.advance();
    EXPECT_EQ (pageFocus (wizard), &next);                  // OPTIONS: INSTALL

    click (*found[0]);
    click (*found[1]);
    ASSERT_FALSE (next.isEnabled());
    EXPECT_EQ (pageFocus (wizard), found[0]);               // nothing ticked: the first row
    click (*found[0]);

    wizard.advance();
    EXPECT_EQ (pageFocus (wizard), nullptr);                // installing: the wizard keeps it

    holding = false;
    waitUntilFinished (wizard);
    EXPECT_EQ (pageFocus (wizard), &next);                  // FINISH
}

TEST_F (WizardKeyboard, TabGoesThroughTheRowsAndBackFromNext)
{
    InstallerComponent wizard (payload);
    wizard.advance();
    const auto traverser = wizard.createKeyboardFocusTraverser();
    const auto found = rows (wizard);
    std::vector<juce::Component*> order { pageFocus (wizard) };

    while (auto* following = traverser->getNextComponent (order.back()))
        order.push_back (following);

    EXPECT_EQ (order, (std::vector<juce::Component*> { &button (wizard, true), found[0], found[1], found[2], &button (wizard, false) }));
}

TEST_F (WizardKeyboard, ReturnAndSpacePressTheButtonsAndToggleTheRows)
{
    InstallerComponent wizard (payload);
    auto& next = button (wizard, true);
    auto& back = button (wizard, false);
    auto& row = *rows (wizard)[0];

    EXPECT_TRUE (press (next, spaceKey));
    EXPECT_EQ (wizard.getPage(), InstallerComponent::optionsPage);

    EXPECT_TRUE (press (row, spaceKey));
    EXPECT_FALSE (row.getToggleState());
    EXPECT_TRUE (press (row, returnKey));
    EXPECT_TRUE (row.getToggleState());
    EXPECT_FALSE (press (row, letterKey));
    EXPECT_TRUE (row.getToggleState());

    EXPECT_TRUE (press (back, returnKey));
    EXPECT_EQ (wizard.getPage(), InstallerComponent::welcomePage);
    EXPECT_TRUE (press (next, returnKey));

    // With nothing ticked INSTALL takes no key.
    press (row, spaceKey);
    press (*rows (wizard)[1], spaceKey);
    ASSERT_FALSE (next.isEnabled());
    EXPECT_FALSE (press (next, spaceKey));
    EXPECT_FALSE (press (next, returnKey));
    EXPECT_EQ (wizard.getPage(), InstallerComponent::optionsPage);
    EXPECT_FALSE (wizard.isDone());
}

TEST_F (WizardKeyboard, EscapeGoesBackAPageClosesTheFirstAndTheFinishedPageAndWaitsWhileInstalling)
{
    std::atomic<bool> holding { true };
    setAudioUnitRegistryRefresh ([&] { while (holding) std::this_thread::sleep_for (std::chrono::milliseconds (2)); });

    InstallerComponent wizard (payload);
    EXPECT_FALSE (press (wizard, letterKey));
    EXPECT_TRUE (press (wizard, escapeKey));                // closes (no application here to quit)
    EXPECT_EQ (wizard.getPage(), InstallerComponent::welcomePage);

    wizard.advance();
    EXPECT_TRUE (press (wizard, escapeKey));
    EXPECT_EQ (wizard.getPage(), InstallerComponent::welcomePage);
    EXPECT_FALSE (rows (wizard)[0]->isVisible());

    wizard.advance();
    wizard.advance();
    EXPECT_FALSE (press (wizard, escapeKey));               // no way back from an installation
    EXPECT_EQ (wizard.getPage(), InstallerComponent::installPage);

    holding = false;
    waitUntilFinished (wizard);
    EXPECT_TRUE (press (wizard, escapeKey));                // closes
}

} // namespace
} // namespace vek::app
