/*
 * Defines the functions that return the program's fixed texts. A macro turns each name and literal
 * into one function, which holds the text in encoded form and decodes it into a new juce::String
 * on every call.
 */
#include "FixedTexts.h"

#include "ScrambledText.h"

namespace FixedTexts
{
// Because the array is constexpr, encoding happens during compilation and the argument must be a
// constant expression, such as a string literal. Text built at run time cannot be passed.
#define VEMO_FIXED_TEXT(function, literal)                           \
    juce::String function()                                          \
    {                                                                \
        static constexpr auto text = scrambled::encode (literal);    \
        return text.decode();                                        \
    }

// Names here must match the declarations in FixedTexts.h: a declared function without an entry
// fails at link time once it is called.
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

#undef VEMO_FIXED_TEXT
} // namespace FixedTexts
