// Every Windows deliverable as a Windows host sees it: the parameter table with its
// values and the plug-in's own texts, state into a second instance, one rendered hit,
// and the settings files in the shared Documents folder.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ExpectedParameters.h"
#include "Deliverables.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#include "WavSummary.h"

namespace
{
// Every instance is loaded with this rate and block size. The rendered hit also derives its length
// from the rate.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Where the settings go on Windows: the maker's folder in the shared (all users)
// Documents folder. Wine's is C:\users\Public\Documents; Windows' own differs only in
// case, which its file system ignores.
const juce::File makerFolder ("C:\\users\\Public\\Documents\\Quendrafix");

// Each test runs once for every deliverable, whose path and format come from GetParam.
class WineDeliverable : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
        // plug-in. The format check catches a path that loaded as something other than what its
        // entry says.
        const auto error = host.load (juce::File (GetParam().path), sampleRate, blockSize);
        ASSERT_TRUE (error.isEmpty()) << error;
        ASSERT_EQ (host.getFormatName(), juce::String (GetParam().format));
    }

    juce::AudioProcessorParameter* parameter (int index) const
    {
        // Parameters are looked up by their index written as text, 12 becoming "12". The result
        // can be null, so callers check it before use.
        return host.findParameter (juce::String (index));
    }

    // The test framework makes a new fixture for each test, so values changed in one test do not
    // carry over into the next through this host.
    HeadlessHost host;
};

// Largest absolute sample over all channels in the given stretch, which must lie inside the
// buffer. Without channels the answer is 0.
float peakOf (const juce::AudioBuffer<float>& audio, int start, int length)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = juce::jmax (peak, audio.getMagnitude (channel, start, length));
    return peak;
}
} // namespace

TEST_P (WineDeliverable, ShowsTheTableOfThirtyFiveWithTheirDefaults)
{
    const auto rows = host.listParameters();
    // Fatal, because the loop below indexes rows by the expected count.
    ASSERT_EQ ((int) rows.size(), ExpectedParameters::count);
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        const auto& expected = ExpectedParameters::table[i];
        EXPECT_EQ (rows[(size_t) i].name, juce::String (expected.name)) << "parameter " << i;
        EXPECT_NEAR (rows[(size_t) i].value, expected.defaultValue, 1.0e-4) << expected.name;
        EXPECT_EQ (rows[(size_t) i].text, juce::String (expected.defaultText)) << expected.name;
    }
}

TEST_P (WineDeliverable, ShowsTheSampleTextsAndReadsThemBack)
{
    for (const auto& sample : ExpectedParameters::textSamples)
    {
        auto* p = parameter (sample.index);
        ASSERT_NE (p, nullptr) << sample.index;
        p->setValueNotifyingHost (sample.value);
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (sample.text)) << p->getName (100) << " at " << sample.value;

        // Moves the parameter well away before the text is read back: a sample at 0.3 goes to 1.0,
        // one at 0.8 to 0.0. A text that is accepted but has no effect therefore fails the check.
        p->setValueNotifyingHost (sample.value < 0.5f ? 1.0f : 0.0f);
        ASSERT_TRUE (host.setParameterFromText (juce::String (sample.index), sample.text));
        // The shown text may be rounded, so each sample brings its own tolerance. The added 1.0e-6
        // leaves room for float error where that tolerance is zero.
        EXPECT_NEAR (p->getValue(), sample.value, sample.readBackTolerance + 1.0e-6f) << p->getName (100) << " from " << sample.text;
    }
}

TEST_P (WineDeliverable, EveryTextReadsBackAsItself)
{
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        auto* p = parameter (i);
        ASSERT_NE (p, nullptr) << i;
        for (const float value : ExpectedParameters::roundTripValues)
        {
            p->setValueNotifyingHost (value);
            const auto shown = p->getCurrentValueAsText();
            ASSERT_TRUE (host.setParameterFromText (juce::String (i), shown));
            // Texts are compared rather than values: rounding may shift the value a little, but
            // what the user reads must not change.
            EXPECT_EQ (p->getCurrentValueAsText(), shown) << p->getName (100) << " at " << value;
        }
    }
}

