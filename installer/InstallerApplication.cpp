#include "InstallerApplication.h"

#include "CommandLine.h"
#include "ConsoleModes.h"
#include "Payload.h"
#include "Product.h"

#include <cstdio>

namespace vek::app
{

namespace
{
    // The window's background until the wizard fills it.
    const juce::Colour windowBackground { 0xff121110 };
    constexpr int windowWidth = 980;
    constexpr int windowHeight = 600;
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
    const auto options = parseCommandLine (getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory());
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
        // Rendering the pages needs the wizard, which this program does not have yet.
        std::fprintf (stderr, "error: snapshot mode is not available\n");
        finishConsoleMode (exitcode::installFailed);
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
    : juce::DocumentWindow (title, windowBackground,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    auto* content = new juce::Component();
    content->setSize (windowWidth, windowHeight);
    setContentOwned (content, true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void InstallerApplication::Window::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

} // namespace vek::app
