#include <gtest/gtest.h>

#include "FixedTexts.h"
#include "ScrambledText.h"

TEST (ScrambledText, DecodesToThePlainTextAndStoresNoneOfIt)
{
    static constexpr auto sample = scrambled::encode ("QX-LHMouse");
    EXPECT_EQ (sample.decode(), juce::String ("QX-LHMouse"));

    const std::string plain = "QX-LHMouse";
    const std::string stored (sample.bytes.begin(), sample.bytes.end());
    EXPECT_EQ (stored.find ("QX"), std::string::npos);
    EXPECT_EQ (stored.find ("Mouse"), std::string::npos);

    static constexpr auto utf8 = scrambled::encode ("Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ (utf8.decode(), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e")));

    static constexpr auto empty = scrambled::encode ("");
    EXPECT_TRUE (empty.decode().isEmpty());
}

TEST (ScrambledText, FixedTextsHaveTheirLengths)
{
    struct Case
    {
        juce::String text;
        int length;
    };
    const Case cases[] = {
        { FixedTexts::outputBusName(), 6 },       { FixedTexts::initialPresetPath(), 4 },
        { FixedTexts::notificationsProductName(), 4 },
        { FixedTexts::leftHandedMouseKey(), 10 }, { FixedTexts::accelerateGuiKey(), 16 },
        { FixedTexts::notificationsSwitchKey(), 6 }, { FixedTexts::lastSeenNewsKey(), 6 },
        { FixedTexts::lastSeenUpdateKey(), 6 },   { FixedTexts::samplesSegment(), 9 },
        { FixedTexts::presetsSegment(), 9 },      { FixedTexts::presetMarker(), 8 },
        { FixedTexts::notificationsBaseAddress(), 67 }, { FixedTexts::notificationsRootTag(), 18 },
        { FixedTexts::notificationsVersionAttribute(), 7 }, { FixedTexts::notificationsIdAttribute(), 3 },
        { FixedTexts::updateMarker(), 6 },        { FixedTexts::noticeMarker(), 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text.length(), c.length) << c.text;

    // Each switch is written under the key it is read from.
    EXPECT_EQ (FixedTexts::leftHandedMouseKey(), juce::String ("QX-LHMouse"));
    EXPECT_EQ (FixedTexts::accelerateGuiKey(), juce::String ("QX-AccelerateGUI"));
    EXPECT_EQ (FixedTexts::notificationsSwitchKey(), juce::String ("QX-pn1"));
}
