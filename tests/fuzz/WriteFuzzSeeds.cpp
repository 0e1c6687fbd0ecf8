// Writes a small seed corpus for the fuzz targets from a real processor:
//   vemo_fuzz_seeds STATE_DIR PRESET_DIR SETTINGS_DIR
#include <cstdlib>

#include "NotificationsSwitch.h"
#include "OfflineTestHome.h"
#include "engine/processor/VemoProcessor.h"

// Takes one processor through its defaults and then a set of changes, saving a state at each
// stage, and adds a preset and two settings files, one of them written out as literal text.
// Everything the processor stores on its own goes to a temporary home, which is removed at the
// end. A wrong argument count returns 2 before anything is created.
int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const auto home = juce::File::createTempFile ("vemo-seed-home");
    home.createDirectory();
    // Must come before the processor exists, so that its settings file lands in the temporary home
    // and not the user's.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    NotificationsSwitch::switchOff();
    OfflineTestHome::keepRequestsOnTheMachine();
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File stateDir (argv[1]), presetDir (argv[2]), settingsDir (argv[3]);
    for (const auto& dir : { stateDir, presetDir, settingsDir })
        dir.createDirectory();

    {
        // Several megabytes (the reverb lines are members): never on the stack.
        auto processorOwner = std::make_unique<VemoProcessor>();
        auto& processor = *processorOwner;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        stateDir.getChildFile ("default.state").replaceWithData (state.getData(), state.getSize());

        processor.getParameters()[ParameterIndex::masterGain]->setValue (0.3f);
        processor.moduleOrder[0] = 3;
        processor.moduleOrder[3] = 0;
        processor.lockedParametersText = "Filter Frequency|Reverb Size";
        processor.getStateInformation (state);
        stateDir.getChildFile ("changed.state").replaceWithData (state.getData(), state.getSize());

        processor.savePresetFile (presetDir.getChildFile ("changed.qxp").getFullPathName());
        processor.saveGlobalSettings();
        // Copied out now because the original is deleted along with the temporary home.
        juce::File (processor.settingsStore.getProductSettingsFile()).copyFileTo (settingsDir.getChildFile ("product.qxs"));
    }
    settingsDir.getChildFile ("maker.qxs").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-LHMouse=\"1\" QX-pn1=\"0\"/>\r\n");
    // The processor has already been destroyed at the end of its block, so it is not running while
    // its home disappears.
    home.deleteRecursively();
    return 0;
}
