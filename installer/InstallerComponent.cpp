/*
 * Keeps the wizard's state in page: the buttons and Escape change it, then showRowsOnOptionsOnly
 * and updateButtons derive what is visible and enabled, and a repaint draws the new page.
 * Installing hands a copy of the ticked items to one worker thread, and the timer picks up its
 * results on the message thread until done is set. The constructor makes one row per item in the
 * same order, and later code relies on that shared index. A wizard without a valid product starts
 * on the incomplete page, which no method leaves.
 */
#include "InstallerComponent.h"

#include "AudioUnitRegistry.h"
#include "Brand.h"
#include "Font.h"
#include "HomeFolder.h"
#include "Hardware.h"
#include "Ink.h"
#include "Payload.h"
#include "TextColumn.h"

#include <algorithm>
#include <system_error>

namespace vek::app
{

namespace
{
    constexpr int wizardWidth = 980, wizardHeight = 600;
    // The column starts 36 right of the panel (380 + 36 = 416), and paint leaves the same 36 at
    // the right edge. resized repeats these as the literals 416 and 452 (416 + 36), so a change
    // here has to be made there too.
    constexpr float panelWidth = 380.0f, columnX = 416.0f;

    const juce::String tickMark (juce::CharPointer_UTF8 ("\xe2\x9c\x93  "));    // U+2713
    const juce::String crossMark (juce::CharPointer_UTF8 ("\xe2\x9c\x95  "));   // U+2715

    /** The bundle's line, and a second one that says why when the install could not start. */
    juce::String logLines (const InstallResult& result, const Item& item)
    {
        // The newline at the end lets the entries of several bundles be appended to one log as
        // they come.
        const auto line = (result.ok ? tickMark : crossMark) + item.label + "  ->  " + item.destination.getFullPathName() + "\n";
        return result.problem.isEmpty() ? line : line + result.problem + "\n";
    }

    // Decides by the label that payloadItems gives, "Standalone app"; with another label there,
    // standalone applications would count as plug-ins and start ticked.
    bool isStandalone (const Item& item)
    {
        return item.label.startsWith ("Standalone");
    }

    /** Which items start ticked: every plug-in, no standalone application; a
        payload of standalone applications alone, which that rule would leave
        with nothing to install, starts with all of them ticked. */
    juce::Array<bool> tickedAtStart (const juce::Array<Item>& items)
    {
        juce::Array<bool> ticked;
        auto anyPlugIn = false;

        // VST3, Audio Unit and Standalone app give ticked, ticked, unticked; a Standalone app
        // alone leaves anyPlugIn false and is ticked. No items give an empty array.
        for (const auto& item : items)
            anyPlugIn = anyPlugIn || ! isStandalone (item);

        for (const auto& item : items)
            ticked.add (! anyPlugIn || ! isStandalone (item));

        return ticked;
    }

    /** Where a bundle goes, with the home folder written as "~". */
    juce::String destinationDetail (const Item& item)
    {
        // With the home folder "/home/al", a bundle in "/home/al/Library/Audio/Plug-Ins/VST3"
        // shows "~/Library/Audio/Plug-Ins/VST3"; the bundle's own name is left out.
        const auto folder = item.destination.getParentDirectory().getFullPathName();
        const auto homeFound = homeFolder();

        if (! homeFound.has_value())
            return folder;

        const auto home = homeFound->getFullPathName();

        // Only a whole leading folder name is the home folder ("/home/al" is not in "/home/alex").
        if (folder == home || folder.startsWith (home + juce::File::getSeparatorString()))
            return "~" + folder.substring (home.length());

        return folder;
    }

