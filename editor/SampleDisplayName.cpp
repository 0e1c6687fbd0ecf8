/*
 * Cuts file paths down to names for lists and tells sample files by their ending alone, without
 * opening them.
 */
#include "editor/SampleDisplayName.h"

juce::String sampleDisplayName (const juce::String& path)
{
#if JUCE_WINDOWS
    return fileDisplayName (path, "\\/");
#else
    return fileDisplayName (path, "/");
#endif
}

juce::String fileDisplayName (const juce::String& path, juce::StringRef separators)
{
    // Without a separator the index is -1, so the name starts at 0.
    const auto name = path.substring (path.lastIndexOfAnyOf (separators) + 1);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

bool hasSampleFileEnding (const juce::String& path)
{
    return path.endsWithIgnoreCase (".wav") || path.endsWithIgnoreCase (".aiff") || path.endsWithIgnoreCase (".aif");
}
