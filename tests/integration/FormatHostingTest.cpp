// The built deliverables, loaded the way a host loads them.
#include <gtest/gtest.h>

#include "HeadlessHost.h"
#include "HitPattern.h"

namespace
{
struct Deliverable
{
    const char* format;
    const char* path;
};

const Deliverable deliverables[] = {
    { "VST3", VEMO_VST3_PATH },
    { "VST", VEMO_VST2_PATH },
};

const char* const parameterNames[35] = {
    "Noise Grain", "Noise Level", "Noise Stereo", "Noise Power", "Sample Pitch", "Sample Gain", "Sample Start",
    "Sample Post Filter", "Sample Power", "Attack Short", "Attack Long", "Decay Short", "Decay Long", "LFO Rate",
    "LFO Depth", "LFO Destination", "LFO Power", "RingMod Freq", "RingMod Depth", "RingMod Power", "Filter Frequency",
    "Filter Resonance", "Filter Power", "Crusher Bit", "Crusher Rate", "Crusher Power", "Reverb Size", "Reverb Wet",
    "Reverb Power", "Randomness", "Master Gain", "Bypass", "Sample Pitch 2", "Sample Gain 2", "Sample Start 2",
};

// Default texts as a host shows them.
const char* const defaultTexts[35] = {
    "0%", "0.0dB", "off", "1", "0st", "0.0dB", "0%", "pre", "1", "0ms", "0ms", "108ms", "1.1sec", "31.62Hz", "0%",
    "Noise Grain", "1", "6.00kHz", "0%", "on", "5.48kHz", "0%", "1", "16bit", "1x", "1", "50%", "0%", "1", "10%",
    "0.0dB", "off", "0st", "0.0dB", "0%",
};

class FormatHosting : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        const auto error = host.load (juce::File (GetParam().path), 44100.0, 512);
        ASSERT_TRUE (error.isEmpty()) << error;
        ASSERT_EQ (host.getFormatName(), juce::String (GetParam().format));
    }

    HeadlessHost host;
};
} // namespace

TEST_P (FormatHosting, ShowsExactlyTheThirtyFiveParametersWithTheirTexts)
{
    const auto rows = host.listParameters();
    ASSERT_EQ (rows.size(), 35u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].name, juce::String (parameterNames[i])) << "parameter " << i;
        EXPECT_EQ (rows[i].text, juce::String (defaultTexts[i])) << rows[i].name;
    }

    // Texts typed in the host go through the plug-in's own parser.
    ASSERT_TRUE (host.setParameterFromText ("RingMod Freq", "12.00kHz"));
    EXPECT_EQ (host.findParameter ("RingMod Freq")->getCurrentValueAsText(), juce::String ("12.00kHz"));
}

TEST_P (FormatHosting, StateRoundTripsIntoASecondInstance)
{
    const std::pair<const char*, float> changes[] = {
        { "Noise Grain", 0.25f }, { "Decay Long", 0.8f }, { "Filter Frequency", 0.125f },
        { "Reverb Wet", 0.6f },   { "Master Gain", 0.4f }, { "Sample Start 2", 0.33f },
    };
    for (const auto& [name, value] : changes)
        ASSERT_TRUE (host.setParameter (name, value));
    const auto state = host.saveState();
    ASSERT_GT (state.getSize(), 8u);

    HeadlessHost second;
    ASSERT_TRUE (second.load (juce::File (GetParam().path), 44100.0, 512).isEmpty());
    second.restoreState (state);

    const auto expected = host.listParameters();
    const auto restored = second.listParameters();
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i].value, expected[i].value, 1.0e-6) << expected[i].name;
}

TEST_P (FormatHosting, RendersABlockOfTheRequestedLength)
{
    const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), 22050);
    EXPECT_EQ (audio.getNumSamples(), 22050);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
}

INSTANTIATE_TEST_SUITE_P (Deliverables, FormatHosting, testing::ValuesIn (deliverables),
                          [] (const testing::TestParamInfo<Deliverable>& info) { return std::string (info.param.format); });
