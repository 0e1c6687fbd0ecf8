// The built deliverables, loaded the way a host loads them, side by side so that
// the formats cannot drift apart.
#include <gtest/gtest.h>

#include "ExpectedParameters.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#include "WavSummary.h"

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
#ifdef VEMO_CLAP_PATH
    { "CLAP", VEMO_CLAP_PATH },
#endif
};

class FormatHosting : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override { load (host); }

    void load (HeadlessHost& h)
    {
        const auto error = h.load (juce::File (GetParam().path), 44100.0, 512);
        ASSERT_TRUE (error.isEmpty()) << error;
        ASSERT_EQ (h.getFormatName(), juce::String (GetParam().format));
    }

    juce::File folder()
    {
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("format-" + juce::String (GetParam().format));
        f.createDirectory();
        return f;
    }

    juce::File writeSample (const juce::String& name, double frequency)
    {
        auto file = folder().getChildFile (name);
        juce::AudioBuffer<float> audio (1, 22050);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / 44100.0));
        juce::String error;
        EXPECT_TRUE (WavSummary::writeWav (file, audio, 44100.0, error)) << error;
        return file;
    }

    // The instance's state element, edited and put back through the format.
    void editState (HeadlessHost& h, const std::function<void (juce::XmlElement&)>& edit)
    {
        const auto state = h.saveState();
        auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (element, nullptr);
        edit (*element);
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*element, changed);
        h.restoreState (changed);
    }

    static std::unique_ptr<juce::XmlElement> elementOf (const HeadlessHost& h)
    {
        const auto state = h.saveState();
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    }

    HeadlessHost host;
};
} // namespace

TEST_P (FormatHosting, ShowsExactlyTheThirtyFiveParametersWithTheirTexts)
{
    const auto rows = host.listParameters();
    ASSERT_EQ ((int) rows.size(), ExpectedParameters::count);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& expected = ExpectedParameters::table[i];
        EXPECT_EQ (rows[i].name, juce::String (expected.name)) << "parameter " << i;
        EXPECT_EQ (rows[i].text, juce::String (expected.defaultText)) << rows[i].name;
        if (juce::String (GetParam().format) != "VST") // VST2 has no way to tell a default
            EXPECT_NEAR (rows[i].defaultValue, expected.defaultValue, 1.0e-6) << rows[i].name;
    }

    // Texts typed in the host go through the plug-in's own parser.
    ASSERT_TRUE (host.setParameterFromText ("RingMod Freq", "12.00kHz"));
    EXPECT_EQ (host.findParameter ("RingMod Freq")->getCurrentValueAsText(), juce::String ("12.00kHz"));
}

TEST_P (FormatHosting, WholeStateRoundTripsIntoASecondInstanceWithItsSamples)
{
    const auto low = writeSample ("low.wav", 300.0);
    const auto high = writeSample ("high.wav", 1200.0);

    const std::pair<const char*, float> changes[] = {
        { "Noise Grain", 0.25f }, { "Decay Long", 0.8f }, { "Filter Frequency", 0.125f },
        { "Reverb Wet", 0.6f },   { "Master Gain", 0.4f }, { "Sample Start 2", 0.33f },
    };
    for (const auto& [name, value] : changes)
        ASSERT_TRUE (host.setParameter (name, value));
    editState (host, [&] (juce::XmlElement& e) {
        e.setAttribute ("WaveFile", low.getFullPathName());
        e.setAttribute ("WaveFile2", high.getFullPathName());
        e.setAttribute ("SampleSelected", 0);
        for (int slot = 0; slot < 4; ++slot)
            e.setAttribute ("Module" + juce::String (slot), 3 - slot);
        e.setAttribute ("Mono", 0);
        e.setAttribute ("NoteSplit", 64);
        e.setAttribute ("Loop2", 1);
        e.setAttribute ("Env1Lin", 0);
        e.setAttribute ("Preset", "/somewhere/Mine.qxp");
        e.setAttribute ("ParameterLock", "Filter Frequency|Reverb Size");
    });

    HeadlessHost second;
    load (second);
    second.restoreState (host.saveState());

    const auto expected = host.listParameters();
    const auto restored = second.listParameters();
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i].value, expected[i].value, 1.0e-6) << expected[i].name;

    const auto original = elementOf (host);
    const auto copy = elementOf (second);
    for (const char* attribute : { "WaveFile", "WaveFile2", "SampleSelected", "Module0", "Module3", "Mono", "NoteSplit",
                                   "Loop2", "Env1Lin", "Preset", "ParameterLock" })
        EXPECT_EQ (copy->getStringAttribute (attribute), original->getStringAttribute (attribute)) << attribute;
    EXPECT_EQ (copy->getStringAttribute ("WaveFile2"), high.getFullPathName());

    // The samples play again in the second instance: only the sample layer, note 80.
    for (const char* name : { "Noise Power", "Filter Power", "Crusher Power", "Reverb Power" })
        second.setParameter (name, 0.0f);
    const auto audio = second.render (HitPattern::singleNote (80, 1.0f, 0.0, 0.3), 11025);
    EXPECT_GT (WavSummary::measure (audio, 44100.0).peak, 0.05f);
}

TEST_P (FormatHosting, PresetSavedByOneInstanceLoadsIntoAnother)
{
    ASSERT_TRUE (host.setParameter ("Reverb Size", 0.9f));
    ASSERT_TRUE (host.setParameter ("Randomness", 0.4f));
    const auto preset = folder().getChildFile ("Shared.qxp");
    ASSERT_TRUE (host.savePresetFile (preset).isEmpty());
    EXPECT_TRUE (preset.loadFileAsString().contains ("<Vemo_SETTINGS"));

    HeadlessHost second;
    load (second);
    ASSERT_TRUE (second.loadPresetFile (preset).isEmpty());
    EXPECT_NEAR (second.findParameter ("Reverb Size")->getValue(), 0.9f, 1.0e-6);
    EXPECT_NEAR (second.findParameter ("Randomness")->getValue(), 0.4f, 1.0e-6);
    EXPECT_EQ (elementOf (second)->getStringAttribute ("Preset"), preset.getFullPathName());
}

TEST_P (FormatHosting, BlobsThatAreNotStatesChangeNothing)
{
    ASSERT_TRUE (host.setParameter ("Master Gain", 0.3f));
    const auto good = host.saveState();
    const juce::MemoryBlock bad[] = { juce::MemoryBlock (good.getData(), 8), juce::MemoryBlock ("VC2!\0\0\0\0xyz", 11),
                                      juce::MemoryBlock ("garbage-garbage", 15) };
    for (const auto& blob : bad)
    {
        host.restoreState (blob);
        EXPECT_NEAR (host.findParameter ("Master Gain")->getValue(), 0.3f, 1.0e-6);
    }
}

TEST_P (FormatHosting, RendersAudibleHitsOfTheRequestedLength)
{
    const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), 22050);
    EXPECT_EQ (audio.getNumSamples(), 22050);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
    EXPECT_GT (WavSummary::measure (audio, 44100.0).peak, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, FormatHosting, testing::ValuesIn (deliverables),
                          [] (const testing::TestParamInfo<Deliverable>& info) { return std::string (info.param.format); });
