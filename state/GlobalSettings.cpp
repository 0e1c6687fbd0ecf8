#include "engine/processor/VemoProcessor.h"

#include "engine/processor/FixedTexts.h"

void VemoProcessor::loadGlobalSettings()
{
    settingsStore.loadMakerSettings();
    leftHandedMouse = settingsStore.getMakerBool ("QX-LHMouse", false);
    accelerateGui = settingsStore.getMakerBool ("QX-AccelerateGUI", false);

    settingsStore.loadProductSettings();
    uiScale = juce::jlimit (0.5, 2.0, settingsStore.getProductDouble ("WindowSize", 1.0));
    customSampleFolder = settingsStore.getProductString ("CustomSamplePath", {});

    useGlobalSettings = settingsStore.getProductBool ("UseGlobalSettings", false);
    if (useGlobalSettings)
    {
        setTuned (settingsStore.getProductBool ("Tuned", false));
        setVelocity (settingsStore.getProductBool ("Velocity", false));
        setVelocityCurve (settingsStore.getProductInt ("Dynamic", 0));
        setOneShot (settingsStore.getProductBool ("OneShot", true));
        setMono (settingsStore.getProductBool ("Mono", true));
        setNoteShort (settingsStore.getProductInt ("NoteShort", 48));
        setNoteLong (settingsStore.getProductInt ("NoteLong", 72));
        setNoteSplit (settingsStore.getProductInt ("NoteSplit", 60));
    }

    if (customSampleFolder.isEmpty())
        customSampleFolder = settingsStore.getSamplesFolder();
}

bool VemoProcessor::saveGlobalSettings()
{
    // Reloaded first, so keys other instances wrote meanwhile survive.
    settingsStore.loadProductSettings();
    settingsStore.setProductDouble ("WindowSize", juce::jlimit (0.5, 2.0, uiScale));
    settingsStore.setProductInt ("Limiter", (int) limiterOn.load());
    settingsStore.setProductString ("CustomSamplePath", customSampleFolder, false);
    settingsStore.setProductInt ("UseGlobalSettings", (int) useGlobalSettings.load());
    settingsStore.setProductInt ("Tuned", (int) tuned.load());
    settingsStore.setProductInt ("Velocity", (int) velocitySensitive.load());
    settingsStore.setProductInt ("Dynamic", velocityCurve.load());
    settingsStore.setProductInt ("OneShot", (int) oneShot.load());
    settingsStore.setProductInt ("Mono", (int) mono.load());
    settingsStore.setProductInt ("NoteShort", noteShort.load());
    settingsStore.setProductInt ("NoteLong", noteLong.load());
    settingsStore.setProductInt ("NoteSplit", noteSplit.load());
    return settingsStore.saveProductSettings();
}

bool toggleLHMouseOption (VornikProcessor& processor, SettingsStore& store)
{
    store.loadMakerSettings();
    processor.leftHandedMouse = ! processor.leftHandedMouse;
    store.setMakerInt (FixedTexts::leftHandedMouseKey(), (int) processor.leftHandedMouse);
    store.saveMakerSettings();
    return processor.leftHandedMouse;
}
