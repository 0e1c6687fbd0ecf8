#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// Shows a folder in the system's file manager or opens an address in the default
// browser. The framework's own ways of doing so build a shell command line around the
// path, and a folder named in a settings file could then run commands; here the opener
// is started with an argument list (xdg-open on Linux) or through the shell API
// (Windows), so a name is only ever a name. On Windows a folder is shown the way the
// system's own reveal shows it: its parent opens with the folder selected.
namespace DesktopLauncher
{
// Starts a program with its arguments (no shell); returns whether it started.
using ProgramStarter = std::function<bool (const juce::StringArray& commandAndArguments)>;

// The starter used on Linux; tests replace it to see the argument lists.
void setProgramStarter (ProgramStarter starter);
void resetProgramStarter();

// Told of every selection the shell is asked for on Windows (a folder shown selected in
// its parent), with whether the shell took it; tests watch the real call through it.
using SelectionObserver = std::function<void (const juce::File& parentFolder, const juce::File& item, bool shown)>;
void setSelectionObserver (SelectionObserver observer);

bool revealFolder (const juce::File& folder);
bool openAddress (const juce::String& address);
} // namespace DesktopLauncher
