#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSamples.h"
#include "engine/voices/SampleSynth.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 128;

// A section of sample voices as the processor builds it, with the voices sharing the
// synthesiser's LFO run cache or each stepping its LFO alone.
struct Section
{
    vornik::SampleSynth synth;

    Section (juce::AudioFormatReader& reader, bool shareLfoRuns, bool looping, float pitchLfoAmount)
    {
        synth.setMono (false);
        for (int i = 0; i < 16; ++i)
        {
            auto* voice = new vornik::SampleVoice();
            synth.addVoice (voice);
            if (shareLfoRuns)
                voice->shareLfoRuns (synth.getLfoRuns());
            voice->prepare (rate);
            voice->setLoop (looping);
            voice->setPitchLfoAmount (pitchLfoAmount);
            voice->setLfoRate (1000.0f);
        }
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        synth.addSound (new vornik::SampleSound ("sine", reader, notes, 60, 0.0, 0.0, 10.0));
        synth.setCurrentPlaybackSampleRate (rate);
    }
};

struct SharingCase
{
    const char* name;
    bool looping;
    float pitchLfoAmount;
    // Blocks at which a hit starts, so some voices' LFOs run in lockstep and some do not.
    std::vector<int> hitBlocks;
    // A hit lands inside a block at this offset (runs split around MIDI events).
    int hitOffset;
};

class SampleVoiceLfoSharing : public testing::TestWithParam<SharingCase>
{
};

// The shared cache must not change a single bit: voices whose LFOs are in the same
// state take the remembered run, the others step their own, also when voices stop in
// the middle of a run (the end of a one-shot sample) and are hit again later.
TEST_P (SampleVoiceLfoSharing, RendersExactlyAsVoicesSteppingTheirOwnLfos)
{
    const auto& c = GetParam();
    const auto file = TestSamples::freshFolder ("LfoSharing").getChildFile ("sine.wav");
    // 0.1 s: the one-shot hits end inside the render.
    ASSERT_TRUE (TestSamples::write (file, 2, rate, 4800, TestSamples::sine (440.0, rate)));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);

    Section shared (*reader, true, c.looping, c.pitchLfoAmount);
    Section alone (*reader, false, c.looping, c.pitchLfoAmount);

    juce::AudioBuffer<float> sharedOut (2, blockSize), aloneOut (2, blockSize);
    double peak = 0.0;
    for (int block = 0; block < 150; ++block)
    {
        juce::MidiBuffer midi;
        for (int hitBlock : c.hitBlocks)
            if (hitBlock == block)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, 0.8f), c.hitOffset);

        for (auto* out : { &sharedOut, &aloneOut })
            out->clear();
        shared.synth.renderNextBlock (sharedOut, midi, 0, blockSize);
        alone.synth.renderNextBlock (aloneOut, midi, 0, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_EQ (sharedOut.getSample (ch, i), aloneOut.getSample (ch, i))
                    << "block " << block << " channel " << ch << " sample " << i;
                peak = juce::jmax (peak, (double) std::abs (aloneOut.getSample (ch, i)));
            }
    }
    EXPECT_GT (peak, 0.01) << "the voices sounded";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SampleVoiceLfoSharing,
    testing::Values (SharingCase { "LoopingTogether", true, 0.5f, { 0, 0, 0, 0 }, 0 },
                     SharingCase { "LoopingApart", true, 0.5f, { 0, 0, 3, 7, 7, 20 }, 0 },
                     SharingCase { "OneShotEndingInsideRuns", false, 0.5f, { 0, 0, 2, 2, 40, 41, 90, 91, 120 }, 37 },
                     SharingCase { "UnmodulatedPitch", true, 0.0f, { 0, 1, 1 }, 5 }),
    [] (const testing::TestParamInfo<SharingCase>& param) { return std::string (param.param.name); });
} // namespace
