// The noise layer and the render chain, measured from what processBlock renders.
#include <cmath>

#include <gtest/gtest.h>

#include "TestAudio.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
constexpr double rate = 44100.0;

// A prepared processor whose hits are repeatable: no randomness, seeded voices.
std::unique_ptr<VemoProcessor> makeProcessor (double sampleRate = rate, int blockSize = 512)
{
    auto processor = std::make_unique<VemoProcessor>();
    // prepareToPlay does not record the rate and block size in the base class. This call does, as
    // a host's wrapper would, so that getSampleRate() and getBlockSize() give the same figures as
    // the arguments below.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    processor->getParameters()[ParameterIndex::randomness]->setValue (0.0f);
    processor->seedVoiceRandomness (1234);
    return processor;
}

// setValue takes the normalised value from 0 to 1, not seconds, hertz or decibels.
void setParameter (VemoProcessor& p, int index, float value) { p.getParameters()[index]->setValue (value); }

// Samples from the start until the 5 ms RMS envelope stays below fraction of its peak.
int decayTime (const juce::AudioBuffer<float>& audio, double fraction)
{
    // 220 samples at 44100 Hz. The window comes from the file's own rate, so only audio rendered
    // at that rate may be passed in.
    const int window = (int) (0.005 * rate);
    const auto env = TestAudio::envelope (audio, 0, window);
    double peak = 0.0;
    for (double v : env)
        peak = std::max (peak, v);
    // Holds the last window above the threshold, not the first one below it, so a short dip within
    // the noise does not end the measurement early. For silence nothing exceeds 0 and the result
    // is one window, 220 samples.
    int last = 0;
    for (size_t w = 0; w < env.size(); ++w)
        if (env[w] > fraction * peak)
            last = (int) w;
    // Counts to the end of that window: if window 23 is the last loud one, the result is 24 * 220
    // = 5280 samples, about 0.12 s.
    return (last + 1) * window;
}

double rmsOf (const juce::AudioBuffer<float>& audio) { return TestAudio::rms (audio, 0, 0, audio.getNumSamples()); }
} // namespace

// One hit with one decay setting. decayValue is normalised and expectedSeconds is the length it
// should give, so the note has to lie in the section that decayParameter controls.
struct SectionDecayCase
{
    int note;
    int decayParameter;
    float decayValue;
    double expectedSeconds;
};

class SectionDecay : public testing::TestWithParam<SectionDecayCase>
{
};

TEST_P (SectionDecay, HitSoundsAndDecaysWithItsSectionsDecay)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    setParameter (*processor, c.decayParameter, c.decayValue);

    // Renders half a second more than expected, so that a decay which is too long shows up as such
    // and is not cut off by the end of the buffer.
    const auto audio = TestAudio::render (*processor, TestAudio::noteOn (c.note), (int) (rate * (c.expectedSeconds + 0.5)));
    EXPECT_GT (TestAudio::peak (audio), 0.05f) << "the hit is audible";

    // Linear envelopes fall almost straight from the top; the hit is gone at about its decay length.
    const double measured = decayTime (audio, 0.02) / rate;
    // The fixed 6 ms allow for the 5 ms steps in which decayTime measures, which weigh most on
    // short hits: 0.108 s may be off by about 0.022 s, 1.075 s by about 0.167 s.
    EXPECT_NEAR (measured, c.expectedSeconds, c.expectedSeconds * 0.15 + 0.006);
}

// The expected lengths lie on straight lines. The short decay runs from 10 to 500 ms, so 0.2 gives
// 10 + 0.2 * 490 = 108 ms. The long one runs from 100 to 2050 ms, so 0.5 gives 1075 ms.
INSTANTIATE_TEST_SUITE_P (Sections, SectionDecay,
                          testing::Values (SectionDecayCase { 48, ParameterIndex::decayShort, 0.2f, 0.108 },
                                           SectionDecayCase { 48, ParameterIndex::decayShort, 1.0f, 0.5 },
                                           SectionDecayCase { 72, ParameterIndex::decayLong, 0.5f, 1.075 },
                                           SectionDecayCase { 72, ParameterIndex::decayLong, 0.0f, 0.1 }));

TEST (NoiseEngine, NotesThatBelongToNoSectionAreSilent)
{
    auto processor = makeProcessor();
    EXPECT_EQ (TestAudio::peak (TestAudio::render (*processor, TestAudio::noteOn (127), 8192)), 0.0f);

    const juce::MidiMessage others[] = {
        juce::MidiMessage::pitchWheel (1, 12000),
        juce::MidiMessage::controllerEvent (1, 64, 127),
        juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), // a note-on of velocity 0 is a note-off
    };
    for (const auto& message : others)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        EXPECT_EQ (TestAudio::peak (TestAudio::render (*processor, midi, 8192)), 0.0f) << message.getDescription();
    }

    processor->setNoteSplit (127); // the long section is empty, the short one ends at 126
    // The silent note is tried first: the processor is kept from one render to the next, and the
    // tail of note 126 could reach into a later one.
    EXPECT_EQ (TestAudio::peak (TestAudio::render (*processor, TestAudio::noteOn (127), 8192)), 0.0f);
    EXPECT_GT (TestAudio::peak (TestAudio::render (*processor, TestAudio::noteOn (126), 8192)), 0.0f);
}

