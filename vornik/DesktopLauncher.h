#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// Opens a folder in the system's file manager or an address in the default browser.
// The framework's own ways of doing so build a shell command line around the path,
// and a folder named in a settings file could then run commands; here the opener is
// started with an argument list (xdg-open on Linux) or through the shell API (Windows),
// so a name is only ever a name.
namespace DesktopLauncher
{
// Starts a program with its arguments (no shell); returns whether it started.
using ProgramStarter = std::function<bool (const juce::StringArray& commandAndArguments)>;

// The starter used on Linux; tests replace it to see the argument lists.
void setProgramStarter (ProgramStarter starter);
void resetProgramStarter();

bool revealFolder (const juce::File& folder);
bool openAddress (const juce::String& address);
} // namespace DesktopLauncher
