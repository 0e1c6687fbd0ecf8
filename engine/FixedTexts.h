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

// The notification service and its reply.
juce::String notificationsBaseAddress(); // 67 characters; the product name and ".qxn" follow it
juce::String notificationsRootTag();     // 18 characters, the reply's root element
juce::String notificationsVersionAttribute(); // 7 characters
juce::String notificationsIdAttribute(); // 3 characters
juce::String updateMarker();             // 6 characters, in every update notice's identifier
juce::String noticeMarker();             // 6 characters, in the identifier of a plain notice
juce::String accountPage();              // where a new version is downloaded

// Presets.
juce::String presetMarker();             // 8 characters, within the first 4096 bytes of every saved preset
juce::String presetSaveError();
} // namespace FixedTexts