TEST (NoiseEngine, BypassRendersExactZerosWhileTheMetersStillMove)
{
    auto processor = makeProcessor();
    setParameter (*processor, ParameterIndex::bypass, 1.0f);

    // The buffer starts with undefined contents, so the zeros checked below must have been written
    // by processBlock itself.
    juce::AudioBuffer<float> block (2, 512);
    auto midi = TestAudio::noteOn (48);
    // A second hit in the long section, so that both activity levels have something to show.
    midi.addEvent (juce::MidiMessage::noteOn (1, 80, (juce::uint8) 100), 3);
    processor->processBlock (block, midi);

    EXPECT_EQ (TestAudio::peak (block), 0.0f);
    EXPECT_GT (processor->activityLevels[0].load(), 0.5f);
    EXPECT_GT (processor->activityLevels[1].load(), 0.5f);
}

TEST (NoiseEngine, MonoCutsThePreviousHitAtOnce)
{
    // Returns the level just before and just after the second hit at sample 4410 (100 ms).
    // Velocity is switched on so that the second hit is really soft, and the 500 ms decay keeps
    // the first one sounding through both windows unless it is cut.
    auto rmsAfterSecondHit = [] (bool mono) {
        auto processor = makeProcessor();
        processor->setMono (mono);
        processor->setVelocity (true);
        setParameter (*processor, ParameterIndex::decayShort, 1.0f);
        auto midi = TestAudio::noteOn (48, 0, 127);
        midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 1), 4410); // a very soft second hit
        const auto audio = TestAudio::render (*processor, midi, 13230);
        return std::make_pair (TestAudio::rms (audio, 0, 3000, 1000), TestAudio::rms (audio, 0, 4500, 1000));
    };

    const auto [beforeMono, afterMono] = rmsAfterSecondHit (true);
    EXPECT_LT (afterMono, beforeMono * 0.05) << "the loud first hit is gone, only the soft one sounds";

    // A straight 500 ms fall stands at about 0.84 in the middle of the first window and 0.77 in
    // the second, so half leaves ample room for the randomness of noise.
    const auto [beforePoly, afterPoly] = rmsAfterSecondHit (false);
    EXPECT_GT (afterPoly, beforePoly * 0.5) << "without mono the first hit rings on";
}

TEST (NoiseEngine, OneShotIgnoresNoteOff)
{
    // The note-off comes after 10 ms, so a 60 ms release is over by 70 ms, long before the
    // measured window. A full 500 ms decay is still near half its height there.
    auto tailEnergy = [] (bool oneShot) {
        auto processor = makeProcessor();
        processor->setOneShot (oneShot);
        setParameter (*processor, ParameterIndex::decayShort, 1.0f); // 500 ms
        auto midi = TestAudio::noteOn (48);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48), 441);
        const auto audio = TestAudio::render (*processor, midi, 22050);
        return TestAudio::rms (audio, 0, 8820, 4410); // 200 to 300 ms
    };

    EXPECT_GT (tailEnergy (true), 0.01) << "one-shot: the hit plays its whole decay";
    EXPECT_LT (tailEnergy (false), 1.0e-4) << "otherwise the 60 ms release ends it";
}

TEST (NoiseEngine, NoiseLayerSitsAboveTheHighPass)
{
    auto processor = makeProcessor();
    const auto audio = TestAudio::render (*processor, TestAudio::noteOn (48), 4096);
    const float* samples = audio.getReadPointer (0);

    // Both bands are averaged over their probe frequencies, 77 in the low one and 91 in the high
    // one, so the different counts and spacings do not tilt the comparison.
    double low = 0.0, high = 0.0;
    int lowCount = 0, highCount = 0;
    for (double f = 100.0; f <= 2000.0; f += 25.0, ++lowCount)
        low += TestAudio::bandPower (samples, 4096, f, rate);
    for (double f = 6000.0; f <= 15000.0; f += 100.0, ++highCount)
        high += TestAudio::bandPower (samples, 4096, f, rate);

    EXPECT_GT (TestAudio::toDecibels (std::sqrt (high / highCount)) - TestAudio::toDecibels (std::sqrt (low / lowCount)), 20.0);
}

