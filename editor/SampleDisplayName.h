#pragma once

#include <juce_core/juce_core.h>

// What the sample lists show for a path: the file's name after the last separator,
// without the part from the last "." on. The separator is the platform's own (and on
// Windows the forward slash too); a path without one counts from its start.
juce::String sampleDisplayName (const juce::String& path);

// What a list shows for a file: its name after the last of the separator characters
// given, without the part from the last "." on.
juce::String fileDisplayName (const juce::String& path, juce::StringRef separators);

// Whether a dropped or chosen file has one of the sample endings (any case).
bool hasSampleFileEnding (const juce::String& path);
