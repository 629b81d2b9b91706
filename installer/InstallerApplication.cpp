#include "InstallerApplication.h"

#include "CommandLine.h"
#include "ConsoleModes.h"
#include "HomeFolder.h"
#include "Ink.h"
#include "InstallerComponent.h"
#include "Payload.h"
#include "Product.h"
#include "SnapshotMode.h"
#include "X11Display.h"

#include <cstdio>

namespace vek::app
{

namespace
{
    /** Why the window cannot open, and what works without it. */
    juce::String noDisplayMessage (const juce::String& reason)
    {
        return "error: no display (" + reason + "): the installer's window needs one.\n"
               "The console modes need none:\n"
             + usageText().fromFirstOccurrenceOf ("\n", false, false);
    }

    juce::String usageMessage (const juce::String& problem)
    {
        return "error: " + problem + "\nUsage: \"Quillon Installer\" with one of\n" + usageText();
    }
}

InstallerApplication::InstallerApplication() = default;

InstallerApplication::~InstallerApplication()
{
    mainWindow = nullptr;
}

const juce::String InstallerApplication::getApplicationName()    { return "Quillon Installer"; }
const juce::String InstallerApplication::getApplicationVersion() { return "1.0.0"; }
bool InstallerApplication::moreThanOneInstanceAllowed()          { return true; }

void InstallerApplication::initialise (const juce::String&)
{
    using Mode = CommandLineOptions::Mode;
    const auto home = homeFolder();
    const auto options = parseCommandLine (getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory(), home);

    // Refused before the payload is even looked at: nothing is read or written.
    if (options.problem.isNotEmpty())
    {
        std::fputs (usageMessage (options.problem).toRawUTF8(), stderr);
        finishConsoleMode (exitcode::usage);
        return;
    }

    // Every mode but an install under --prefix shows or uses destinations
    // below the home folder.
    if (! home.has_value() && ! (options.mode == Mode::install && options.prefix != juce::File()))
    {
        std::fprintf (stderr, "%s\n", noHomeFolderMessage);
        finishConsoleMode (exitcode::usage);
        return;
    }

    auto& payload = Payload::get();
    juce::String payloadProblem;

    if (options.payloadFileGiven)
        payloadProblem = openPayloadFile (payload, options.payloadFile);

    if (options.mode == Mode::verify || options.mode == Mode::install)
    {
        // A payload file that cannot be used is reported, never replaced by
        // whatever payload the program carries itself.
        if (payloadProblem.isNotEmpty())
        {
            std::printf ("%s\n", payloadProblem.toRawUTF8());
            finishConsoleMode (exitcode::noProduct);
        }
        else if (options.mode == Mode::verify)
        {
            finishConsoleMode (runVerify (payload, stdout));
        }
        else
        {
            finishConsoleMode (runInstall (payload, options.prefix, options.standalone, stdout));
        }

        return;
    }

    if (options.mode == Mode::snapshot)
    {
        // Pictures of a payload file that cannot be used would show another
        // payload under its name: refused like the other console modes do.
        if (payloadProblem.isNotEmpty())
        {
            std::fprintf (stderr, "%s\n", payloadProblem.toRawUTF8());
            finishConsoleMode (exitcode::noProduct);
        }
        else
        {
            finishConsoleMode (runSnapshot (options.snapshotPrefix, juce::File::getCurrentWorkingDirectory(), stderr));
        }

        return;
    }

    // Checked before the framework connects to the display: a window made
    // without one crashes.
    if (const auto reason = torvel::x11::whyNoDisplay(); reason.isNotEmpty())
    {
        std::fputs (noDisplayMessage (reason).toRawUTF8(), stderr);
        finishConsoleMode (exitcode::noDisplay);
        return;
    }

    const auto product = loadProduct (payload);
    mainWindow = nullptr;
    mainWindow = std::make_unique<Window> (product.valid ? product.name + " Installer" : juce::String ("Quillon Installer"));
}

void InstallerApplication::shutdown()
{
    mainWindow = nullptr;
}

void InstallerApplication::systemRequestedQuit()
{
    quit();
}

void InstallerApplication::finishConsoleMode (int exitCode)
{
    setApplicationReturnValue (exitCode);
    std::fflush (stdout);
    quit();
}

//==============================================================================
InstallerApplication::Window::Window (const juce::String& title)
    : juce::DocumentWindow (title, ink::bg,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);

    // The keyboard goes to the wizard (which gives it to the page's control),
    // never to the window itself, where no key does anything.
    setWantsKeyboardFocus (false);
    setContentOwned (new InstallerComponent(), true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());

    // Only now, at its final size, style and place, does the window reach the
    // desktop. On the desktop from the start, each change of title bar or
    // resizability made a new native window and showed it at once, at the
    // framework's smallest window size; a window manager could still be
    // handling that one when the real size arrived, and the window stayed
    // 128 x 128.
    addToDesktop();
    setVisible (true);
}

void InstallerApplication::Window::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void InstallerApplication::Window::broughtToFront()
{
    // A window manager gives a new window the keyboard; without one nobody
    // does. So the window takes it itself once it is on screen (it can only be
    // given to a window the server shows): when it is first mapped, or, where
    // the manager shows its frame later, the next time it comes to the front.
    if (! keyboardTaken)
    {
        grabKeyboardFocus();
        keyboardTaken = hasKeyboardFocus (true);
    }
}

} // namespace vek::app
