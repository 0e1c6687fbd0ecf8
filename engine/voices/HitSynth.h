#pragma once

#include <atomic>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "engine/dsp/AdsrEnvelope.h"
#include "engine/voices/KeySet.h"

namespace vornik
{
// The velocity curves of the "Dynamic" setting, by the number it stores.
namespace VelocityCurve
{
enum : int
{
    linear = 0,
    cubic = 1,
    squareRoot = 2
};
} // namespace VelocityCurve

inline float velocityCurveGain (float velocity, int curve) noexcept
{
    switch (curve)
    {
        case VelocityCurve::cubic: return velocity * velocity * velocity;
        case VelocityCurve::squareRoot: return std::sqrt (velocity);
        default: return velocity;
    }
}

// The synthesiser both layers share: the first sound decides which notes play,
// every hit takes a voice of its own, and in mono mode a new hit cuts every voice.
class HitSynth : public juce::Synthesiser, public juce::ActionBroadcaster
{
public:
    HitSynth();
    ~HitSynth() override;

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;

    // The first sound, read under the synthesiser's lock: another thread may be
    // replacing it, and the reference keeps it alive.
    juce::SynthesiserSound::Ptr getFirstSound() const
    {
        const juce::ScopedLock sl (lock);
        return getNumSounds() > 0 ? getSound (0) : nullptr;
    }

    void setMono (bool shouldBeMono) noexcept { mono.store (shouldBeMono, std::memory_order_relaxed); }
    bool isMono() const noexcept { return mono.load (std::memory_order_relaxed); }

    // Also starts the count of rendered samples afresh (not while the audio thread renders).
    void setCurrentPlaybackSampleRate (double newRate) override;

protected:
    void handleMidiEvent (const juce::MidiMessage& message) override;

    // The voices' every-so-many-samples updates keep their place in the synthesiser's own
    // count of rendered samples, not in the host's blocks: adding this to a buffer index of
    // the block that starts at startSample gives that sample's place in the count.
    juce::uint32 countOffsetFor (int startSample) const noexcept { return renderedSamples - (juce::uint32) startSample; }
    // After each rendered stretch.
    void countRendered (int numSamples) noexcept { renderedSamples += (juce::uint32) numSamples; }

    // The framework's choice, made without its scratch list: that list is cleared with
    // its storage released, so every steal would allocate on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

    // Silences every voice at once, without a release (mono mode).
    virtual void cutAllVoices() = 0;

private:
    std::atomic<bool> mono { true };
    // Wraps around; only its remainder by a power of two is ever read.
    juce::uint32 renderedSamples = 0;
};

// What the voices of both layers share: the play settings they take from any thread,
// the amplitude envelope, the per-hit random generator, and how a stopped voice lets go
// of its note once it has faded.
class HitVoice : public juce::SynthesiserVoice
{
public:
    HitVoice()
    {
        amplitudeEnvelope.setTargetRatioA (100.0f);
        amplitudeEnvelope.setTargetRatioDR (100.0f);
    }

    void setOneShot (bool on) noexcept { oneShot.store (on, std::memory_order_relaxed); }
    void setVelocity (bool on) noexcept { velocityOn.store (on, std::memory_order_relaxed); }
    void setVelocityCurve (int curve) noexcept { velocityCurve.store (curve, std::memory_order_relaxed); }
    void setRandomness (float amount) noexcept { randomness.store (amount, std::memory_order_relaxed); }
    float getRandomness() const noexcept { return randomness.load (std::memory_order_relaxed); }

    void setAttackRate (float samples) noexcept { amplitudeEnvelope.setAttackRate (samples); }
    void setDecayRate (float samples) noexcept { amplitudeEnvelope.setDecayRate (samples); }
    void setReleaseRate (float samples) noexcept { amplitudeEnvelope.setReleaseRate (samples); }
    void setSustainLevel (float level) noexcept { amplitudeEnvelope.setSustainLevel (level); }
    const AdsrEnvelope& getAmplitudeEnvelope() const noexcept { return amplitudeEnvelope; }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    // Audio thread, before each rendered stretch: see HitSynth::countOffsetFor.
    void setCountOffset (juce::uint32 offset) noexcept { countOffset = offset; }

protected:
    // Every 16th sample of the synthesiser's count (of the block, for a voice rendered on
    // its own) the LFO retunes the voice.
    static constexpr juce::uint32 lfoUpdateInterval = 16;
    bool isLfoUpdateSample (int bufferIndex) const noexcept
    {
        return ((juce::uint32) bufferIndex + countOffset) % lfoUpdateInterval == 0;
    }
    // The hit's gain from its velocity: the "Dynamic" curve's when velocity counts, else 1.
    float velocityGain (float velocity) const noexcept
    {
        return velocityOn.load (std::memory_order_relaxed) ? velocityCurveGain (velocity, velocityCurve.load (std::memory_order_relaxed))
                                                           : 1.0f;
    }
    float nextRandomFloat() noexcept { return juce::jmin (random.nextFloat(), 0.9999999f); }
    // A stopped voice whose amplitude has fallen below the layer's threshold of silence
    // lets go of its note, on the sample where it fell silent, so that a new hit can take
    // it whatever the host's block size.
    void letGoOnceFaded (float silence) noexcept
    {
        if (stopped && amplitudeValue < silence)
            letGo();
    }
    void letGo() noexcept
    {
        clearCurrentNote();
        stopped = false;
    }

    juce::Random random;
    AdsrEnvelope amplitudeEnvelope;
    double voiceSampleRate = 44100.0;
    std::atomic<float> randomness { 0.0f };
    std::atomic<bool> velocityOn { false };
    std::atomic<int> velocityCurve { 0 };
    std::atomic<bool> oneShot { false };
    bool stopped = false;
    float amplitudeValue = 0.0f;
    juce::uint32 countOffset = 0;
};

// A sound that claims the notes of one key section; the split may move it while the
// audio thread asks.
class SectionSound : public juce::SynthesiserSound
{
public:
    explicit SectionSound (const juce::BigInteger& notes) : keys (notes) {}

    bool appliesToNote (int midiNoteNumber) override { return keys.contains (midiNoteNumber); }
    bool appliesToChannel (int) override { return true; }

    void setNotes (const juce::BigInteger& notes) noexcept { keys.set (notes); }
    juce::BigInteger getNotes() const { return keys.toBigInteger(); }

private:
    KeySet keys;
};

// A HitSynth whose mono cut silences each of its voices of one class.
template <typename Voice>
class HitSynthOf : public HitSynth
{
protected:
    void cutAllVoices() override
    {
        const juce::ScopedLock sl (lock);
        for (auto* voice : voices)
            if (auto* hitVoice = dynamic_cast<Voice*> (voice))
                hitVoice->cut();
    }
};
} // namespace vornik
