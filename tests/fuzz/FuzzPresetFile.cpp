// Preset files from anywhere: loading one must never crash, hang or allocate
// without bound, and a file that does not load must not look loaded.
#include <cstdint>

#include "FuzzSupport.h"
#include "VemoProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::initialiseOnce();
    static VemoProcessor* processor = [] {
        auto* p = new VemoProcessor();
        p->prepareToPlay (44100.0, 256);
        p->showMissingSampleBox = [] (int, const juce::String&, const juce::String&) {};
        return p;
    }();
    static const juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz.qxp");

    file.replaceWithData (data, size);
    processor->currentPresetPath = "unchanged";
    const bool loaded = processor->loadPresetFile (file.getFullPathName());
    if (! loaded && processor->currentPresetPath != "unchanged")
        std::abort();
    return 0;
}
