// The synthesisers choose the voice to steal without the framework's scratch list, and
// must choose exactly the voice the framework's own rules would.
#include <gtest/gtest.h>

#include "engine/voices/HitSynth.h"

namespace
{
struct AnySound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// A voice that sounds until it is stopped; a tail-off leaves it sounding, released.
struct HeldVoice : juce::SynthesiserVoice
{
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool allowTailOff) override
    {
        if (! allowTailOff)
            clearCurrentNote();
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    void cut() { clearCurrentNote(); }
};

struct StealProbe : vornik::HitSynthOf<HeldVoice>
{
    juce::SynthesiserVoice* ours (juce::SynthesiserSound* sound, int note) const { return findVoiceToSteal (sound, 1, note); }
    juce::SynthesiserVoice* framework (juce::SynthesiserSound* sound, int note) const
    {
        return juce::Synthesiser::findVoiceToSteal (sound, 1, note);
    }
    void start (juce::SynthesiserVoice* voice, juce::SynthesiserSound* sound, int note) { startVoice (voice, sound, 1, note, 1.0f); }
};
} // namespace

TEST (VoiceStealing, ChoosesTheVoiceTheFrameworksRulesChoose)
{
    juce::Random random (2024);
    const juce::SynthesiserSound::Ptr sound (new AnySound());
    int differences = 0, trials = 0;

    for (int voiceCount : { 1, 2, 3, 8, 32 })
        for (int trial = 0; trial < 400; ++trial, ++trials)
        {
            StealProbe synth;
            synth.addSound (sound);
            for (int v = 0; v < voiceCount; ++v)
                synth.addVoice (new HeldVoice());

            // Every voice busy, started in a random order on notes that may repeat, some
            // with their keys up (released) and some keys up but still held by the pedal.
            for (int start = 0; start < voiceCount * 2; ++start)
                synth.start (synth.getVoice (random.nextInt (voiceCount)), sound.get(), 30 + random.nextInt (12));
            for (int v = 0; v < voiceCount; ++v)
            {
                auto* voice = synth.getVoice (v);
                if (! voice->isVoiceActive())
                    synth.start (voice, sound.get(), 30 + random.nextInt (12));
                if (random.nextInt (3) == 0)
                    voice->setKeyDown (false);
                if (random.nextInt (6) == 0)
                    voice->setSustainPedalDown (true);
            }

            const int note = 30 + random.nextInt (14);
            if (synth.ours (sound.get(), note) != synth.framework (sound.get(), note))
                ++differences;
        }

    EXPECT_EQ (differences, 0) << "of " << trials << " voice states";
}
