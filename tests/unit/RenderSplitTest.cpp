// A host may hand the instrument its audio in blocks of any size, even or not, and a
// host's block size must never be heard: the same notes render to the same samples
// however the audio is split. Sample voices whose sample has run out are free at once,
// so a roll of short one-shots never runs out of voices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RenderScenarios.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
constexpr double rate = 48000.0;
constexpr juce::int64 voiceSeed = 777;

using RenderScenarios::set;

// 50 ms of a stereo tone, written once per run.
juce::File shortSample()
{
    const auto file = TestSamples::freshFolder ("RenderSplit").getChildFile ("short.wav");
    const auto tone = TestSamples::sine (660.0, rate, 0.6f);
    EXPECT_TRUE (TestSamples::write (file, 2, rate, (int) (0.05 * rate), [&] (int channel, int i) {
        return tone (channel, i) * (channel == 0 ? 1.0f : 0.8f);
    }));
    return file;
}

void loadShortSampleIntoBothSlots (VemoProcessor& p)
{
    p.sampleMode = 0;
    const auto file = shortSample();
    ASSERT_TRUE (p.loadSampleIntoSlot (file.getFullPathName(), 0));
    ASSERT_TRUE (p.loadSampleIntoSlot (file.getFullPathName(), 1));
    p.setSampleLoop (false, 0);
    p.setSampleLoop (false, 1);
}

void effectsOff (VemoProcessor& p)
{
    for (int index : { ParameterIndex::filterPower, ParameterIndex::crusherPower, ParameterIndex::reverbPower })
        set (p, index, 0.0f);
}

struct TimedEvent
{
    int position;
    juce::MidiMessage message;
};

struct Pattern
{
    const char* name;
    std::function<void (VemoProcessor&)> setUp;
    std::vector<TimedEvent> events;
    int numSamples;
};

void PrintTo (const Pattern& pattern, std::ostream* out) { *out << pattern.name; }

std::unique_ptr<VemoProcessor> preparedProcessor (int maximumBlock)
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setRateAndBufferSizeDetails (rate, maximumBlock);
    processor->prepareToPlay (rate, maximumBlock);
    return processor;
}

// Renders through processBlock in blocks whose sizes repeat the given list; each event
// goes into the block that holds its sample.
juce::AudioBuffer<float> renderInBlocks (VemoProcessor& processor, const std::vector<TimedEvent>& events, int numSamples,
                                         const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (2, numSamples);
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    size_t nextSize = 0;
    for (int start = 0; start < numSamples;)
    {
        const int length = juce::jmin (blockSizes[nextSize], numSamples - start);
        nextSize = (nextSize + 1) % blockSizes.size();
        midi.clear();
        for (const auto& event : events)
            if (event.position >= start && event.position < start + length)
                midi.addEvent (event.message, event.position - start);
        block.setSize (2, length, false, false, true);
        processor.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
        start += length;
    }
    return output;
}

int largestOf (const std::vector<int>& sizes)
{
    int largest = 1;
    for (int size : sizes)
        largest = juce::jmax (largest, size);
    return largest;
}

juce::AudioBuffer<float> render (const Pattern& pattern, const std::vector<int>& blockSizes)
{
    auto processor = preparedProcessor (largestOf (blockSizes));
    pattern.setUp (*processor);
    processor->seedVoiceRandomness (voiceSeed);
    return renderInBlocks (*processor, pattern.events, pattern.numSamples, blockSizes);
}

juce::MidiMessage on (int note, int velocity = 110) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0); }

// Hits in both sections at uneven times: some land a few samples after another (the
// framework's synthesiser would otherwise move such an event to the earlier one), some
// reuse a voice whose hit has ended, some are let go while they still sound.
std::vector<TimedEvent> unevenHits()
{
    std::vector<TimedEvent> events;
    int position = 11;
    for (int hit = 0; hit < 24; ++hit)
    {
        const int note = hit % 3 == 0 ? 80 : 48 + hit % 2;
        events.push_back ({ position, on (note, 70 + 2 * hit) });
        if (hit % 4 == 1)
            events.push_back ({ position + 5, on (note + 2, 90) });
        events.push_back ({ position + 733 + 97 * (hit % 5), off (note) });
        position += hit % 5 == 2 ? 19 : 1777 + 313 * (hit % 7);
    }
    return events;
}

void samplePitchLfo (VemoProcessor& p)
{
    loadShortSampleIntoBothSlots (p);
    effectsOff (p);
    set (p, ParameterIndex::noisePower, 0.0f);
    set (p, ParameterIndex::lfoDestination, 0.21f);
    set (p, ParameterIndex::lfoRate, 0.6f);
    set (p, ParameterIndex::lfoDepth, 0.9f);
    set (p, ParameterIndex::randomness, 0.3f);
    p.setMono (false);
}

