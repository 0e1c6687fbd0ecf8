/*
 * Hands out the program's fixed texts as juce::String, one function per text, each decoding its
 * own copy that was encoded at compile time. The functions come from one macro, so a text is
 * changed or added by editing a single line. Callers reach the menu texts through
 * optionsMenuText(), which maps an enum item to a function private to this file. No decoded text
 * is stored here: each call decodes again and returns a new string, so no call order matters.
 */
#include "engine/processor/FixedTexts.h"

#include "engine/processor/ScrambledText.h"

namespace FixedTexts
{
// Being static constexpr, the encoded text must be computed by the compiler, so the argument has
// to be a constant that encode() can take at compile time. Only decode() is left for run time.
#define VEMO_FIXED_TEXT(function, literal)                  \
 juce::String function()                                    \
 {                                                          \
  static constexpr auto text = scrambled::encode (literal); \
  return text.decode();                                     \
 }

// The first argument must match a declaration in the header exactly. A misspelt name would still
// compile here as a new function, and the declared one would then fail to link wherever it is
// called.
VEMO_FIXED_TEXT (outputBusName, "Output")
VEMO_FIXED_TEXT (initialPresetPath, "Init")
VEMO_FIXED_TEXT (notificationsProductName, "Vemo")

// The write keys equal the keys that are read, so each switch persists.
VEMO_FIXED_TEXT (leftHandedMouseKey, "QX-LHMouse")
VEMO_FIXED_TEXT (accelerateGuiKey, "QX-AccelerateGUI")
VEMO_FIXED_TEXT (notificationsSwitchKey, "QX-pn1")
VEMO_FIXED_TEXT (lastSeenNewsKey, "QX-nid")
VEMO_FIXED_TEXT (lastSeenUpdateKey, "QX-uid")

VEMO_FIXED_TEXT (samplesSegment, "/Samples/")
VEMO_FIXED_TEXT (presetsSegment, "/Presets/")

VEMO_FIXED_TEXT (notificationsBaseAddress, "https://news.quendrafix.example/services/notifications/v1/products/")
VEMO_FIXED_TEXT (notificationsRootTag, "QuendrafixNotifier")
VEMO_FIXED_TEXT (notificationsVersionAttribute, "version")
VEMO_FIXED_TEXT (notificationsIdAttribute, "nid")
VEMO_FIXED_TEXT (updateMarker, "update")
VEMO_FIXED_TEXT (noticeMarker, "notice")
VEMO_FIXED_TEXT (accountPage, "https://www.quendrafix.example/account/?source=pni")

// The state element's tag opens every preset file right after the XML declaration.
VEMO_FIXED_TEXT (presetMarker, "Vemo_SET")
VEMO_FIXED_TEXT (presetSaveError, "The preset file could not be written.")
VEMO_FIXED_TEXT (presetSaveTitle, "Save preset")
// Only files the preset menu lists can be saved, so every saved preset shows up there.
VEMO_FIXED_TEXT (presetSaveFilter, "*.qxp")
VEMO_FIXED_TEXT (userPresetsSegment, "/User/")
VEMO_FIXED_TEXT (protectedPresetMark, "factory")
VEMO_FIXED_TEXT (presetSaveErrorTitle, "Preset was not saved.")
VEMO_FIXED_TEXT (presetDeleteTitle, "Delete preset")
VEMO_FIXED_TEXT (presetDeletePrompt, "Are you sure you want to delete ")

VEMO_FIXED_TEXT (buildText, "Q7B4")
VEMO_FIXED_TEXT (qaCredits, "The Vemo testers.")

VEMO_FIXED_TEXT (storedWebAddress, "https://www.quendrafix.example/instrument/vemo.html")
VEMO_FIXED_TEXT (notificationsOffTitle, "Notifications disabled")
VEMO_FIXED_TEXT (notificationsOffMessage, "Switch them on in the options menu to read the news here.")
VEMO_FIXED_TEXT (noNewsTitle, "No news today")
VEMO_FIXED_TEXT (noNewsMessage, "There is nothing new from us. Please check later!")
VEMO_FIXED_TEXT (ownNoticeIdentifier, "vmnote")

namespace
{
// These have internal linkage, so optionsMenuText() is their only way out. A new menu text needs
// its line here, an enumerator in OptionsText and a case in the switch.
VEMO_FIXED_TEXT (optionSettings, "Settings")
VEMO_FIXED_TEXT (optionLockEffects, "Lock Effects")
VEMO_FIXED_TEXT (optionAutoPlay, "Auto Play")
VEMO_FIXED_TEXT (optionWindowSize, "Window Size")
VEMO_FIXED_TEXT (optionSizeSmall, "Small")
VEMO_FIXED_TEXT (optionSizeStandard, "Standard")
VEMO_FIXED_TEXT (optionSizeBig, "Big")
VEMO_FIXED_TEXT (optionClipboard, "Copy/Paste Preset")
VEMO_FIXED_TEXT (optionCopyPreset, "Copy to Clipboard")
VEMO_FIXED_TEXT (optionPastePreset, "Paste from Clipboard")
VEMO_FIXED_TEXT (optionNotifications, "Notifications")
VEMO_FIXED_TEXT (optionLeftHandedMouse, "Swap Mouse Buttons")
VEMO_FIXED_TEXT (optionAccelerateGui, "GPU Acceleration")
VEMO_FIXED_TEXT (optionVisitWebsite, "Visit Website")
VEMO_FIXED_TEXT (optionAbout, "About")
} // namespace

// Decodes just the text asked for; the other menu texts stay encoded.
juce::String optionsMenuText (OptionsText item)
{
    // There is no default label, so a compiler that checks enum switches can warn when an
    // enumerator has no case.
    switch (item)
    {
        case OptionsText::settings: return optionSettings();
        case OptionsText::lockEffects: return optionLockEffects();
        case OptionsText::autoPlay: return optionAutoPlay();
        case OptionsText::windowSize: return optionWindowSize();
        case OptionsText::sizeSmall: return optionSizeSmall();
        case OptionsText::sizeStandard: return optionSizeStandard();
        case OptionsText::sizeBig: return optionSizeBig();
        case OptionsText::clipboard: return optionClipboard();
        case OptionsText::copyPreset: return optionCopyPreset();
        case OptionsText::pastePreset: return optionPastePreset();
        case OptionsText::notifications: return optionNotifications();
        case OptionsText::leftHandedMouse: return optionLeftHandedMouse();
        case OptionsText::accelerateGui: return optionAccelerateGui();
        case OptionsText::visitWebsite: return optionVisitWebsite();
        case OptionsText::about: return optionAbout();
    }
    // Reached only by a value without a case, such as an integer cast to OptionsText; it gives an
    // empty string.
    return {};
}

#undef VEMO_FIXED_TEXT
} // namespace FixedTexts
