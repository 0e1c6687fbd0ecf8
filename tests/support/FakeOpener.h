/*
 * Records what a launch through xdg-open passes: construction puts a recording script first on the
 * process's PATH, recorded() waits for its output, and destruction restores the PATH.
 */
#pragma once

#include <cstdlib>

#include <juce_core/juce_core.h>

#include "TestSamples.h"

// A stand-in for xdg-open, first on the PATH, that writes its arguments to a file.
class FakeOpener
{
public:
    FakeOpener()
    {
        auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.getFullPathName() + "\"\n", false, false, "\n");
        script.setExecutePermission (true);
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }
    ~FakeOpener() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    juce::String recorded()
    {
        for (int wait = 0; wait < 200 && ! record.existsAsFile(); ++wait)
            juce::Thread::sleep (10);
        // The redirection creates the file before printf fills it.
        juce::Thread::sleep (20);
        return record.loadFileAsString();
    }

    juce::File folder = TestSamples::freshFolder ("DesktopLauncher");
    juce::File bin = folder.getChildFile ("bin");
    juce::File record = folder.getChildFile ("arguments.txt");

private:
    juce::String oldPath;
    // Initialised after bin and before the constructor body, so the folder exists when the script
    // is written.
    bool made = bin.createDirectory();
};