void oneShotSamplePitchLfo (VemoProcessor& p)
{
    samplePitchLfo (p);
    p.setOneShot (true);
}

void releasedSamplePitchLfo (VemoProcessor& p)
{
    samplePitchLfo (p);
    p.setOneShot (false);
}

// The samples loop until the key is let go; the release then fades the voice out.
void loopedSamplePitchLfo (VemoProcessor& p)
{
    releasedSamplePitchLfo (p);
    p.setSampleLoop (true, 0);
    p.setSampleLoop (true, 1);
}

void noiseGrainLfo (VemoProcessor& p)
{
    effectsOff (p);
    set (p, ParameterIndex::samplePower, 0.0f);
    set (p, ParameterIndex::lfoDestination, 0.01f);
    set (p, ParameterIndex::lfoRate, 0.7f);
    set (p, ParameterIndex::lfoDepth, 0.8f);
    set (p, ParameterIndex::randomness, 0.6f);
    p.setMono (false);
    p.setOneShot (false);
}

// Both layers through the effects that work sample by sample (the ring modulator, the
// quantising crusher and the filter), mono on, Noise Stereo and the limiter, with the
// LFO on the sample pitch. The crusher's held runs and the reverb's smoothing start
// afresh with each block, so they stay out of this comparison.
void bothLayersThroughTheEffects (VemoProcessor& p)
{
    loadShortSampleIntoBothSlots (p);
    set (p, ParameterIndex::ringModDepth, 0.6f);
    set (p, ParameterIndex::crusherBit, 0.5f);
    set (p, ParameterIndex::filterResonance, 0.5f);
    set (p, ParameterIndex::reverbPower, 0.0f);
    set (p, ParameterIndex::noiseStereo, 1.0f);
    set (p, ParameterIndex::lfoDestination, 0.21f);
    set (p, ParameterIndex::lfoRate, 0.6f);
    set (p, ParameterIndex::lfoDepth, 0.9f);
    set (p, ParameterIndex::randomness, 0.3f);
    p.limiterOn = true;
}

const std::vector<int> splits[] = { { 1 }, { 2 }, { 16 }, { 64 }, { 100, 37, 375 }, { 512 }, { 1024 } };

// A block that lies wholly below the output's silence floor (about -180 dBFS, what the
// effects' tails leave) goes out as exact zeros: the one place where the blocks may show.
bool settledToSilence (float a, float b) { return (a == 0.0f || b == 0.0f) && std::abs (a - b) < 1.0e-9f; }

juce::String describe (const std::vector<int>& sizes)
{
    juce::StringArray texts;
    for (int size : sizes)
        texts.add (juce::String (size));
    return texts.joinIntoString ("/");
}

class RenderSplits : public testing::TestWithParam<Pattern>
{
};
} // namespace