    // Takes the same way out as the window's close button; without an application object it does
    // nothing.
    void quitApplication()
    {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    }
}

InstallerComponent::InstallerComponent()
    : InstallerComponent (Payload::get())
{
}

// The payload is kept by reference and the worker installs from it, so it must outlive the wizard.
// The empty root makes payloadItems place everything below the home folder.
InstallerComponent::InstallerComponent (const Payload& payloadToInstall)
    : payload (payloadToInstall),
      product (loadProduct (payloadToInstall)),
      items (payloadItems (payloadToInstall, juce::File()))
{
    page = product.valid ? welcomePage : incompletePage;

    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (back);
    addAndMakeVisible (next);
    back.onClick = [this] { backPressed(); };
    next.onClick = [this] { advance(); };

    const auto ticked = tickedAtStart (items);

    // Row i stands for item i, which startInstall relies on when it reads the ticks. Each click
    // runs updateButtons, so INSTALL is disabled as soon as the last tick goes. Rows are added
    // hidden and shown later by page.
    for (int i = 0; i < items.size(); ++i)
    {
        const auto& item = items.getReference (i);
        auto* row = rows.add (new CheckRow (item.label, destinationDetail (item)));
        row->setToggleState (ticked[i], juce::dontSendNotification);
        row->onClick = [this] { updateButtons(); };
        addChildComponent (row);
    }

    // NEXT comes first whenever it can be pressed; Tab then goes through the
    // rows and BACK in their order on the page. Clicks leave the focus where
    // they find it, unless they land on a control.
    next.setExplicitFocusOrder (1);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    showRowsOnOptionsOnly();
    updateButtons();
    repaint();
    // Setting the size calls resized, which places the rows, so it has to come after they are
    // made.
    setSize (wizardWidth, wizardHeight);
}

// The order matters: the timer and the focus listener stop calling into the wizard first, then the
// worker is joined while the log, the lock and the flags it writes still exist. Destroying a
// std::thread that is still joinable would end the program.
InstallerComponent::~InstallerComponent()
{
    stopTimer();

    if (followingFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);

    // Waits for the copying and the registry refresh (at most about 3 s more).
    if (worker.joinable())
        worker.join();

    // The look and feel is a member and is destroyed before the Component base, so the base has to
    // let go of it here.
    setLookAndFeel (nullptr);

    while (! rows.isEmpty())
        rows.removeLast();
}

// Returns a copy taken under the lock, because the worker may replace the log while the page is
// being painted.
juce::String InstallerComponent::getLog() const
{
    const juce::ScopedLock held (lock);
    return log;
}

//==============================================================================
void InstallerComponent::showStepForSnapshot (Page step)
{
    if (page != incompletePage)
    {
        page = step;

        if (step == installPage)
        {
            juce::String text;
            // The ticks are worked out afresh from the items, so the picture does not depend on
            // what the rows show now. A result with ok set and no problem gives one tick line per
            // bundle.
            const auto ticked = tickedAtStart (items);

            for (int i = 0; i < items.size(); ++i)
                if (ticked[i])
                    text << logLines ({ true }, items.getReference (i));

            const juce::ScopedLock held (lock);
            log = text;
            progress = 1.0;
            done = true;
        }
    }

    // Comes after done is set, so that the finished INSTALL page gets an enabled FINISH button.
    showRowsOnOptionsOnly();
    updateButtons();
    repaint();
}

void InstallerComponent::advance()
{
    switch (page)
    {
        case welcomePage:
            page = optionsPage;
            showRowsOnOptionsOnly();
            updateButtons();
            // Has to follow updateButtons: the focus goes only to a control that is visible and
            // enabled by then.
            focusPage();
            repaint();
            break;

        case optionsPage:
            startInstall();
            break;

        // Until the worker is finished a press here has no effect, so a running installation
        // cannot be quit from this button.
        case installPage:
            if (done)
                quitApplication();
            break;

        case incompletePage:
            break;
    }
}

void InstallerComponent::backPressed()
{
    if (page != optionsPage)
        return;

    page = welcomePage;
    showRowsOnOptionsOnly();
    updateButtons();
    focusPage();
    repaint();
}

void InstallerComponent::startInstall()
{
    // The worker stays joinable after it has finished, until the destructor joins it, so one
    // wizard installs at most once. If no thread could be started, the changed page is what stops
    // a second try.
    if (page != optionsPage || worker.joinable())
        return;

    juce::Array<Item> chosen;

    for (int i = 0; i < items.size(); ++i)
        if (rows[i]->getToggleState())
            chosen.add (items.getReference (i));

    page = installPage;
    showRowsOnOptionsOnly();
    updateButtons();
    repaint();
    next.setEnabled (false);

    try
    {
        // The list is captured by value, so the worker has its own copy and needs neither rows nor
        // items.
        worker = std::thread ([this, chosen] { installWorker (chosen); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: nothing was installed, and the page says so.
        const juce::ScopedLock held (lock);
        failed = true;
        done = true;
    }

    // Started even when no thread could be made: its first call then finds done set and turns the
    // button into QUIT.
    startTimerHz (20);
}

// Runs on the worker thread. A bundle that fails does not stop the ones after it; it only makes
// the whole installation count as failed. An empty list skips the loop, so count is never a zero
// divisor.
void InstallerComponent::installWorker (juce::Array<Item> chosen)
{
    juce::String text;
    auto allOk = true;
    const auto count = chosen.size();

    for (int i = 0; i < count; ++i)
    {
        const auto& item = chosen.getReference (i);
        const auto result = payload.install (item.folder, item.name, item.destination);
        text << logLines (result, item);
        allOk = allOk && result.ok;
        // Three bundles move the bar to 1/3, 2/3 and 1. It can be full while the page still says
        // "Installing...", since the registry refresh comes before done.
        progress = (double) (i + 1) / (double) count;

        // Held only for the assignment, not while a bundle is copied; otherwise painting would
        // wait in getLog for the whole copy.
        const juce::ScopedLock held (lock);
        log = text;
    }

    // Runs even when bundles failed; its outcome is not the installation's.
    refreshAudioUnitRegistry();

    const juce::ScopedLock held (lock);
    log = text;
    // Set before done, so whoever sees done also sees the final outcome.
    failed = ! allOk;
    done = true;
}

// Called about every 50 ms while installing. The last call enables the button before focusPage,
// which would pass over a disabled one, and its repaint draws the finished page.
void InstallerComponent::timerCallback()
{
    if (done)
    {
        stopTimer();
        next.setButtonText (failed ? "QUIT" : "FINISH");
        next.setEnabled (true);
        focusPage();
    }

    repaint();
}

//==============================================================================
bool InstallerComponent::keyPressed (const juce::KeyPress& key)
{
    // False hands the key on unused, as it does for Escape during an installation.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    if (page == optionsPage)
        backPressed();
    else if (page == welcomePage || page == incompletePage || (page == installPage && done))
        quitApplication();
    else
        return false;   // installing: there is no way back

    return true;
}

// Reached when the wizard itself gets the focus, for instance from the window; it passes it on to
// a control, or keeps it when none can take it.
void InstallerComponent::focusGained (FocusChangeType)
{
    focusPage();
}

void InstallerComponent::focusPage()
{
    // Only inside a window that has the keyboard: a page that appears never
    // takes it from another program.
    if (! hasKeyboardFocus (true))
        return;

    // The explicit order 1 makes next the first candidate, and hidden or disabled controls are
    // left out. On OPTIONS with nothing ticked, next is disabled and the first row is chosen.
    if (auto* control = createKeyboardFocusTraverser()->getDefaultComponent (this))
        control->grabKeyboardFocus();
}

juce::Component* InstallerComponent::focusedControl() const
{
    auto* focused = getCurrentlyFocusedComponent();
    // The wizard itself does not count as a control, so no ring is drawn round the whole page
    // while it holds the focus.
    return focused != this && isParentOf (focused) ? focused : nullptr;
}

void InstallerComponent::parentHierarchyChanged()
{
    // The ring lies outside the control it surrounds, so the control's own
    // repaint does not clear it. Followed only on screen: drawn off screen for
    // a snapshot, the wizard never touches the desktop.
    if (! followingFocus && getPeer() != nullptr)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        followingFocus = true;
    }
}

void InstallerComponent::globalFocusChanged (juce::Component*)
{
    repaint();
}

// Reads page, done, failed and the ticks, so callers change those first and call this afterwards.
void InstallerComponent::updateButtons()
{
    back.setVisible (page == optionsPage);
    next.setVisible (page != incompletePage);
    // During an installation the button already reads FINISH but is disabled; timerCallback
    // changes it to QUIT if a bundle failed.
    next.setButtonText (page == optionsPage ? "INSTALL"
                        : page == installPage ? (done && failed ? "QUIT" : "FINISH")
                                              : "NEXT");

    auto anyTicked = false;

    for (auto* row : rows)
        anyTicked = anyTicked || row->getToggleState();

    // Without a ticked row, or without any rows, the wizard goes no further than OPTIONS.
    next.setEnabled (page == welcomePage || (page == optionsPage && anyTicked) || (page == installPage && done));
}

void InstallerComponent::showRowsOnOptionsOnly()
{
    for (auto* row : rows)
        row->setVisible (page == optionsPage);
}

// At 980 x 600 the rows are 528 wide and start at 236, 284 and 332; a sixth would end at 516,
// above the buttons at 538. Rows and next both end at 944, which is 36 from the right edge.
void InstallerComponent::resized()
{
    const auto w = getWidth(), h = getHeight();

    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (416, 236 + 48 * i, w - 452, 40);

    back.setBounds (416, h - 62, 120, 40);
    next.setBounds (w - 206, h - 62, 170, 40);
}

//==============================================================================
void InstallerComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto w = (float) bounds.getWidth(), h = (float) bounds.getHeight();

    backdrop.paint (g, bounds, 2.0f);
    paintLeftPanel (g);

    const auto x = columnX + (float) bounds.getX();
    // At a width of 980 this is 980 - 416 - 36 = 528, the width of the rows. The clamps here and
    // below keep sizes from going negative in a very small component.
    const auto columnWidth = std::max (0.0f, std::max (0.0f, w - columnX) - 36.0f);

    vek::ui::brand::drawBrandHeader (g, { x, 22.0f, 280.0f, 52.0f }, vek::ui::brand::onDark);
    paintSteps (g, x);

    g.setColour (ink::edge);
    g.drawHorizontalLine (128, x, x + columnWidth);

    // At a height of 600 the page's text runs from 146 to 520, which keeps it clear of the buttons
    // at 538.
    paintPage (g, { x, std::min (h - 80.0f, 146.0f), columnWidth, std::max (0.0f, h - 80.0f - 146.0f) });
}

// Drawn after the children, so no control can cover the ring.
void InstallerComponent::paintOverChildren (juce::Graphics& g)
{
    if (auto* control = focusedControl())
        vek::ui::drawFocusRing (g, control->getBounds().toFloat(), 7.0f);
}

void InstallerComponent::paintLeftPanel (juce::Graphics& g) const
{
    const auto h = (float) getHeight();
    const juce::Rectangle<float> panel (0.0f, 0.0f, panelWidth, h);

    g.setColour (ink::leftPanel);
    g.fillRect (panel);

    if (product.faceplate.isValid())
    {
        // Brings the graphics settings back at the end of the block, so the high resampling
        // quality applies to this picture alone. The picture keeps its proportions inside a box
        // with 28 free at each side and 60 above and below.
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (product.faceplate, { 28.0f, 60.0f, 324.0f, std::max (0.0f, h - 120.0f) }, juce::RectanglePlacement::centred);
    }

    // The panel darkens towards its gold edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 300.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.6f), panelWidth, 0.0f, false));
    // Left of 300 the gradient stays fully transparent, so only the last 80 of the panel get
    // darker, up to 0.6 black at the edge.
    g.fillRect (panel);
    g.setColour (ink::gold.withAlpha (0.6f));
    g.drawLine (panelWidth, 0.0f, panelWidth, h);

    const auto bottom = std::max (0.0f, h - 18.0f);
    const auto height = std::min (bottom, 24.0f);
    g.setColour (ink::cream);
    g.setFont (vek::ui::font (14.0f, true).withExtraKerningFactor (0.1f));
    g.drawText ("VERSION " + product.version, juce::Rectangle<float> (0.0f, bottom - height, panelWidth, height),
                juce::Justification::centred, true);
}

void InstallerComponent::paintSteps (juce::Graphics& g, float x) const
{
    static const char* const labels[] = { "WELCOME", "OPTIONS", "INSTALL" };
    const auto stepFont = vek::ui::font (12.0f, true);

    for (int i = 0; i < 3; ++i)
    {
        const auto left = x + 128.0f * (float) i;
        const juce::Rectangle<float> circle (left, 92.0f, 22.0f, 22.0f);
        // The values of Page double as indexes into labels, so both must keep the same order. On
        // OPTIONS (1) the first circle is gold, the second red and the third plain; incompletePage
        // is -1 and matches no circle.
        const auto current = i == (int) page;
        const auto before = page != incompletePage && i < (int) page;

        g.setColour (current ? ink::red : before ? ink::gold.darker (0.3f) : ink::panelHi);
        g.fillEllipse (circle);
        g.setColour (current ? ink::red.brighter (0.5f) : ink::edge);
        g.drawEllipse (circle, 1.2f);

        g.setFont (stepFont);
        g.setColour (ink::cream);
        g.drawText (juce::String (i + 1), circle, juce::Justification::centred, false);
        g.setColour (current ? ink::cream : ink::dim);
        g.drawText (labels[i], juce::Rectangle<float> (left + 28.0f, 92.0f, 90.0f, 22.0f), juce::Justification::centredLeft, true);
    }
}

void InstallerComponent::paintPage (juce::Graphics& g, juce::Rectangle<float> textArea) const
{
    TextColumn text (textArea);

    switch (page)
    {
        case incompletePage:
            text.title (g, "Installer incomplete");
            text.paragraph (g, "This installer has no product configuration (Resources/product.json). Please download it again.",
                            15.0f, ink::bad);
            break;

        case welcomePage:
        {
            juce::String included ("Included:\n");

            for (const auto& item : items)
                included << "  -  " << item.label << ":  " << item.name << "\n";

            text.title (g, product.name);
            text.paragraph (g, "Welcome. This installs " + product.name + " by Quillon on this computer.", 15.0f, ink::dim);
            text.paragraph (g, included, 14.0f, ink::cream);
            text.paragraph (g, "Plug-ins are installed for your user account; no administrator password is needed. "
                               "Close your DAW before installing.", 15.0f, ink::dim);
            break;
        }

        case optionsPage:
            text.title (g, "Options");
            text.paragraph (g, "Choose what to install. An existing copy of the same plug-in is replaced.", 15.0f, ink::dim);
            break;

        case installPage:
        {
            // Each flag is read once, so the title, the colours and the closing line use the same
            // values even if the worker finishes during this drawing.
            const bool finished = done, broken = failed;
            text.title (g, finished && broken ? "Installation failed" : finished ? "Installation complete" : "Installing...");

            const auto area = text.remaining();
            // The bar lies from 6 to 20 below the top of the remaining area, within the 34 taken
            // after it is drawn.
            const juce::Rectangle<float> bar (area.getX(), area.getY() + 6.0f, area.getWidth(), 14.0f);
            g.setColour (ink::well);
            g.fillRoundedRectangle (bar, 7.0f);
            g.setColour (broken ? ink::bad : ink::red);
            g.fillRoundedRectangle (bar.withWidth (std::max (0.0f, bar.getWidth() * (float) juce::jlimit (0.0, 1.0, progress.load()))), 7.0f);
            g.setColour (ink::edge);
            g.drawRoundedRectangle (bar, 7.0f, 1.0f);
            text.take (34.0f);

            text.fittedParagraph (g, getLog(), 14.0f, broken ? ink::bad : ink::cream);

            if (finished && ! broken)
                text.paragraph (g, "Open your DAW and rescan plug-ins if " + product.name + " does not appear.", 15.0f, ink::dim);
            break;
        }
    }
}

} // namespace vek::app
