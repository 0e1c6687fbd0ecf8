#include "editor/SampleDisplayName.h"

juce::String sampleDisplayName (const juce::String& path)
{
    auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
#if JUCE_WINDOWS
    name = name.fromLastOccurrenceOf ("/", false, false);
#endif
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

bool hasSampleFileEnding (const juce::String& path)
{
    return path.endsWithIgnoreCase (".wav") || path.endsWithIgnoreCase (".aiff") || path.endsWithIgnoreCase (".aif");
}
