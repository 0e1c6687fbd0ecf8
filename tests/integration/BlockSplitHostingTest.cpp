// The built deliverables render the same samples whatever blocks the host hands them,
// even and uneven, and a sample voice whose one-shot sample has ended is free at once.
#include <gtest/gtest.h>

#include "Deliverables.h"
#include "HeadlessHost.h"
#include "WavSummary.h"

namespace
{
constexpr double rate = 44100.0;

class BlockSplitHosting : public testing::TestWithParam<Deliverable>
{
protected:
    juce::File folder() const
    {
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("splits-" + juce::String (GetParam().format));
        f.createDirectory();
        return f;
    }

    // 50 ms of a tone: a short one-shot.
    juce::File writeShortSample() const
    {
        auto file = folder().getChildFile ("short.wav");
        juce::AudioBuffer<float> audio (1, (int) (0.05 * rate));
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.6f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 660.0 * i / rate));
        juce::String error;
        EXPECT_TRUE (WavSummary::writeWav (file, audio, rate, error)) << error;
        return file;
    }

    // A fresh instance with the short sample in the first slot, mono off, one-shots, the
    // sample layer alone and no randomness; the LFO on the sample pitch at this depth.
    std::unique_ptr<HeadlessHost> makeHost (const juce::File& sample, float pitchLfoDepth) const
    {
        auto host = std::make_unique<HeadlessHost>();
        const auto error = host->load (juce::File (GetParam().path), rate, 512);
        EXPECT_TRUE (error.isEmpty()) << error;
        if (! error.isEmpty())
            return nullptr;

        const auto state = host->saveState();
        auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        EXPECT_NE (element, nullptr);
        if (element == nullptr)
            return nullptr;
        element->setAttribute ("WaveFile", sample.getFullPathName());
        element->setAttribute ("OneShot", "1");
        element->setAttribute ("Mono", "0");
        element->setAttribute ("Loop", "0");
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*element, changed);
        host->restoreState (changed);

        const std::pair<const char*, float> settings[] = {
            { "Noise Power", 0.0f },
            { "Filter Power", 0.0f },
            { "Crusher Power", 0.0f },
            { "Reverb Power", 0.0f },
            { "Randomness", 0.0f },
            { "LFO Depth", pitchLfoDepth },
            { "LFO Rate", 0.6f },
        };
        for (const auto& [name, value] : settings)
            EXPECT_TRUE (host->setParameter (name, value)) << name;
        EXPECT_TRUE (host->setParameterFromText ("LFO Destination", "Sample Pitch"));
        return host;
    }
};

// Hits 40 to 80 ms apart, so that most reuse a voice whose sample has ended, and one a
// few samples after another.
juce::MidiMessageSequence hitsThatReuseVoices()
{
    juce::MidiMessageSequence events;
    int position = 11;
    for (int hit = 0; hit < 20; ++hit)
    {
        const int note = 48 + hit % 3;
        events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (70 + hit)), position / rate);
        if (hit % 6 == 2)
            events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), (position + 7) / rate);
        events.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), (position + 900) / rate);
        position += 1777 + 313 * (hit % 5);
    }
    events.sort();
    return events;
}
} // namespace

TEST_P (BlockSplitHosting, EveryBlockSplitRendersTheSameSamples)
{
    const auto sample = writeShortSample();
    const auto events = hitsThatReuseVoices();
    const int numSamples = (int) (1.2 * rate);

    const auto renderIn = [&] (std::vector<int> sizes) {
        auto host = makeHost (sample, 0.9f);
        if (host == nullptr)
            return juce::AudioBuffer<float>();
        host->setBlockSizes (std::move (sizes));
        return host->render (events, numSamples);
    };

    const auto reference = renderIn ({ 512 });
    ASSERT_EQ (reference.getNumSamples(), numSamples);
    ASSERT_GT (WavSummary::measure (reference, rate).peak, 0.05f);

    const std::vector<int> splits[] = { { 16 }, { 64 }, { 100, 37, 375 }, { 1024 } };
    for (const auto& sizes : splits)
    {
        const auto split = renderIn (sizes);
        ASSERT_EQ (split.getNumSamples(), numSamples);
        for (int channel = 0; channel < 2; ++channel)
        {
            int differing = 0, first = -1;
            for (int i = 0; i < numSamples; ++i)
                if (split.getSample (channel, i) != reference.getSample (channel, i))
                {
                    first = first < 0 ? i : first;
                    ++differing;
                }
            EXPECT_EQ (differing, 0) << "blocks of " << sizes[0] << (sizes.size() > 1 ? "/..." : "") << ", channel " << channel
                                     << ", from sample " << first;
        }
    }
}

// With mono off, 17 short one-shots in a row on one key, then two hits on another key
// 10 ms apart: the pair sounds exactly as it does in a fresh instance, because the ended
// hits hold no voice and the second hit need not take the first one's. (Without the LFO,
// which would carry on in the voices from the roll.)
TEST_P (BlockSplitHosting, ARollOfEndedOneShotsLeavesTheVoicesFree)
{
    const auto sample = writeShortSample();
    const int spacing = (int) (0.06 * rate);
    const int pairStart = 17 * spacing + 500;
    const int apart = (int) (0.01 * rate);

    juce::MidiMessageSequence roll, pair;
    for (int hit = 0; hit < 17; ++hit)
        roll.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), hit * spacing / rate);
    for (int start : { pairStart, pairStart + apart })
        pair.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), start / rate);
    roll.addSequence (pair, 0.0);
    roll.sort();

    const int numSamples = pairStart + (int) (0.1 * rate);
    auto rolled = makeHost (sample, 0.0f);
    auto fresh = makeHost (sample, 0.0f);
    ASSERT_NE (rolled, nullptr);
    ASSERT_NE (fresh, nullptr);
    const auto afterRoll = rolled->render (roll, numSamples);
    const auto alone = fresh->render (pair, numSamples);
    ASSERT_GT (WavSummary::measure (alone, rate).peak, 0.05f);

    int differing = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = pairStart; i < numSamples; ++i)
            differing += afterRoll.getSample (channel, i) != alone.getSample (channel, i) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, BlockSplitHosting, testing::ValuesIn (everyDeliverable), deliverableName);
