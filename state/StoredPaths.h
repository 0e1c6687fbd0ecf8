#pragma once

#include <juce_core/juce_core.h>

#include "engine/processor/PlatformFolders.h"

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

// Whether the path is absolute and a regular file stands there (an empty path is not).
// Only such a file is ever opened as a sample: opening a pipe or a device may wait for
// a writer forever.
inline bool namesAFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && PlatformFolders::isPlainFile (juce::File (path));
}

// Whether something that is neither a regular file nor a folder (a pipe, a device)
// stands at the path: it is there, so it is not missing, but it is never read as a sample.
inline bool namesSomethingElse (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    return file.exists() && ! file.isDirectory() && ! PlatformFolders::isPlainFile (file);
}
} // namespace StoredPaths
