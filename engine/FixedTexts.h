#pragma once

#include <juce_core/juce_core.h>

// The program's fixed texts that are kept scrambled in its data. Each is the same
// wherever it is used, so every user asks for it here.
namespace FixedTexts
{
juce::String outputBusName();            // 6 characters
juce::String initialPresetPath();        // 4 characters
juce::String notificationsProductName(); // 4 characters

// Settings keys.
juce::String leftHandedMouseKey();       // 10 characters, maker-wide file
juce::String accelerateGuiKey();         // 16 characters, maker-wide file
juce::String notificationsSwitchKey();   // 6 characters, maker-wide file
juce::String lastSeenNewsKey();          // 6 characters, maker-wide file
juce::String lastSeenUpdateKey();        // 6 characters, product file

// Data-folder segments; each carries its own separators.
juce::String samplesSegment();           // 9 characters
juce::String presetsSegment();           // 9 characters

// Presets.
juce::String presetMarker();             // 8 characters, within the first 4096 bytes of every saved preset
juce::String presetSaveError();
juce::String presetSaveTitle();          // 11 characters, the save chooser's title
juce::String presetSaveFilter();         // 5 characters, the save chooser's pattern
juce::String userPresetsSegment();       // 6 characters, where saved presets go by default
juce::String protectedPresetMark();      // 7 characters, presets carrying it are not overwritten in place
juce::String presetSaveErrorTitle();     // 21 characters
juce::String presetDeleteTitle();        // 13 characters
juce::String presetDeletePrompt();       // 32 characters, followed by the preset's name and "?"

// About window.
juce::String buildText();                // 4 characters
juce::String qaCredits();                // 17 characters
} // namespace FixedTexts
