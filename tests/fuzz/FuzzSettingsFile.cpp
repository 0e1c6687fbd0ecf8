// Settings files are shared with other programs: whatever they hold, loading,
// reading and saving them must be safe.
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/processor/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::initialiseOnce();
    SettingsStore store;
    const juce::File product (store.getProductSettingsFile());
    const juce::File maker (store.getMakerSettingsFile());
    product.replaceWithData (data, size);
    maker.replaceWithData (data, size);

    store.loadProductSettings();
    store.loadMakerSettings();
    (void) store.getProductDouble ("WindowSize", 1.0);
    (void) store.getProductInt ("NoteSplit", 60);
    (void) store.getProductBool ("UseGlobalSettings", false);
    (void) store.getMakerBool ("QX-LHMouse", false);
    (void) store.getSamplesFolder();
    store.setProductInt ("NoteSplit", 61);
    store.saveProductSettings();
    store.saveMakerSettings();
    return 0;
}
