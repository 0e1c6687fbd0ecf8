#pragma once

#include <juce_core/juce_core.h>

#include "engine/processor/SettingsStore.h"

// The test home's presets folder, for tests that write presets of their own into it.
namespace TestPresets
{
inline juce::File folder() { return juce::File (SettingsStore().getPresetsFolder()); }

// Without an Init preset or any other, a new instance starts at "Init".
inline void emptyFolder()
{
    for (const auto& entry : folder().findChildFiles (juce::File::findFilesAndDirectories, false))
        entry.deleteRecursively();
}
} // namespace TestPresets
