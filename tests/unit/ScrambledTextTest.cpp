/*
 * Decodes texts that were encoded at compile time and compares them with what went in. The first
 * test also looks through the stored bytes for pieces of the plain text. The second goes through
 * tables of fixed texts and menu texts and compares lengths only, so a wording that changes length
 * needs its number changed here too. Three settings keys are compared in full as well.
 */
#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/ScrambledText.h"

TEST (ScrambledText, DecodesToThePlainTextAndStoresNoneOfIt)
{
    static constexpr auto sample = scrambled::encode ("QX-LHMouse");
    EXPECT_EQ (sample.decode(), juce::String ("QX-LHMouse"));

    const std::string plain = "QX-LHMouse";
    // Built from the two ends of the byte range, so a zero among the stored bytes does not cut the
    // search short.
    const std::string stored (sample.bytes.begin(), sample.bytes.end());
    EXPECT_EQ (stored.find ("QX"), std::string::npos);
    EXPECT_EQ (stored.find ("Mouse"), std::string::npos);

    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: \x9fe would be read as one escape.
    static constexpr auto utf8 = scrambled::encode ("Gr\xc3\xbc\xc3\x9f"
                                                    "e");
    // The bytes above 0x7f need the UTF-8 pointer type, since a juce::String made from a plain
    // char pointer expects ASCII.
    EXPECT_EQ (utf8.decode(), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                                    "e")));

    static constexpr auto empty = scrambled::encode ("");
    EXPECT_TRUE (empty.decode().isEmpty());
}

TEST (ScrambledText, FixedTextsHaveTheirLengths)
{
    struct Case
    {
        juce::String text;
        // Counts characters, as juce::String::length() does, not bytes.
        int length;
    };
    const Case cases[] = {
        { FixedTexts::outputBusName(), 6 },
        { FixedTexts::initialPresetPath(), 4 },
        { FixedTexts::notificationsProductName(), 4 },
        { FixedTexts::leftHandedMouseKey(), 10 },
        { FixedTexts::accelerateGuiKey(), 16 },
        { FixedTexts::notificationsSwitchKey(), 6 },
        { FixedTexts::lastSeenNewsKey(), 6 },
        { FixedTexts::lastSeenUpdateKey(), 6 },
        { FixedTexts::samplesSegment(), 9 },
        { FixedTexts::presetsSegment(), 9 },
        { FixedTexts::presetMarker(), 8 },
        { FixedTexts::presetSaveTitle(), 11 },
        { FixedTexts::presetSaveFilter(), 5 },
        { FixedTexts::userPresetsSegment(), 6 },
        { FixedTexts::protectedPresetMark(), 7 },
        { FixedTexts::presetSaveErrorTitle(), 21 },
        { FixedTexts::presetDeleteTitle(), 13 },
        { FixedTexts::presetDeletePrompt(), 32 },
        { FixedTexts::buildText(), 4 },
        { FixedTexts::qaCredits(), 17 },
        { FixedTexts::storedWebAddress(), 51 },
        { FixedTexts::notificationsOffTitle(), 22 },
        { FixedTexts::notificationsOffMessage(), 57 },
        { FixedTexts::noNewsTitle(), 13 },
        { FixedTexts::noNewsMessage(), 49 },
        { FixedTexts::ownNoticeIdentifier(), 6 },
        { FixedTexts::notificationsBaseAddress(), 67 },
        { FixedTexts::notificationsRootTag(), 18 },
        { FixedTexts::notificationsVersionAttribute(), 7 },
        { FixedTexts::notificationsIdAttribute(), 3 },
        { FixedTexts::updateMarker(), 6 },
        { FixedTexts::noticeMarker(), 6 },
    };
    // The table has no name column, so a failure prints the text itself to show which row is
    // meant.
    for (const auto& c : cases)
        EXPECT_EQ (c.text.length(), c.length) << c.text;

    using FixedTexts::OptionsText;
    const std::pair<OptionsText, int> options[] = {
        { OptionsText::settings, 8 },
        { OptionsText::lockEffects, 12 },
        { OptionsText::autoPlay, 9 },
        { OptionsText::windowSize, 11 },
        { OptionsText::sizeSmall, 5 },
        { OptionsText::sizeStandard, 8 },
        { OptionsText::sizeBig, 3 },
        { OptionsText::clipboard, 17 },
        { OptionsText::copyPreset, 17 },
        { OptionsText::pastePreset, 20 },
        { OptionsText::notifications, 13 },
        { OptionsText::leftHandedMouse, 18 },
        { OptionsText::accelerateGui, 16 },
        { OptionsText::visitWebsite, 13 },
        { OptionsText::about, 5 },
    };
    for (const auto& [item, length] : options)
        EXPECT_EQ (FixedTexts::optionsMenuText (item).length(), length) << FixedTexts::optionsMenuText (item);

    // Each switch is written under the key it is read from.
    EXPECT_EQ (FixedTexts::leftHandedMouseKey(), juce::String ("QX-LHMouse"));
    // The length table would accept a misspelt key of 16 characters. The full comparison does not.
    EXPECT_EQ (FixedTexts::accelerateGuiKey(), juce::String ("QX-AccelerateGUI"));
    EXPECT_EQ (FixedTexts::notificationsSwitchKey(), juce::String ("QX-pn1"));
}