TEST_P (RenderSplits, EverySplitOfTheBlocksRendersTheSameSamples)
{
    const auto& pattern = GetParam();
    const auto whole = render (pattern, { pattern.numSamples });
    ASSERT_GT (whole.getMagnitude (0, pattern.numSamples), 0.05f);

    for (const auto& sizes : splits)
    {
        const auto split = render (pattern, sizes);
        for (int channel = 0; channel < 2; ++channel)
        {
            int differing = 0, first = -1;
            float largest = 0.0f;
            for (int i = 0; i < pattern.numSamples; ++i)
            {
                const float a = split.getSample (channel, i), b = whole.getSample (channel, i);
                const float difference = std::abs (a - b);
                if (difference > 0.0f && ! settledToSilence (a, b))
                {
                    first = first < 0 ? i : first;
                    ++differing;
                    largest = juce::jmax (largest, difference);
                }
            }
            EXPECT_EQ (differing, 0) << "blocks of " << describe (sizes) << ", channel " << channel << ": from sample "
                                     << first << ", largest difference " << largest;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Patterns, RenderSplits,
                          testing::Values (Pattern { "OneShotSamplesWithPitchLfo", oneShotSamplePitchLfo, unevenHits(), 60000 },
                                           Pattern { "ReleasedSamplesWithPitchLfo", releasedSamplePitchLfo, unevenHits(), 60000 },
                                           Pattern { "LoopedSamplesWithPitchLfo", loopedSamplePitchLfo, unevenHits(), 60000 },
                                           Pattern { "NoiseWithGrainLfo", noiseGrainLfo, unevenHits(), 60000 },
                                           Pattern { "BothLayersThroughTheEffects", bothLayersThroughTheEffects, unevenHits(), 60000 }),
                          [] (const testing::TestParamInfo<Pattern>& info) { return std::string (info.param.name); });

namespace
{
int activeSampleVoices (VemoProcessor& p)
{
    int active = 0;
    for (int section = 0; section < 2; ++section)
        p.forEachSampleVoice (section, [&] (vornik::SampleVoice& voice) { active += voice.isVoiceActive() ? 1 : 0; });
    return active;
}

struct EndedSampleCase
{
    const char* name;
    bool oneShot;
    int blockSize;
};

void PrintTo (const EndedSampleCase& c, std::ostream* out) { *out << c.name; }

class EndedSampleVoices : public testing::TestWithParam<EndedSampleCase>
{
protected:
    // Short samples in both slots, no noise, no randomness, mono off.
    std::unique_ptr<VemoProcessor> makeProcessor() const
    {
        auto processor = preparedProcessor (GetParam().blockSize);
        loadShortSampleIntoBothSlots (*processor);
        effectsOff (*processor);
        set (*processor, ParameterIndex::noisePower, 0.0f);
        set (*processor, ParameterIndex::randomness, 0.0f);
        processor->setMono (false);
        processor->setOneShot (GetParam().oneShot);
        return processor;
    }
};

constexpr int sampleLength = (int) (0.05 * rate);
} // namespace

// The key stays down past the end of the sample: the sample stops at its last sample,
// without a release tail, and its voice is free from then on.
TEST_P (EndedSampleVoices, AreFreeOnTheSampleWhereTheSampleEnds)
{
    const int blockSize = GetParam().blockSize;
    auto processor = makeProcessor();
    const std::vector<TimedEvent> hit { { 0, on (48) }, { (int) (0.5 * rate), off (48) } };

    const int whileSounding = (sampleLength / 2 / blockSize + 1) * blockSize;
    const auto start = renderInBlocks (*processor, hit, whileSounding, { blockSize });
    EXPECT_GT (start.getMagnitude (0, whileSounding), 0.05f);
    EXPECT_EQ (activeSampleVoices (*processor), 1);

    // On to the end of the block that holds the sample's last sample.
    const int toTheEnd = (sampleLength / blockSize + 1) * blockSize - whileSounding;
    std::vector<TimedEvent> later;
    for (const auto& event : hit)
        later.push_back ({ event.position - whileSounding, event.message });
    renderInBlocks (*processor, later, toTheEnd, { blockSize });
    EXPECT_EQ (activeSampleVoices (*processor), 0) << "still held after " << whileSounding + toTheEnd << " samples";
}

// With mono off, a long roll of short one-shots leaves no voice held, and two hits on one
// key 10 ms apart after it sound exactly as they do in a fresh instance: neither takes
// the other's voice.
TEST_P (EndedSampleVoices, ALongRollNeverCutsAHitThatStillSounds)
{
    const int blockSize = GetParam().blockSize;
    const int spacing = (int) (0.06 * rate);
    std::vector<TimedEvent> roll;
    for (int hit = 0; hit < 24; ++hit)
    {
        roll.push_back ({ hit * spacing, on (48 + hit % 2) });
        roll.push_back ({ hit * spacing + spacing / 2, off (48 + hit % 2) });
    }
    const int pairStart = 24 * spacing + 1000;
    const std::vector<TimedEvent> pair { { pairStart, on (52) }, { pairStart + (int) (0.01 * rate), on (52) } };
    const int numSamples = pairStart + (int) (0.1 * rate);

    auto rolled = makeProcessor();
    auto events = roll;
    events.insert (events.end(), pair.begin(), pair.end());
    const auto afterRoll = renderInBlocks (*rolled, events, numSamples, { blockSize });

    auto fresh = makeProcessor();
    const auto alone = renderInBlocks (*fresh, pair, numSamples, { blockSize });
    ASSERT_GT (alone.getMagnitude (pairStart, numSamples - pairStart), 0.05f);

    for (int channel = 0; channel < 2; ++channel)
    {
        int differing = 0, first = -1;
        for (int i = pairStart; i < numSamples; ++i)
            if (afterRoll.getSample (channel, i) != alone.getSample (channel, i))
            {
                first = first < 0 ? i - pairStart : first;
                ++differing;
            }
        EXPECT_EQ (differing, 0) << "channel " << channel << ", from sample " << first << " of the pair";
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, EndedSampleVoices,
                          testing::Values (EndedSampleCase { "OneShotAtBlock32", true, 32 },
                                           EndedSampleCase { "OneShotAtBlock128", true, 128 },
                                           EndedSampleCase { "OneShotAtBlock1024", true, 1024 },
                                           EndedSampleCase { "KeyHeldAtBlock64", false, 64 },
                                           EndedSampleCase { "KeyHeldAtBlock512", false, 512 }),
                          [] (const testing::TestParamInfo<EndedSampleCase>& info) { return std::string (info.param.name); });
