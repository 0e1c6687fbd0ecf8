#include "FixedTexts.h"

#include "ScrambledText.h"

namespace FixedTexts
{
#define VEMO_FIXED_TEXT(function, literal)                           \
    juce::String function()                                          \
    {                                                                \
        static constexpr auto text = scrambled::encode (literal);    \
        return text.decode();                                        \
    }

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

#undef VEMO_FIXED_TEXT
} // namespace FixedTexts
