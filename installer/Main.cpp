/*
 * Hands the application class to JUCE, whose macro supplies the program's entry point.
 */
#include "InstallerApplication.h"

START_JUCE_APPLICATION (vek::app::InstallerApplication)
