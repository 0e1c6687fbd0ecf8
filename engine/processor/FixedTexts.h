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
juce::String leftHandedMouseKey();     // 10 characters, maker-wide file
juce::String accelerateGuiKey();       // 16 characters, maker-wide file
juce::String notificationsSwitchKey(); // 6 characters, maker-wide file
juce::String lastSeenNewsKey();        // 6 characters, maker-wide file
juce::String lastSeenUpdateKey();      // 6 characters, product file

// Data-folder segments; each carries its own separators.
juce::String samplesSegment(); // 9 characters
juce::String presetsSegment(); // 9 characters

// The notification service and its reply.
juce::String notificationsBaseAddress();      // 67 characters; the product name and ".qxn" follow it
juce::String notificationsRootTag();          // 18 characters, the reply's root element
juce::String notificationsVersionAttribute(); // 7 characters
juce::String notificationsIdAttribute();      // 3 characters
juce::String updateMarker();                  // 6 characters, in every update notice's identifier
juce::String noticeMarker();                  // 6 characters, in the identifier of a plain notice
juce::String accountPage();                   // where a new version is downloaded

// Presets.
juce::String presetMarker(); // 8 characters, within the first 4096 bytes of every saved preset
juce::String presetSaveError();
juce::String presetSaveTitle();      // 11 characters, the save chooser's title
juce::String presetSaveFilter();     // 5 characters, the save chooser's pattern
juce::String userPresetsSegment();   // 6 characters, where saved presets go by default
juce::String protectedPresetMark();  // 7 characters, presets carrying it are not overwritten in place
juce::String presetSaveErrorTitle(); // 21 characters
juce::String presetDeleteTitle();    // 13 characters
juce::String presetDeletePrompt();   // 32 characters, followed by the preset's name and "?"

// About window.
juce::String buildText(); // 4 characters
juce::String qaCredits(); // 17 characters

// The options menu: items in menu order, then the pages it opens.
enum class OptionsText
{
    settings,        // 8 characters
    lockEffects,     // 12
    autoPlay,        // 9
    windowSize,      // 11, sub-menu
    sizeSmall,       // 5
    sizeStandard,    // 8
    sizeBig,         // 3
    clipboard,       // 17, sub-menu
    copyPreset,      // 17
    pastePreset,     // 20
    notifications,   // 13
    leftHandedMouse, // 18
    accelerateGui,   // 16
    visitWebsite,    // 13
    about            // 5
};
juce::String optionsMenuText (OptionsText item);
juce::String storedWebAddress(); // 51 characters, opened by the options menu

// The notification list's own notices.
juce::String notificationsOffTitle();   // 22 characters
juce::String notificationsOffMessage(); // 57 characters
juce::String noNewsTitle();             // 13 characters
juce::String noNewsMessage();           // 49 characters
juce::String ownNoticeIdentifier();     // 6 characters
} // namespace FixedTexts
