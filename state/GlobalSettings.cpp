/*
 * Moves preferences between the settings store and the processor's fields, in two groups, maker
 * and product. Each group is loaded before its keys are read or changed, and setters are followed
 * by that group's save call.
 */
#include "engine/processor/VemoProcessor.h"

#include "engine/processor/FixedTexts.h"

void VemoProcessor::loadGlobalSettings()
{
    settingsStore.loadMakerSettings();
    leftHandedMouse = settingsStore.getMakerBool ("QX-LHMouse", false);
    accelerateGui = settingsStore.getMakerBool ("QX-AccelerateGUI", false);

    settingsStore.loadProductSettings();
    // Clamped on load and again on save, so a stored 3.0 gives a scale of 2.0.
    uiScale = juce::jlimit (0.5, 2.0, settingsStore.getProductDouble ("WindowSize", 1.0));
    customSampleFolder = settingsStore.getProductString ("CustomSamplePath", {});

    useGlobalSettings = settingsStore.getProductBool ("UseGlobalSettings", false);
    if (useGlobalSettings)
    {
        // A switch is read as a bool and applied as 0 or 1; its integer default counts as on when
        // nonzero.
        for (const auto& setting : sharedPlaySettings)
            setting.apply (*this, setting.isSwitch ? (int) settingsStore.getProductBool (setting.key, setting.defaultValue != 0)
                                                   : settingsStore.getProductInt (setting.key, setting.defaultValue));
    }

    // Covers both a missing key and a stored empty path.
    if (customSampleFolder.get().isEmpty())
        customSampleFolder = settingsStore.getSamplesFolder();
}

bool VemoProcessor::saveGlobalSettings()
{
    // Reloaded first, so keys other instances wrote meanwhile survive.
    settingsStore.loadProductSettings();
    settingsStore.setProductDouble ("WindowSize", juce::jlimit (0.5, 2.0, uiScale));
    settingsStore.setProductInt ("Limiter", (int) limiterOn.load());
    settingsStore.setProductString ("CustomSamplePath", customSampleFolder.get(), false);
    settingsStore.setProductInt ("UseGlobalSettings", (int) useGlobalSettings.load());
    // Written even while useGlobalSettings is off; loadGlobalSettings() then leaves them
    // unapplied.
    for (const auto& setting : sharedPlaySettings)
        settingsStore.setProductInt (setting.key, setting.read (*this));
    return settingsStore.saveProductSettings();
}

bool toggleLHMouseOption (VornikProcessor& processor, SettingsStore& store)
{
    store.loadMakerSettings();
    // Flips the processor's current value, not the one just loaded.
    processor.leftHandedMouse = ! processor.leftHandedMouse;
    store.setMakerInt (FixedTexts::leftHandedMouseKey(), (int) processor.leftHandedMouse);
    store.saveMakerSettings();
    return processor.leftHandedMouse;
}