TEST_P (WineDeliverable, StateRoundTripsIntoASecondInstance)
{
    // Index and new value. Parameters not named here keep their defaults and are compared below as
    // well.
    const std::pair<int, float> changes[] = { { 0, 0.25f }, { 12, 0.8f }, { 20, 0.125f }, { 27, 0.6f }, { 29, 0.0f }, { 30, 0.4f }, { 34, 0.33f } };
    for (const auto& [index, value] : changes)
        ASSERT_TRUE (host.setParameter (juce::String (index), value));
    const auto state = host.saveState();
    ASSERT_GT (state.getSize(), 8u);

    // The first instance stays loaded, so both exist at once and their tables can be compared
    // directly.
    HeadlessHost second;
    ASSERT_TRUE (second.load (juce::File (GetParam().path), sampleRate, blockSize).isEmpty());
    second.restoreState (state);

    const auto expected = host.listParameters();
    const auto restored = second.listParameters();
    // Fatal, since the loop uses one index for both lists.
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (restored[i].value, expected[i].value, 1.0e-6) << expected[i].name;
        EXPECT_EQ (restored[i].text, expected[i].text) << expected[i].name;
    }
}

TEST_P (WineDeliverable, RendersOneHitThatDecays)
{
    ASSERT_TRUE (host.setParameter ("Randomness", 0.0f));
    // Confirms that the setting took effect before the render depends on it.
    EXPECT_EQ (host.findParameter ("Randomness")->getCurrentValueAsText(), juce::String ("0%"));

    // One second of audio, 44100 samples.
    const int length = (int) sampleRate;
    const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), length);
    ASSERT_EQ (audio.getNumSamples(), length);
    ASSERT_EQ (audio.getNumChannels(), 2);
    // Checked before any level is measured, because comparisons with NaN are false and a broken
    // sample could otherwise slip past the peak checks.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i))) << channel << ":" << i;

    const auto levels = WavSummary::measure (audio, sampleRate);
    // -40 dB is a gain of 0.01, so silence or a faint residue fails; the next line puts the upper
    // limit at full scale.
    EXPECT_GT (levels.peak, juce::Decibels::decibelsToGain (-40.0f));
    EXPECT_LE (levels.peak, 1.0f);
    EXPECT_GT (levels.rms, 0.0);

    // A hi-hat: loud at the start, much quieter a second later.
    const int window = length / 10;
    // The windows are 4410 samples (100 ms) long, samples 0 to 4409 against 39690 to 44099. A
    // factor of 4 is about 12 dB.
    EXPECT_GT (peakOf (audio, 0, window), 4.0f * peakOf (audio, length - window, window));
}

TEST_P (WineDeliverable, KeepsItsSettingsInTheSharedDocumentsFolder)
{
    // Loading the plug-in reads both settings files, creating them when missing.
    for (const auto* name : { "Settings\\Quendrafix.qxs", "Settings\\Vemo.qxs" })
    {
        const auto file = makerFolder.getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        // An empty file is accepted, but one with content must parse as XML.
        if (file.getSize() > 0)
            EXPECT_NE (juce::parseXML (file), nullptr) << file.getFullPathName();
    }
    for (const auto* name : { "Presets\\Vemo", "Samples\\Vemo" })
        EXPECT_TRUE (makerFolder.getChildFile (name).isDirectory()) << name;

    // Nothing lands in the user's own Documents folder.
    const auto userDocuments = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Looks for the maker's folder by name, so other contents of the user's folder do not matter.
    EXPECT_FALSE (userDocuments.getChildFile ("Quendrafix").exists()) << userDocuments.getFullPathName();
}

// deliverableName supplies the suffix of each test's name. The framework needs these suffixes to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Windows, WineDeliverable, testing::ValuesIn (everyDeliverable), deliverableName);
