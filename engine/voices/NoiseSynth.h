#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/dsp/AdsrEnvelope.h"
#include "engine/dsp/BandLimitedOscillator.h"
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/CrossThread.h"
#include "engine/voices/HitSynth.h"
#include "engine/dsp/NoiseFilterLanes.h"

namespace vornik
{
// Claims the notes of one key section for the noise layer.
class NoiseSound : public SectionSound
{
public:
    using SectionSound::SectionSound;
};

// A metallic hit: six band-limited square partials between 325 and 466 Hz, pushed
// apart by the grain, plus white noise with a short envelope of its own, through a
// 5 kHz high-pass and a 20 kHz low-pass, under the section's amplitude envelope.
class NoiseVoice : public HitVoice
{
public:
    static constexpr int numPartials = 6;
    static_assert (numPartials == NoiseFilterLanes::partials, "the lanes carry every partial");

    NoiseVoice();
    ~NoiseVoice() override;

    void buildPartialOscillators();
    // Recomputes everything that depends on the sample rate (message or host thread,
    // while the audio thread is not rendering).
    void prepare (double sampleRate);

    // Any thread: the spread between neighbouring partials in Hz. The audio thread
    // retunes the partials (and scatters their phases) at its next block.
    void setSpread (float hz) noexcept;
    float getSpread() const noexcept { return spread.load (std::memory_order_relaxed); }
    void setEnvelopeCurve (bool linear) noexcept;

    void setGrainLfoAmount (float amount) noexcept { grainLfoAmount.store (amount, std::memory_order_relaxed); }
    float getGrainLfoAmount() const noexcept { return grainLfoAmount.load (std::memory_order_relaxed); }

    // Silences the voice at once (mono mode); it stays on its note until freed.
    void cut() noexcept;

    // Makes the per-hit variation and the partials' phases repeatable (tests,
    // render comparisons). Not while the audio thread renders.
    void setRandomSeed (juce::int64 seed) noexcept;

    const AdsrEnvelope& getNoiseEnvelope() const noexcept { return noiseEnvelope; }
    double getVoiceSampleRate() const noexcept { return voiceSampleRate; }
    float getLevel() const noexcept { return level; }
    const std::array<float, numPartials>& getPartialGains() const noexcept { return partialGains; }
    const BandLimitedOscillator* getPartial (int index) const noexcept { return partials[(size_t) index].get(); }

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    // Outside a NoiseSynth a voice has no LFO: the grain stays where the spread puts it.
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;
    // lfoValues holds the synthesiser LFO's value for each of the numSamples samples
    // (null for none).
    void renderWithLfo (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples, const float* lfoValues) noexcept;

    // Silent now and for the rest of the block unless a note starts: both envelopes rest
    // (idle or sustaining) with nothing asked of them, and the amplitude is inaudible.
    bool isResting() const noexcept;

    // Rendering side by side with other voices (audio thread), each block: first
    // applyPendingSpread; a resting voice then only rests; a sounding one may join the
    // filter lanes when its grain is still and its filters hold steady.
    void applyPendingSpread() noexcept;
    void rest() noexcept;
    bool canJoinLanes() noexcept;
    // The partials' and filters' state goes into the lane, and back after the block.
    void loadFilterLane (NoiseFilterLanes& group, int lane) const noexcept;
    // The envelopes of up to four voices side by side, numSamples steps (at most the
    // group's maxSamples): voice v's amplitude in column 2v, its noise level in 2v + 1.
    using EnvelopeSteps = float[AdsrEnvelope::maxSideBySide];
    static void stepEnvelopes (NoiseVoice* const* voices, int count, EnvelopeSteps* steps, int numSamples) noexcept;
    // The noise under the envelopes' steps of this voice, lane = its place in stepEnvelopes.
    void fillLane (NoiseFilterLanes& group, int lane, const EnvelopeSteps* steps, int numSamples) noexcept;
    void storeFilterLane (const NoiseFilterLanes& group, int lane) noexcept;
    // After the block: a stopped voice that has faded lets go of its note.
    void finishBlock() noexcept;

private:
    static constexpr float baseFrequencies[numPartials] = { 325.0f, 343.0f, 376.0f, 400.0f, 433.0f, 466.0f };
    static constexpr float resetPartialGains[numPartials] = { 0.92f, 0.7f, 0.8f, 0.77f, 0.6f, 0.5f };
    // The hit's level at full velocity, and how far the randomness may move it and the
    // partials' gains; above the shuffle point the partials also trade places.
    static constexpr float fullLevel = 0.315f;
    static constexpr float levelRandomness = 0.2f;
    static constexpr float partialGainRandomness = 0.15f;
    static constexpr float shuffleRandomness = 0.49f;
    // Coin tosses per partial, each one increment of phase, after a retune: enough to
    // leave every partial at an unrelated phase.
    static constexpr int phaseScatterDraws = 42;
    // The seeds of the noise words (x1, x2).
    static constexpr juce::uint32 noiseSeed1 = 0x67452301u;
    static constexpr juce::uint32 noiseSeed2 = 0xefcdab89u;

    // Below this amplitude the voice is silent.
    static constexpr float silence = 1.0e-6f;

    void renderSounding (juce::AudioBuffer<float>& output, int startSample, int numSamples, const float* lfoValues) noexcept;
    // A stopped voice lets go of its note on the sample its amplitude falls silent.
    void letGoOnceFadedTo (float amplitude) noexcept;
    void retunePartials (float spreadHz) noexcept;

    std::array<std::unique_ptr<BandLimitedOscillator>, numPartials> partials;
    AdsrEnvelope noiseEnvelope;
    BiquadFilter lowPass;
    BiquadFilter highPass;
    static constexpr float noiseScale = 4.656613e-10f;
    juce::uint32 x1 = noiseSeed1;
    juce::uint32 x2 = noiseSeed2;
    std::array<float, numPartials> partialGains {};
    std::atomic<float> spread { 0.0f };
    RequestCounter spreadRequests;
    std::atomic<float> grainLfoAmount { 0.0f };
    float level = fullLevel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseVoice)
};

// The noise layer of one key section: 16 noise voices and one NoiseSound.
//
// The voices' grain LFO belongs to the processor: every voice of both sections used to
// run an LFO of its own on every sample, sounding or not, so all of them were always
// in the same state. One LFO now steps once per sample for all, and a resting voice
// costs nothing.
class NoiseSynth : public HitSynthOf<NoiseVoice>
{
public:
    NoiseSynth();

    // Audio thread, before rendering: the LFO's value for each sample of the block (null
    // for none); it must hold as many values as the block has samples.
    void setBlockLfoValues (const float* values) noexcept { blockLfoValues = values; }

protected:
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using HitSynthOf<NoiseVoice>::renderVoices;

private:
    static constexpr int mostGroupedVoices = 64;

    // Sounding voices go through the filters four at a time, in voice order, so that
    // each output sample sums the voices in the order it always did.
    void renderInLanes (juce::AudioBuffer<float>& output, int startSample, int numSamples, NoiseVoice* const* group,
                        int count) noexcept;

    const float* blockLfoValues = nullptr;
    std::unique_ptr<NoiseFilterLanes> lanes;
    std::array<NoiseVoice*, mostGroupedVoices> sounding {};
};
} // namespace vornik
