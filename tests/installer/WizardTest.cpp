// The wizard in-process over a folder payload, with the home folder moved to a
// test folder: pages and buttons, the worker's log and results, and pixel
// probes at places no text is drawn.
#include "DrawnText.h"
#include "Ink.h"
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

namespace vek::app
{
namespace
{

using test::Wizard;
using test::tick;
using test::cross;

// stepCircles compares whole colours, so this has to match the painted colour of a passed step
// exactly, not nearly.
const auto done = ink::gold.darker (0.3f);

// Goes one page forward and back again, checking at each stop which controls are shown, which are
// enabled and which step circle is current.
TEST_F (Wizard, PagesButtonsAndRows)
{
    InstallerComponent wizard (payload);
    auto& next = button (wizard, true);
    auto& back = button (wizard, false);
    const auto found = rows (wizard);

    // An assertion, because the rows are dereferenced below and juce::Array gives a null pointer
    // for an index out of range.
    ASSERT_EQ (found.size(), 3);
    EXPECT_EQ (found[0]->getButtonText(), "VST3");
    EXPECT_EQ (found[0]->detail, "~/Library/Audio/Plug-Ins/VST3");
    EXPECT_EQ (found[1]->detail, "~/Library/Audio/Plug-Ins/Components");
    EXPECT_EQ (found[2]->detail, "~/Applications");
    // The three ticks packed into one number: VST3 counts 1, Audio Unit 2, standalone 4. The
    // expected 3 is 1 + 2, so both plug-ins start ticked and the application does not.
    EXPECT_EQ (found[0]->getToggleState() + found[1]->getToggleState() * 2 + found[2]->getToggleState() * 4, 3);

    EXPECT_EQ (wizard.getPage(), InstallerComponent::welcomePage);
    EXPECT_FALSE (back.isVisible());
    EXPECT_EQ (next.getButtonText(), "NEXT");
    EXPECT_TRUE (next.isEnabled());
    EXPECT_FALSE (found[0]->isVisible());
    EXPECT_EQ (stepCircles (wizard), (std::vector<juce::Colour> { ink::red, ink::panelHi, ink::panelHi }));

    click (next);
    EXPECT_EQ (wizard.getPage(), InstallerComponent::optionsPage);
    EXPECT_TRUE (back.isVisible() && found[0]->isVisible() && found[2]->isVisible());
    EXPECT_EQ (next.getButtonText(), "INSTALL");
    EXPECT_TRUE (next.isEnabled());
    EXPECT_EQ (stepCircles (wizard), (std::vector<juce::Colour> { done, ink::red, ink::panelHi }));

    // From the starting ticks on, on, off, two clicks leave nothing ticked and INSTALL goes grey.
    // The click on the third row then shows that the standalone application alone is enough to
    // install.
    click (*found[0]);
    click (*found[1]);
    EXPECT_FALSE (next.isEnabled());
    click (*found[2]);
    EXPECT_TRUE (next.isEnabled());

    // Going back hides the rows but keeps what the user chose: the third stays ticked and the
    // first unticked, the reverse of how they started.
    click (back);
    EXPECT_EQ (wizard.getPage(), InstallerComponent::welcomePage);
    EXPECT_FALSE (found[2]->isVisible() || back.isVisible());
    EXPECT_TRUE (found[2]->getToggleState());
    EXPECT_FALSE (found[0]->getToggleState());
}

TEST_F (Wizard, InstallsTheTickedBundlesAndLogsOneLinePerBundle)
{
    InstallerComponent wizard (payload);
    // The first call goes from the welcome page to the options, the second starts the installation
    // with the ticks as they were set at the start.
    wizard.advance();
    wizard.advance();
    EXPECT_EQ (wizard.getPage(), InstallerComponent::installPage);
    // The message loop has not run since the start, so even a quick worker cannot have had the
    // button enabled through the timer yet.
    EXPECT_FALSE (button (wizard, true).isEnabled());
    waitUntilFinished (wizard);

    const auto vst3 = installed ("Library/Audio/Plug-Ins/VST3/Torvel.vst3");
    const auto au = installed ("Library/Audio/Plug-Ins/Components/Torvel.component");
    // The whole log is compared, so an extra line, a changed order or a missing newline at the end
    // fails too. The marks already carry the two spaces that follow them.
    EXPECT_EQ (wizard.getLog(), tick + "VST3  ->  " + vst3.getFullPathName() + "\n"
                                + tick + "Audio Unit  ->  " + au.getFullPathName() + "\n");
    // The fixture wrote 5000 characters of one byte each, so the size shows that the file arrived
    // whole.
    EXPECT_EQ (vst3.getChildFile ("Contents/x86_64-linux/Torvel.so").getSize(), 5000);
    EXPECT_TRUE (au.getChildFile ("Contents/Info.plist").existsAsFile());
    // The standalone row starts unticked, so not even its destination folder may be made.
    EXPECT_FALSE (installed ("Applications").exists());

    EXPECT_FALSE (wizard.hasFailed());
    EXPECT_EQ (button (wizard, true).getButtonText(), "FINISH");
    // Two bundles were installed but the registry is refreshed once for the whole run, not once
    // for each bundle.
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (progressFill (wizard), ink::red);
    EXPECT_EQ (stepCircles (wizard), (std::vector<juce::Colour> { done, done, ink::red }));
}

// One bad bundle must not stop the run: the VST3 is still installed, while the page as a whole
// reports failure and offers QUIT.
TEST_F (Wizard, ABrokenBundleFailsTheInstallationAndTheOthersAreInstalled)
{
    // Links in a bundle are refused.
    const auto plist = folder.root.getChildFile ("Resources/Payload/AU/Torvel.component/Contents/Info.plist");
    // symlink does not look at its target, so the test does not depend on that file being there.
    // It stops here if the link cannot be made, since the bundle would then be whole and the
    // installation would succeed.
    ASSERT_EQ (::symlink ("/etc/hostname", plist.getSiblingFile ("link").getFullPathName().toRawUTF8()), 0);

    InstallerComponent wizard (payload);
    wizard.advance();
    wizard.advance();
    waitUntilFinished (wizard);

    const auto au = installed ("Library/Audio/Plug-Ins/Components/Torvel.component");
    EXPECT_TRUE (wizard.getLog().endsWith (cross + "Audio Unit  ->  " + au.getFullPathName() + "\n"));
    EXPECT_TRUE (wizard.getLog().startsWith (tick + "VST3  ->  "));
    EXPECT_TRUE (wizard.hasFailed());
    EXPECT_EQ (button (wizard, true).getButtonText(), "QUIT");
    EXPECT_TRUE (button (wizard, true).isEnabled());
    EXPECT_TRUE (installed ("Library/Audio/Plug-Ins/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so").existsAsFile());
    // A refused bundle leaves nothing at its destination, not even the files that could have been
    // copied.
    EXPECT_FALSE (au.exists());
    // The refresh runs although the Audio Unit itself failed.
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (progressFill (wizard), ink::bad);
}

// Builds a payload archive in memory, damages it, and installs it over an existing copy, which has
// to survive.
TEST_F (Wizard, ADamagedDownloadFailsItsBundleAndKeepsTheOldCopy)
{
    // The size stays; one byte of the stored content changes, so only the checksum tells.
    const auto content = juce::String::repeatedString ("torvel ", 700);
    juce::ZipFile::Builder builder;
    const juce::String product (R"({"name": "Torvel", "code": "Trvl", "version": "1.2.0"})");
    // Level 0 stores the entry uncompressed; the search below needs that to find the content as
    // plain bytes. The builder owns the stream, and the stream keeps its own copy of the text.
    builder.addEntry (new juce::MemoryInputStream (product.toRawUTF8(), product.getNumBytesAsUTF8(), true), 0,
                      "product.json", juce::Time());
    builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 0,
                      "Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", juce::Time());
    juce::MemoryOutputStream zip;
    ASSERT_TRUE (builder.writeToStream (zip, nullptr));

