// The built deliverables, loaded the way a host loads them, side by side so that
// the formats cannot drift apart.
#include <gtest/gtest.h>

#include "ExpectedParameters.h"
#include "Deliverables.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#include "WavSummary.h"

#include <pluginterfaces/vst/ivstunits.h>

namespace
{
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
        { "Noise Grain", 0.25f },
        { "Decay Long", 0.8f },
        { "Filter Frequency", 0.125f },
        { "Reverb Wet", 0.6f },
        { "Master Gain", 0.4f },
        { "Sample Start 2", 0.33f },
    };
    for (const auto& [name, value] : changes)
        ASSERT_TRUE (host.setParameter (name, value));
    // Every setting besides the parameters, each away from its default; the effect
    // order is a whole permutation that moves every effect.
    const std::pair<const char*, juce::String> settings[] = {
        { "WaveFile", low.getFullPathName() },
        { "WaveFile2", high.getFullPathName() },
        { "SampleSelected", "0" },
        { "Module0", "2" },
        { "Module1", "0" },
        { "Module2", "3" },
        { "Module3", "1" },
        { "Tuned", "1" },
        { "Velocity", "1" },
        { "Dynamic", "2" },
        { "OneShot", "0" },
        { "Mono", "0" },
        { "NoteShort", "36" },
        { "NoteLong", "84" },
        { "NoteSplit", "64" },
        { "Loop", "1" },
        { "Loop2", "1" },
        { "Env1Lin", "0" },
        { "Env2Lin", "0" },
        { "Preset", "/somewhere/Mine & Yours.qxp" },
        { "ParameterLock", "Filter Frequency|Reverb Size" },
    };
    const auto fresh = elementOf (host);
    ASSERT_NE (fresh, nullptr);
    for (const auto& [attribute, value] : settings)
    {
        ASSERT_TRUE (fresh->hasAttribute (attribute)) << attribute << " is missing from a fresh state";
        EXPECT_NE (fresh->getStringAttribute (attribute), value) << attribute << " would not show a round trip";
    }
    editState (host, [&] (juce::XmlElement& e) {
        for (const auto& [attribute, value] : settings)
            e.setAttribute (attribute, value);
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
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copy, nullptr);
    for (const auto& [attribute, value] : settings)
    {
        EXPECT_EQ (original->getStringAttribute (attribute), value) << attribute;
        EXPECT_EQ (copy->getStringAttribute (attribute), value) << attribute;
    }
    // Nothing else is lost or added on the way.
    EXPECT_TRUE (copy->isEquivalentTo (original.get(), false));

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

TEST_P (FormatHosting, InitPresetInThePresetsFolderSetsTheDefaultsTheHostSees)
{
    // VST2 has no way to tell a default; there the Init values show as the values a new
    // instance starts with.
    const bool showsDefaults = juce::String (GetParam().format) != "VST";

    // Every new instance looks for its Init preset in the maker's data folder, under the
    // shared Documents folder on Windows and the user's own elsewhere; the instance
    // already loaded has made the folder there.
#ifdef _WIN32
    const auto documents = juce::File::commonDocumentsDirectory;
#else
    const auto documents = juce::File::userDocumentsDirectory;
#endif
    const auto init = juce::File::getSpecialLocation (documents)
                          .getChildFile ("Quendrafix/Presets/Vemo/Init.qxp");
    ASSERT_TRUE (init.getParentDirectory().isDirectory()) << init.getParentDirectory().getFullPathName();
    ASSERT_FALSE (init.exists());
    // Later instances in this process must start from the plain defaults again.
    struct Remove
    {
        juce::File file;
        ~Remove() { file.deleteFile(); }
    } removeAfterwards { init };

    const std::pair<const char*, float> initValues[] = {
        { "Noise Grain", 0.3f },
        { "Decay Short", 0.45f },
        { "Filter Frequency", 0.25f },
        { "Reverb Wet", 0.6f },
        { "Master Gain", 0.5f },
        { "Sample Start 2", 0.2f },
    };
    for (const auto& [name, value] : initValues)
        ASSERT_TRUE (host.setParameter (name, value));
    ASSERT_TRUE (host.setParameter ("Bypass", 1.0f)); // a preset never carries bypass
    editState (host, [] (juce::XmlElement& e) {
        for (int slot = 0; slot < 4; ++slot)
            e.setAttribute ("Module" + juce::String (slot), 3 - slot);
        e.setAttribute ("NoteSplit", 70);
    });
    ASSERT_TRUE (host.savePresetFile (init).isEmpty());

    HeadlessHost fresh;
    load (fresh);
    const auto rows = fresh.listParameters();
    ASSERT_EQ ((int) rows.size(), ExpectedParameters::count);
    for (const auto& row : rows)
    {
        float expected = ExpectedParameters::table[row.index].defaultValue;
        for (const auto& [name, value] : initValues)
            if (row.name == name)
                expected = value;
        if (showsDefaults)
            EXPECT_NEAR (row.defaultValue, expected, 1.0e-6) << row.name << "'s default";
        EXPECT_NEAR (row.value, expected, 1.0e-6) << row.name;
    }
    const auto element = elementOf (fresh);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("Preset"), init.getFullPathName());
    EXPECT_EQ (element->getStringAttribute ("Module0"), "3");
    EXPECT_EQ (element->getStringAttribute ("NoteSplit"), "70");

    // A state that names no value falls back to the Init preset's.
    ASSERT_TRUE (fresh.setParameter ("Master Gain", 0.9f));
    juce::MemoryBlock bare;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Vemo_SETTINGS"), bare);
    fresh.restoreState (bare);
    EXPECT_NEAR (fresh.findParameter ("Master Gain")->getValue(), 0.5f, 1.0e-6);
    EXPECT_NEAR (fresh.findParameter ("Noise Grain")->getValue(), 0.3f, 1.0e-6);

    // Without the file a new instance is back at the plain defaults.
    ASSERT_TRUE (init.deleteFile());
    HeadlessHost plain;
    load (plain);
    for (const auto& row : plain.listParameters())
        EXPECT_NEAR (showsDefaults ? row.defaultValue : row.value, ExpectedParameters::table[row.index].defaultValue, 1.0e-6)
            << row.name;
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

// The program names a VST3 host reads from the plug-in's program lists (the framework's
// hosting shows no list of a single program), or else the format's own.
juce::StringArray programNamesOf (juce::AudioPluginInstance& instance, const juce::String& format)
{
    juce::StringArray names;
    if (format != "VST3")
    {
        for (int i = 0; i < instance.getNumPrograms(); ++i)
            names.add (instance.getProgramName (i));
        return names;
    }

    auto* component = static_cast<Steinberg::FUnknown*> (instance.getPlatformSpecificData());
    Steinberg::Vst::IUnitInfo* units = nullptr;
    if (component == nullptr || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk)
        return names;
    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
            continue;
        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            units->getProgramName (info.id, program, name);
            names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }
    units->release();
    return names;
}

