#pragma once

#include <juce_core/juce_core.h>

// Sample paths as states and slots keep them: written on one system, read on another.
namespace StoredPaths
{
// The file name of a stored path: what follows the last backslash (a state may come
// from Windows) or slash.
inline juce::String fileNameOf (const juce::String& path)
{
    const auto full = juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;
    return full.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

// Whether the path is absolute and an existing file stands there (an empty path is not).
inline bool namesAFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace StoredPaths