    auto bytes = zip.getMemoryBlock();
    auto* data = static_cast<char*> (bytes.getData());
    // Works on characters as if they were bytes, which holds because the content is plain ASCII:
    // 700 times 7 characters is 4900 bytes.
    const auto at = std::search (data, data + bytes.getSize(), content.toRawUTF8(), content.toRawUTF8() + content.length());
    ASSERT_NE (at, data + bytes.getSize());
    // Offset 2450 is the start of the 351st word, so flipping the lowest bit turns its "t" (0x74)
    // into "u" (0x75).
    at[content.length() / 2] ^= 1;
    // Moves the fixture's payload from the Resources folder to the archive, which has to happen
    // before the wizard is made from it.
    ASSERT_TRUE (payload.open (folder.write ("damaged.zip", bytes), true));

    const auto vst3 = installed ("Library/Audio/Plug-Ins/VST3/Torvel.vst3");
    const auto old = folder.write ("home/Library/Audio/Plug-Ins/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", "old copy");

    InstallerComponent wizard (payload);
    wizard.advance();
    wizard.advance();
    waitUntilFinished (wizard);

    // The archive holds a single bundle, hence a single line, and it carries the cross.
    EXPECT_EQ (wizard.getLog(), cross + "VST3  ->  " + vst3.getFullPathName() + "\n");
    EXPECT_TRUE (wizard.hasFailed());
    EXPECT_EQ (old.loadFileAsString(), "old copy");
    // The count includes hidden entries, so a temporary copy left beside the old bundle would make
    // it 2.
    EXPECT_EQ (vst3.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // nothing hidden left
}

TEST_F (Wizard, ASecondStartDoesNothingAndTheDestructorWaitsForTheWorker)
{
    std::atomic<bool> refreshed { false };
    // Takes the place of the fixture's counter, so it has to count by itself. The sleep keeps the
    // worker busy while the wizard is being destroyed, and refreshed is set last, so seeing it
    // true means the hook ran to its end.
    setAudioUnitRegistryRefresh ([&]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        ++refreshes;
        refreshed = true;
    });

