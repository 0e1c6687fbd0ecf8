// Preset files from anywhere: loading one must never crash, hang or allocate
// without bound, and a file that does not load must not look loaded.
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto* processor = &FuzzSupport::sharedProcessor();
    static const juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz.qxp");

    file.replaceWithData (data, size);
    processor->currentPresetPath = "unchanged";
    const bool loaded = processor->loadPresetFile (file.getFullPathName());
    if (! loaded && processor->currentPresetPath.get() != "unchanged")
        std::abort();
    return 0;
}
