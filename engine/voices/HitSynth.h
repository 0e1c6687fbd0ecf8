#pragma once

#include <atomic>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "engine/voices/KeySet.h"

namespace vornik
{
// The velocity curves of the "Dynamic" setting: 0 linear, 1 cubic, 2 square root.
inline float velocityCurveGain (float velocity, int curve) noexcept
{
    switch (curve)
    {
        case 1: return velocity * velocity * velocity;
        case 2: return std::sqrt (velocity);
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

protected:
    void handleMidiEvent (const juce::MidiMessage& message) override;

    // The framework's choice, made without its scratch list: that list is cleared with
    // its storage released, so every steal would allocate on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

    // Silences every voice at once, without a release (mono mode).
    virtual void cutAllVoices() = 0;

private:
    std::atomic<bool> mono { true };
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