TEST (NoiseEngine, NoiseStereoDelaysAndCrossFeedsTheRightChannel)
{
    const double sampleRate = 48000.0;
    auto processor = makeProcessor (sampleRate, 256);
    setParameter (*processor, ParameterIndex::noiseStereo, 1.0f);
    // Only linear, channel-independent stages after the noise layer: the crusher's
    // quantisation would blur the relation between the channels.
    for (int power : { ParameterIndex::filterPower, ParameterIndex::crusherPower, ParameterIndex::ringModPower, ParameterIndex::reverbPower })
        setParameter (*processor, power, 0.0f);
    // The assertion guards the rounding: a product just under 672 would floor to 671, and every
    // comparison below would be one sample off.
    const int delay = (int) std::floor (0.014 * sampleRate);
    ASSERT_EQ (delay, 672);

    const auto audio = TestAudio::render (*processor, TestAudio::noteOn (72), 8192, 256);
    const float* left = audio.getReadPointer (0);
    const float* right = audio.getReadPointer (1);

    // right + left / 8 recovers the uncrossed left from 14 ms before; left + that / 8 the uncrossed left now.
    double worst = 0.0, level = 0.0;
    // With u the uncrossed left and d the delayed signal, the stage gives left = u - d / 8, then
    // right = d - left / 8. For u = 0.8 and d = 0.4 that is 0.75 and 0.30625. Going back, 0.30625
    // + 0.75 / 8 = 0.4, and 0.75 + 0.4 / 8 = 0.8.
    for (int t = 0; t + delay < 8192; ++t)
    {
        const double delayedNow = right[t] + 0.125 * left[t];
        const double uncrossedLeft = left[t] + 0.125 * delayedNow;
        const double delayedLater = right[t + delay] + 0.125 * left[t + delay];
        worst = std::max (worst, std::abs (delayedLater - uncrossedLeft));
        level = std::max (level, std::abs (uncrossedLeft));
    }
    // Silence would pass the error check below, so the signal has to be shown first.
    EXPECT_GT (level, 0.05);
    EXPECT_LT (worst, 1.0e-6);
    for (int t = 0; t < delay; ++t)
        ASSERT_NEAR (right[t], -0.125f * left[t], 1.0e-7f) << "before the delay has filled, only the cross-feed is heard";
}

TEST (NoiseEngine, MasterGainAtHalfIsAboutMinusSixDecibels)
{
    auto renderWith = [] (float masterGain) {
        auto processor = makeProcessor();
        setParameter (*processor, ParameterIndex::masterGain, masterGain);
        // Puts the gain on its new value at once, so the whole render is measured at one level and
        // not during a glide.
        processor->masterGain.jumpToTarget();
        return rmsOf (TestAudio::render (*processor, TestAudio::noteOn (48), 8192));
    };
    // The figure is that of a squared control: 0.25 / 0.5041 is about 0.496, or -6.09 dB. A linear
    // one would give about -3.05 dB.
    EXPECT_NEAR (TestAudio::toDecibels (renderWith (0.5f) / renderWith (0.71f)), -6.09, 0.05);
}

TEST (NoiseEngine, LimiterKeepsAHotMixBelowFullScale)
{
    // Starts 32 hits on the same sample, with mono off so that they add up instead of cutting each
    // other.
    auto renderHot = [] (bool limiter) {
        auto processor = makeProcessor();
        processor->setMono (false);
        processor->limiterOn = limiter;
        setParameter (*processor, ParameterIndex::masterGain, 1.0f);
        juce::MidiBuffer midi;
        for (int note = 30; note < 62; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        return TestAudio::render (*processor, midi, 8192);
    };

    EXPECT_GT (TestAudio::peak (renderHot (false)), 1.0f) << "the mix is hot enough to clip";
    const auto limited = renderHot (true);
    // The two bounds belong together: the upper one alone would also accept a limiter that mutes
    // the mix.
    EXPECT_LT (TestAudio::peak (limited), 1.0f);
    EXPECT_GT (TestAudio::peak (limited), 0.5f);
}

TEST (NoiseEngine, AutoPlayPlaysItsPatternAtOneHundredTwentyBpmWithoutAPlayHead)
{
    auto processor = makeProcessor();
    processor->autoPlayEnabled = true;

    struct Event
    {
        int position;
        bool on;
        int note;
    };
    std::vector<Event> events;
    juce::AudioBuffer<float> block (2, 512);
    float loudest = 0.0f;
    // 391 blocks cover 200192 samples, a little over nine beats of 22050, which leaves room for
    // the eight note-ons compared below.
    for (int start = 0; start < 200000; start += 512)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        loudest = std::max (loudest, TestAudio::peak (block));
        // After the call the buffer holds the notes that auto-play generated. Their positions
        // count from the start of the block, so start is added to get a position in the whole run.
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            events.push_back ({ start + metadata.samplePosition, message.isNoteOn(), message.getNoteNumber() });
        }
    }

    EXPECT_GT (loudest, 0.05f) << "the pattern plays hits";
    ASSERT_GE (events.size(), 16u);
    EXPECT_FALSE (events[0].on);
    EXPECT_EQ (events[0].position, 11025 - 1) << "a note-off half a beat in";

    std::vector<Event> ons;
    for (const auto& e : events)
        if (e.on)
            ons.push_back (e);
    ASSERT_GE (ons.size(), 8u);
    for (size_t i = 1; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].position - ons[i - 1].position, 22050);
    const int expectedNotes[] = { 48, 48, 48, 72, 48, 48, 48, 72 };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (ons[i].note, expectedNotes[i]) << "note-on " << i;

    for (const auto& e : events)
        if (! e.on)
            EXPECT_EQ (e.note, 48) << "every note-off goes to the short note, the long hit's included";
}
