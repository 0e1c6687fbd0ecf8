/*
 * Holds the parameter table to what a host sees: index, name, default, the text shown for a value
 * and the value read from a typed text. Most checks are driven by three tables of plain rows,
 * which the tests look up by parameter index and run through the JUCE parameter interface. The
 * last tests set values and then look at the processor itself, to see that bypass and the LFO
 * routing follow. All values are normalised to 0..1, so a row's number is a position in the
 * parameter's range and not a quantity in Hz, ms or dB.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/processor/VemoProcessor.h"

namespace
{
// One parameter as the host must see it; the default is checked both as the declared default and
// as the value of a new processor.
struct NameAndDefault
{
    int index;
    const char* name;
    float defaultValue;
};

// Sample Gain and Master Gain start at 0.71 because that position shows as 0.0dB for them. Noise
// Level reaches 0.0dB only at 1.0, so its default differs.
const NameAndDefault expectedParameters[] = {
    { 0, "Noise Grain", 0.0f },
    { 1, "Noise Level", 1.0f },
    { 2, "Noise Stereo", 0.0f },
    { 3, "Noise Power", 1.0f },
    { 4, "Sample Pitch", 0.5f },
    { 5, "Sample Gain", 0.71f },
    { 6, "Sample Start", 0.0f },
    { 7, "Sample Post Filter", 0.0f },
    { 8, "Sample Power", 1.0f },
    { 9, "Attack Short", 0.0f },
    { 10, "Attack Long", 0.0f },
    { 11, "Decay Short", 0.2f },
    { 12, "Decay Long", 0.5f },
    { 13, "LFO Rate", 0.5f },
    { 14, "LFO Depth", 0.0f },
    { 15, "LFO Destination", 0.0f },
    { 16, "LFO Power", 1.0f },
    { 17, "RingMod Freq", 0.5f },
    { 18, "RingMod Depth", 0.0f },
    { 19, "RingMod Power", 1.0f },
    { 20, "Filter Frequency", 0.5f },
    { 21, "Filter Resonance", 0.0f },
    { 22, "Filter Power", 1.0f },
    { 23, "Crusher Bit", 1.0f },
    { 24, "Crusher Rate", 0.0f },
    { 25, "Crusher Power", 1.0f },
    { 26, "Reverb Size", 0.5f },
    { 27, "Reverb Wet", 0.0f },
    { 28, "Reverb Power", 1.0f },
    { 29, "Randomness", 0.1f },
    { 30, "Master Gain", 0.71f },
    { 31, "Bypass", 0.0f },
    { 32, "Sample Pitch 2", 0.5f },
    { 33, "Sample Gain 2", 0.71f },
    { 34, "Sample Start 2", 0.0f },
};

// A normalised value and the exact text it must show, unit and number of decimals included.
struct TextCase
{
    int index;
    float value;
    const char* text;
};

// Display texts, including the edge cases that matter at the ranges' ends and
// at the thresholds.
const TextCase textCases[] = {
    { 0, 0.71f, "71%" },
    { 0, 0.0f, "0%" },
    { 1, 0.71f, "-6.0dB" },
    { 1, 1.0f, "0.0dB" },
    { 1, 0.0f, "-inf dB" },
    { 2, 0.5f, "off" },
    { 2, 0.51f, "on" },
    { 3, 1.0f, "1" },
    { 3, 0.0f, "0" },
    { 3, 0.5f, "0.5" },
    { 4, 0.5f, "0st" },
    { 4, 1.0f, "+24.0st" },
    { 4, 0.0f, "-24.0st" },
    { 4, 0.75f, "+12.0st" },
    { 5, 0.0f, "-inf dB" },
    { 5, 0.71f, "0.0dB" },
    { 5, 1.0f, "12.0dB" },
    { 7, 0.0f, "pre" },
    { 7, 1.0f, "post" },
    { 9, 1.0f, "1.0sec" },
    { 9, 0.999f, "999ms" },
    { 9, 0.25f, "250ms" },
    { 11, 0.0f, "10ms" },
    { 11, 1.0f, "500ms" },
    { 12, 0.0f, "100ms" },
    { 12, 1.0f, "4.0sec" },
    { 13, 1.0f, "1kHz" },
    { 13, 0.0f, "1.00Hz" },
    { 13, 0.5f, "31.62Hz" },
    { 15, 0.0f, "Noise Grain" },
    { 15, 0.1f, "Noise Grain" },
    { 15, 0.11f, "Noise Level" },
    { 15, 0.21f, "Sample Pitch" },
    { 15, 0.31f, "Sample Gain" },
    { 15, 0.41f, "Filter Cutoff" },
    { 15, 0.51f, "Crusher Rate" },
    { 15, 0.61f, "RingMod Depth" },
    { 15, -0.5f, "NA" },
    { 17, 0.5f, "6.00kHz" },
    { 17, 0.0f, "2.00kHz" },
    { 17, 1.0f, "18.00kHz" },
    { 20, 0.5f, "5.48kHz" },
    { 23, 1.0f, "16bit" },
    { 23, 0.0f, "1bit" },
    { 24, 0.0f, "1x" },
    { 24, 1.0f, "50x" },
    { 30, 0.5f, "-6.0dB" },
    { 30, 0.71f, "0.0dB" },
    { 30, 1.0f, "6.0dB" },
    { 31, 0.5f, "on" },
    { 31, 0.49f, "off" },
};

// A typed text and the normalised value it must give, within the tolerance of the test that uses
// it.
struct ReadCase
{
    int index;
    const char* text;
    float expected;
};

// Linear kinds map by their share of the range: +12st in -24..+24 is (12 + 24) / 48 = 0.75.
// Logarithmic kinds put the geometric mean in the middle: for 2 to 18 kHz that is the root of 2 *
// 18, so 6 kHz reads as 0.5, and for 1 to 1000 Hz it is 31.62 Hz. A choice reads as a value just
// inside its step, such as 0.41 for the one that starts above 0.4.
const ReadCase readCases[] = {
    { 0, "50%", 0.5f },
    { 17, "6000", 0.5f },    // a bare number is Hz
    { 17, "6.00kHz", 0.5f }, // the displayed text reads back as kHz
    { 17, "6k", 0.5f },
    { 20, "5.48kHz", 0.5f },
    { 13, "1kHz", 1.0f },
    { 13, "31.62Hz", 0.5f },
    { 9, "250ms", 0.25f },
    { 9, "1.0sec", 1.0f },
    { 11, "10ms", 0.0f },
    { 11, "500", 1.0f },
    { 12, "4.0sec", 1.0f },
    { 12, "50ms", 0.0f }, // below the range
    { 4, "+12st", 0.75f },
    { 23, "16bit", 1.0f },
    { 24, "50x", 1.0f },
    { 31, "on", 1.0f },
    { 31, "off", 0.0f },
    { 7, "post", 1.0f },
    { 15, "Filter Cutoff", 0.41f },
    { 1, "-inf dB", 0.0f },
    { 5, "-inf dB", 0.0f },
    { 30, "0.0dB", 0.71f },
    { 13, "0", 0.0f }, // logarithmic kinds with 0 or less
    { 17, "-5", 0.0f },
    { 20, "garbage", 0.0f },
    { 0, "250%", 1.0f }, // clamped into 0..1
    { 0, "-20%", 0.0f },
};

class ParameterTableTest : public testing::Test
{
protected:
    // Several megabytes (the reverb lines are members): never on the stack.
    std::unique_ptr<VemoProcessor> processorOwner = std::make_unique<VemoProcessor>();
    // Has to stay below processorOwner: members are initialised in the order of their declaration,
    // and this one dereferences the pointer.
    VemoProcessor& processor = *processorOwner;
};
} // namespace

TEST_F (ParameterTableTest, HostSeesThirtyFiveParametersInIndexOrderWithTheirDefaults)
{
    const auto& parameters = processor.getParameters();
    // An assertion and not an expectation, because the loop indexes the list up to 34 and must not
    // run on a shorter one.
    ASSERT_EQ (parameters.size(), 35);
    for (const auto& expected : expectedParameters)
    {
        auto* parameter = parameters[expected.index];
        EXPECT_EQ (parameter->getParameterIndex(), expected.index);
        EXPECT_EQ (parameter->getName (1000), juce::String (expected.name));
        EXPECT_EQ (parameter->getName (3), juce::String (expected.name)) << "names are never shortened";
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.defaultValue);
        EXPECT_FLOAT_EQ (parameter->getValue(), expected.defaultValue);
        EXPECT_TRUE (parameter->isAutomatable());
    }
    // The bypass handed to the host is the very object in the list, so both routes share one
    // value.
    EXPECT_EQ (processor.getBypassParameter(), parameters[31]);
}

TEST_F (ParameterTableTest, DisplayTexts)
{
    // The length of 5 is shorter than many of the expected texts, such as "Filter Cutoff", so the
    // rows also show that texts are not cut to it.
    for (const auto& c : textCases)
        EXPECT_EQ (processor.getParameters()[c.index]->getText (c.value, 5), juce::String (c.text))
            << "parameter " << c.index << " at " << c.value;
}

TEST_F (ParameterTableTest, TypedTextsGiveNormalisedValues)
{
    // The tolerance covers the rounding in the texts: "31.62Hz" stands for 31.6228 Hz, so it reads
    // as slightly less than 0.5.
    for (const auto& c : readCases)
        EXPECT_NEAR (processor.getParameters()[c.index]->getValueForText (c.text), c.expected, 2.0e-3)
            << "parameter " << c.index << " reading \"" << c.text << "\"";
}

// Typing the text a parameter shows must give back what it shows.
TEST_F (ParameterTableTest, EveryDisplayedTextReadsBackToTheSameText)
{
    for (auto* parameter : processor.getParameters())
    {
        // Whole steps divided by 100 reach 0 and 1 exactly, so both ends of the range take part.
        for (int step = 0; step <= 100; ++step)
        {
            const float x = (float) step / 100.0f;
            const auto shown = parameter->getText (x, 100);
            const float readBack = parameter->getValueForText (shown);
            EXPECT_GE (readBack, 0.0f);
            EXPECT_LE (readBack, 1.0f);
            // Compares texts and not values, because a text can stand for many values: bypass at
            // 0.6 shows "on", which reads back as 1.0 and shows "on" again.
            EXPECT_EQ (parameter->getText (readBack, 100), shown)
                << parameter->getName (100) << " at " << x << " shows " << shown << ", which reads as " << readBack;
        }
    }
}

TEST_F (ParameterTableTest, NonFiniteValuesKeepTheLastGoodValueAndOutOfRangeValuesAreClamped)
{
    auto* masterGain = processor.getParameters()[30];
    // 0.4 is neither the default of 0.71 nor an end of the range, so a bad value that reset or
    // clamped the parameter would be noticed.
    masterGain->setValue (0.4f);
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        masterGain->setValue (bad);
        EXPECT_FLOAT_EQ (masterGain->getValue(), 0.4f);
    }

    // Finite values take the other path: they are accepted and moved to the nearest end, not
    // refused.
    masterGain->setValue (1.7f);
    EXPECT_FLOAT_EQ (masterGain->getValue(), 1.0f);
    masterGain->setValue (-3.0f);
    EXPECT_FLOAT_EQ (masterGain->getValue(), 0.0f);

    auto* bypass = processor.getParameters()[31];
    // Bypass is still at its default of 0 here, so keeping the last good value means not bypassed.
    bypass->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (processor.isBypassed());
}

TEST_F (ParameterTableTest, BypassRoutesToTheProcessorFromHalfUp)
{
    auto* bypass = processor.getParameters()[31];
    // The boundary itself counts as on, in line with the display, which shows "on" at 0.5 and
    // "off" at 0.49.
    bypass->setValue (0.5f);
    EXPECT_TRUE (processor.isBypassed());
    bypass->setValue (0.4999f);
    EXPECT_FALSE (processor.isBypassed());
}

TEST_F (ParameterTableTest, LfoDestinationThresholdsAndDepthNeedsPower)
{
    auto& p = processor;
    auto* destination = p.getParameters()[15];
    auto* depth = p.getParameters()[14];
    auto* power = p.getParameters()[16];

    // A threshold belongs to the step below it: 0.1 still selects destination 0, and 0.11 is the
    // first tested value that selects 1.
    destination->setValue (0.1f);
    EXPECT_EQ (p.lfoDestination.load(), 0);
    destination->setValue (0.11f);
    EXPECT_EQ (p.lfoDestination.load(), 1);
    for (int k = 0; k < 7; ++k)
    {
        // Gives 0.01, 0.11 and so on up to 0.61, each just past a threshold, so all seven
        // destinations are reached in order.
        destination->setValue (0.01f + 0.1f * (float) k);
        EXPECT_EQ (p.lfoDestination.load(), k);
    }

    destination->setValue (0.11f); // noise level
    // The power goes off before the depth is set, so the amount must stay 0 now and appear later
    // from the stored depth, without the depth being set again.
    power->setValue (0.0f);
    depth->setValue (0.8f);
    EXPECT_FLOAT_EQ (p.lfoAmountNoiseLevel.load(), 0.0f) << "depth is stored but applies nothing while the LFO is off";
    power->setValue (1.0f);
    EXPECT_FLOAT_EQ (p.lfoAmountNoiseLevel.load(), 0.8f);

    destination->setValue (0.31f); // sample gain: the previous destination is cleared
    // The amount of 0.8 moves from one field to the other. If the old field kept it, the LFO would
    // go on modulating the noise level as well.
    EXPECT_FLOAT_EQ (p.lfoAmountNoiseLevel.load(), 0.0f);
    EXPECT_FLOAT_EQ (p.lfoAmountSampleGain.load(), 0.8f);
}