// Hosts list the programs by name and flag a nameless one; CLAP has no programs.
TEST_P (FormatHosting, TheOneProgramIsNamedAfterTheProduct)
{
    const juce::String format (GetParam().format);
    if (format == "CLAP")
        GTEST_SKIP() << "CLAP has no programs";
    EXPECT_EQ (programNamesOf (*host.getInstance(), format), juce::StringArray ("Vemo"));
}

// One stereo output, which a host may narrow to mono; the mono output carries the hits.
TEST_P (FormatHosting, ShowsOneStereoOutputThatAcceptsMono)
{
    if (juce::String (GetParam().format) == "CLAP")
        GTEST_SKIP() << "the CLAP suite chooses its layouts through the port configurations";
    auto* instance = host.getInstance();
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBusCount (true), 0);
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    instance->releaseResources();
    auto mono = instance->getBusesLayout();
    mono.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (mono));
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::mono());
    const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), 22050, 1);
    ASSERT_EQ (audio.getNumChannels(), 1);
    EXPECT_GT (WavSummary::measure (audio, 44100.0).peak, 0.05f);
}

// Once a hit has faded, the output is exact silence, which hosts and plug-ins downstream
// detect, rather than a tiny constant left over in the chain.
TEST_P (FormatHosting, SettlesOnExactSilenceAfterTheLastHit)
{
    const int blockSize = host.getBlockSize();
    const int length = (int) (2.1 * host.getSampleRate()) / blockSize * blockSize;
    const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), length);
    ASSERT_GT (WavSummary::measure (audio, host.getSampleRate()).peak, 0.05f);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = length - blockSize; i < length; ++i)
            ASSERT_EQ (audio.getSample (channel, i), 0.0f) << "channel " << channel << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Deliverables, FormatHosting, testing::ValuesIn (everyDeliverable), deliverableName);