    // Held by pointer so that the wizard can be destroyed in the middle of the test and the
    // results looked at afterwards.
    auto wizard = std::make_unique<InstallerComponent> (payload);
    wizard->advance();
    wizard->advance();
    // The second advance has already started the worker. Another start, direct or through advance,
    // must be ignored, or the refresh would be counted twice.
    wizard->startInstall();
    wizard->advance();
    wizard.reset();

    // No message loop ran and nothing here waited for the worker, so this can hold reliably only
    // if the destructor did.
    EXPECT_TRUE (refreshed);
    EXPECT_EQ (refreshes, 1);
    EXPECT_TRUE (installed ("Library/Audio/Plug-Ins/Components/Torvel.component/Contents/Info.plist").existsAsFile());
}

TEST_F (Wizard, TheIncompletePageHasNoCurrentStepAndNoButtons)
{
    // Replaces the fixture's description before the wizard is made. This one has no version, and a
    // code of seven characters where the usual one has four.
    writeProduct (R"({"name": "Torvel", "code": "TooLong"})");
    InstallerComponent wizard (payload);

    // Asking for the first or the last step makes no difference: the incomplete page stays,
    // without buttons and with no circle marked as current or passed.
    for (auto step : { InstallerComponent::welcomePage, InstallerComponent::installPage })
    {
        wizard.showStepForSnapshot (step);
        EXPECT_EQ (wizard.getPage(), InstallerComponent::incompletePage);
        EXPECT_FALSE (button (wizard, true).isVisible() || button (wizard, false).isVisible());
        EXPECT_EQ (stepCircles (wizard), (std::vector<juce::Colour> { ink::panelHi, ink::panelHi, ink::panelHi }));
    }

    // The direct call must not lead off the page either, even though no button is there to make
    // it.
    wizard.advance();
    EXPECT_EQ (wizard.getPage(), InstallerComponent::incompletePage);
}

// Snapshot mode shows the finished page at once, without a worker or a message loop, so the log
// names places where nothing has been written.
TEST_F (Wizard, TheInstallSnapshotShowsTheTickedBundlesFinishedAndInstallsNothing)
{
    InstallerComponent wizard (payload);
    wizard.showStepForSnapshot (InstallerComponent::installPage);

    EXPECT_EQ (wizard.getLog(), tick + "VST3  ->  " + installed ("Library/Audio/Plug-Ins/VST3/Torvel.vst3").getFullPathName() + "\n"
                                + tick + "Audio Unit  ->  " + installed ("Library/Audio/Plug-Ins/Components/Torvel.component").getFullPathName() + "\n");
    EXPECT_TRUE (wizard.isDone());
    EXPECT_FALSE (wizard.hasFailed());
    EXPECT_EQ (button (wizard, true).getButtonText(), "FINISH");
    EXPECT_TRUE (button (wizard, true).isEnabled());
    EXPECT_EQ (progressFill (wizard), ink::red);

    // Looks at the top folders, so that even an empty destination folder left behind would be
    // noticed.
    EXPECT_FALSE (installed ("Library").exists() || installed ("Applications").exists());
    EXPECT_EQ (refreshes, 0);
}

TEST_F (Wizard, TheLeftPanelIsPlainWithoutAFaceplateAndShowsOne)
{
    {
        // This wizard is made while there is no picture in Resources, and it is gone before one is
        // written.
        InstallerComponent wizard (payload);
        EXPECT_EQ (colourAt (wizard, 100, 30), ink::leftPanel);
        EXPECT_EQ (colourAt (wizard, 190, 300), ink::leftPanel);
    }

    juce::Image faceplate (juce::Image::RGB, 40, 30, false);
    // One flat colour, so the probe below finds the same value however the small picture is scaled
    // or cropped.
    faceplate.clear (faceplate.getBounds(), juce::Colour (0xff20a040));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (faceplate, png);
    // These are PNG bytes under a .jpg name, so the picture has to be recognised by its content.
    // PNG loses nothing, which allows an exact comparison of colours; JPEG could shift them.
    folder.write ("Resources/faceplate.jpg", png.getMemoryBlock());

    InstallerComponent wizard (payload);
    // The picture does not cover the whole panel: near the top the plain colour remains.
    EXPECT_EQ (colourAt (wizard, 100, 30), ink::leftPanel);
    EXPECT_EQ (colourAt (wizard, 190, 300), juce::Colour (0xff20a040));
}

TEST_F (Wizard, RowsTickedAtStartAndTheFinishedSnapshotListThePlugInsOrElseTheApplications)
{
    const auto payloadFolder = folder.root.getChildFile ("Resources/Payload");

    // One payload and what the wizard should make of it: the rows' first ticks and the names in
    // the snapshot's log.
    struct Case
    {
        const char* payload;
        std::function<void()> make;
        std::vector<bool> ticked;
        juce::StringArray listed;
    };

    // The order matters, as each case changes the folder the previous one left. The second removes
    // the Audio Unit, the third also the VST3, and the fourth adds a second application beside the
    // first. Applications start ticked when no plug-in is there.
    const Case cases[] = {
        { "VST3, Audio Unit and standalone", [] {}, { true, true, false }, { "VST3", "Audio Unit" } },
        { "VST3 and standalone", [&] { payloadFolder.getChildFile ("AU").deleteRecursively(); },
          { true, false }, { "VST3" } },
        { "standalone alone", [&] { payloadFolder.getChildFile ("VST3").deleteRecursively(); },
          { true }, { "Standalone app" } },
        { "two standalone applications", [&] { folder.write ("Resources/Payload/Standalone/Other.app/Other", "app", 0755); },
          { true, true }, { "Standalone app", "Standalone app" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        // The folder has to change before the wizard is made, because the rows are compared as
        // they stand right after construction.
        c.make();
        InstallerComponent wizard (payload);
        std::vector<bool> ticked;

        for (auto* row : rows (wizard))
            ticked.push_back (row->getToggleState());

        EXPECT_EQ (ticked, c.ticked);
        wizard.advance();
        EXPECT_TRUE (button (wizard, true).isEnabled());

        wizard.showStepForSnapshot (InstallerComponent::installPage);
        juce::StringArray listed;

        // Takes the name between the mark and the arrow, so a line with a tick, "VST3" and a path
        // gives "VST3". Without a tick the name comes out empty and the comparison fails. trimEnd
        // drops the last newline, which would otherwise add an empty entry.
        for (const auto& line : juce::StringArray::fromLines (wizard.getLog().trimEnd()))
            listed.add (line.fromFirstOccurrenceOf (tick, false, false).upToFirstOccurrenceOf ("  ->", false, false));

        EXPECT_EQ (listed, c.listed);
    }
}

/** Where bright ink lies across the page between two heights (in the
    component's units), measured on the drawn pixels right of the left panel:
    text in cream, dim or bad. The dark backdrop and its lines never reach the
    threshold. */
juce::Range<int> inkAcross (const juce::Image& page, float scale, juce::Range<int> heights)
{
    // 112 of 255, compared with a pixel's brightest channel, so that coloured text counts as well
    // as cream.
    const auto threshold = 0x70;
    juce::Range<int> ink;
    auto found = false;

    // Heights come in component units and are scaled to pixels: 210 to 520 at scale 2 reads rows
    // 420 to 1039.
    for (int y = juce::roundToInt ((float) heights.getStart() * scale); y < juce::roundToInt ((float) heights.getEnd() * scale); ++y)
        for (int x = juce::roundToInt (382 * scale); x < page.getWidth(); ++x)
        {
            const auto c = page.getPixelAt (x, y);

            if (std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) > threshold)
            {
                // The first hit replaces the range instead of joining it. A union with the empty
                // range at 0 would pull the start to 0 and hide the real left edge.
                ink = found ? ink.getUnionWith (juce::Range<int> (x, x + 1)) : juce::Range<int> (x, x + 1);
                found = true;
            }
        }

    // With no ink at all this is the empty range at 0, which fails the caller's check of the left
    // edge, so a blank page cannot pass.
    return ink;
}

TEST_F (Wizard, EveryLogLineStaysInsideTheTextColumnUnderALongHomeFolder)
{
    // A home of 200 characters in short folders (broken at the separators), and
    // one whose own name has 200 characters (shortened in its middle).
    auto inFolders = folder.root.getFullPathName();

    // Each pass adds a separator and at most the 17 characters of the name, less when the
    // remaining length is shorter, so the path stops at 200.
    while (inFolders.length() < 200)
        inFolders << "/" << juce::String ("long-home-folders").substring (0, std::min (17, 199 - inFolders.length()));

    const juce::String homes[] = { inFolders, folder.root.getChildFile (juce::String::repeatedString ("h", 200)).getFullPathName() };
    // Also catches a test folder whose own path is already longer than 200 characters, for which
    // the loop adds nothing.
    ASSERT_EQ (homes[0].length(), 200);

    for (const auto& longHome : homes)
    {
        SCOPED_TRACE (longHome);
        ASSERT_TRUE (juce::File (longHome).createDirectory());
        ::setenv ("HOME", longHome.toRawUTF8(), 1);
        // Made after HOME has changed, so that its destinations lie in the long folder. The
        // fixture's destructor puts the old HOME back.
        InstallerComponent wizard (payload);
        wizard.showStepForSnapshot (InstallerComponent::installPage);
        // The log's text keeps the full path. Breaking and shortening happen in the drawing, which
        // is why the pixels are measured below.
        ASSERT_TRUE (wizard.getLog().contains (longHome));

        // As the window paints it, and as the snapshot mode draws it at twice the size.
        juce::Image window (juce::Image::RGB, wizard.getWidth(), wizard.getHeight(), true);
        {
            // The inner scope ends the drawing context before the picture is read.
            juce::Graphics g (window);
            wizard.paintEntireComponent (g, false);
        }

        for (const auto& [page, scale] : { std::pair (window, 1.0f),
                                           std::pair (wizard.createComponentSnapshot (wizard.getLocalBounds(), true, 2.0f), 2.0f) })
        {
            // Below the progress bar and above the buttons: the log and the hint.
            const auto ink = inkAcross (page, scale, { 210, 520 });
            // The text column runs from 416 to 944, at scale 2 from pixel 832 to 1888. The range's
            // end lies one past the last inked pixel, so ink may touch the right edge but not
            // cross it.
            EXPECT_GE (ink.getStart(), juce::roundToInt (416 * scale)) << scale;
            EXPECT_LE (ink.getEnd(), juce::roundToInt (944 * scale)) << scale;
        }
    }
}

//==============================================================================
/** What a user reads on a page, in three places: the text column, the left
    panel and the buttons along the bottom. */
struct Reading
{
    std::vector<juce::String> column, panel, buttons;
};

// Sorts the drawn lines by their top left corner and joins each group into blocks, written as a
// colour name followed by the text.
Reading read (InstallerComponent& wizard)
{
    std::vector<test::DrawnLine> column, panel, buttons;

    for (const auto& line : test::readDrawnText (wizard))
    {
        const auto where = line.bounds.getTopLeft();

        // The panel is tested first, so a line low in it is not taken for a button. What lies
        // right of the panel and above 146, where the step circles are, is left out.
        if (where.x < 380.0f)
            panel.push_back (line);
        else if (where.y >= 520.0f)
            buttons.push_back (line);
        else if (where.y >= 146.0f)
            column.push_back (line);
    }

    return { test::blocksOf (column), test::blocksOf (panel), test::blocksOf (buttons) };
}

// Takes a new wizard to each state in the table and compares everything it reads there, so a
// change of wording or text colour shows up here.
TEST_F (Wizard, EachPageAndOutcomeReadsAsItShould)
{
    // The registry refresh holds the worker back while the page is read as installing.
    std::atomic<bool> holding { true };
    setAudioUnitRegistryRefresh ([&] { while (holding) std::this_thread::sleep_for (std::chrono::milliseconds (2)); });

    const auto vst3 = installed ("Library/Audio/Plug-Ins/VST3/Torvel.vst3").getFullPathName();
    const auto au = installed ("Library/Audio/Plug-Ins/Components/Torvel.component").getFullPathName();
    // The log's marks as read back, words apart by single spaces.
    const auto tickMark = tick.trimEnd(), crossMark = cross.trimEnd();
    // The two log lines read back as one block, with the line break between them turned into a
    // single space.
    const auto installedLog = tickMark + " VST3 -> " + vst3 + " " + tickMark + " Audio Unit -> " + au;

    const auto toOptions = [] (InstallerComponent& wizard) { wizard.advance(); };
    const auto untickAll = [] (InstallerComponent& wizard)
    {
        wizard.advance();

        // Clicks just the ticked rows: the standalone row starts unticked, and a click would tick
        // it.
        for (auto* row : rows (wizard))
            if (row->getToggleState())
                click (*row);
    };
    const auto installing = [] (InstallerComponent& wizard)
    {
        wizard.advance();
        wizard.advance();
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        // The Audio Unit is the last bundle, so its line means the log is complete, while the held
        // refresh keeps the worker from being done.
        while (! wizard.getLog().contains ("Audio Unit"))
        {
            // A failure here leaves this lambda, not the test, so the loop over the table still
            // gets to release the worker.
            ASSERT_LT (juce::Time::getMillisecondCounter(), deadline);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    };
    const auto finished = [&] (InstallerComponent& wizard)
    {
        // The worker has to be released before the wait, which would otherwise run into its time
        // limit.
        holding = false;
        wizard.advance();
        wizard.advance();
        waitUntilFinished (wizard);
    };
    const auto finishedWithABrokenBundle = [&] (InstallerComponent& wizard)
    {
        const auto plist = folder.root.getChildFile ("Resources/Payload/AU/Torvel.component/Contents/Info.plist");
        // The link stays in the payload folder, so the state that uses it has to come last in the
        // table.
        ASSERT_EQ (::symlink ("/etc/hostname", plist.getSiblingFile ("link").getFullPathName().toRawUTF8()), 0);
        finished (wizard);
    };

    // Shared by both options states: unticking changes the marks and the INSTALL button, not the
    // text.
    const std::vector<juce::String> optionsColumn {
        "cream: Options",
        "dim: Choose what to install. An existing copy of the same plug-in is replaced.",
        "cream: VST3", "dim: ~/Library/Audio/Plug-Ins/VST3",
        "cream: Audio Unit", "dim: ~/Library/Audio/Plug-Ins/Components",
        "cream: Standalone app", "dim: ~/Applications",
    };

    struct Row
    {
        const char* state;
        std::function<void (InstallerComponent&)> reach;
        std::vector<juce::String> column, buttons;
        std::vector<juce::Colour> marks {};   // on OPTIONS only
    };

    const Row table[] = {
        { "welcome", {},
          { "cream: Torvel",
            "dim: Welcome. This installs Torvel by Quillon on this computer.",
            "cream: Included: - VST3: Torvel.vst3 - Audio Unit: Torvel.component - Standalone app: TORVEL.app",
            "dim: Plug-ins are installed for your user account; no administrator password is needed. Close your DAW before installing." },
          { "cream: NEXT" } },
        { "options", toOptions, optionsColumn, { "cream: BACK", "cream: INSTALL" }, { ink::gold, ink::gold, ink::well } },
        { "options with nothing ticked", untickAll, optionsColumn, { "cream: BACK", "cream@0.35: INSTALL" },
          { ink::well, ink::well, ink::well } },
        { "installing", installing, { "cream: Installing...", "cream: " + installedLog }, { "cream@0.35: FINISH" } },
        { "complete", finished,
          { "cream: Installation complete", "cream: " + installedLog,
            "dim: Open your DAW and rescan plug-ins if Torvel does not appear." },
          { "cream: FINISH" } },
        { "failed", finishedWithABrokenBundle,
          { "cream: Installation failed",
            "bad: " + tickMark + " VST3 -> " + vst3 + " " + crossMark + " Audio Unit -> " + au },
          { "cream: QUIT" } },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.state);
        // Set again for each state, because the one before has released it.
        holding = true;
        // Clears what the previous state installed, so that each wizard starts with empty
        // destinations.
        installed ("Library").deleteRecursively();
        InstallerComponent wizard (payload);

        // The welcome state has no function to call, and calling an empty std::function throws.
        if (row.reach)
            row.reach (wizard);

        const auto reading = read (wizard);
        EXPECT_EQ (reading.column, row.column);
        EXPECT_EQ (reading.buttons, row.buttons);
        EXPECT_EQ (reading.panel, std::vector<juce::String> { "cream: VERSION 1.2.0" });

        // The marks are probed at fixed places that hold the rows' boxes on the options page, so
        // other states leave the list empty.
        if (! row.marks.empty())
            EXPECT_EQ (tickMarks (wizard), row.marks);

        // Has to come before the wizard goes out of scope: its destructor waits for the worker,
        // which would otherwise stay in the refresh for good.
        holding = false;
    }
}

} // namespace
} // namespace vek::app
