#pragma once

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/dsp/AdsrEnvelope.h"
#include "engine/dsp/CrossThread.h"
#include "engine/dsp/LfoRunCache.h"
#include "engine/dsp/WavetableLfo.h"
#include "engine/voices/HitSynth.h"

namespace vornik
{
// The audio of one sample slot, copied out of its file so that playback never
// touches the file or its reader.
class SampleSound : public SectionSound
{
public:
    // Reads at most maximumSeconds and at most two channels of the reader. The root
    // note, attack and release do not change playback: the voices keep their own.
    SampleSound (const juce::String& name, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                 int rootNote, double attackSeconds, double releaseSeconds, double maximumSeconds);

    const juce::String& getName() const noexcept { return name; }
    const juce::AudioBuffer<float>& getAudioData() const noexcept { return data; }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    int getLength() const noexcept { return length; }

private:
    juce::String name;
    juce::AudioBuffer<float> data;
    double sourceSampleRate = 0.0;
    int length = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleSound)
};

// Plays a SampleSound from its start point at the pitch of the key (when tuned), the
// slot's pitch offset, a random detune and the LFO, under an amplitude envelope.
class SampleVoice : public HitVoice
{
public:
    SampleVoice();
    ~SampleVoice() override;

    // Recomputes the rate-dependent state (not while the audio thread renders).
    void prepare (double sampleRate);

    void setPitch (float normalisedPitch) noexcept { setPitchOffset (48.0f * normalisedPitch - 24.0f); }
    void setPitchOffset (float semitones) noexcept { pitchOffset.store (semitones, std::memory_order_relaxed); }
    float getPitchOffset() const noexcept { return pitchOffset.load (std::memory_order_relaxed); }
    // Any thread; a sounding voice goes into its release.
    void setStartFraction (double fraction) noexcept;
    double getStartFraction() const noexcept { return startFraction.load (std::memory_order_relaxed); }
    void setRootNote (int midiNote) noexcept { rootNote.store (midiNote, std::memory_order_relaxed); }
    int getRootNote() const noexcept { return rootNote.load (std::memory_order_relaxed); }
    void setLoop (bool on) noexcept { loop.store (on, std::memory_order_relaxed); }
    bool getLoop() const noexcept { return loop.load (std::memory_order_relaxed); }
    void setTuned (bool on) noexcept { tuned.store (on, std::memory_order_relaxed); }
    void setPitchLfoAmount (float amount) noexcept { pitchLfoAmount.store (amount, std::memory_order_relaxed); }
    void setLfoRate (float hz) noexcept { lfo.setRate (hz); }
    // Not while the audio thread renders. The voices of one synthesiser share one cache,
    // so that LFOs stepping in lockstep are stepped once.
    void shareLfoRuns (LfoRunCache& cache) noexcept { lfoRuns = &cache; }

    // Switches between straight and curved envelope segments; a sounding voice stops at once.
    void setEnvelopeCurve (bool linear) noexcept;

    // Any thread: the playback rate is recomputed on the audio thread before the next sample.
    void requestPlaybackRateUpdate() noexcept { rateUpdateRequested.raise(); }
    // Audio thread.
    void updatePlaybackRate() noexcept;

    // Silences the voice at once (mono mode); it stays on its note until freed.
    void cut() noexcept { amplitudeEnvelope.cutToIdle(); }
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    double getPlaybackIncrement() const noexcept { return playbackIncrement; }
    double getReadPosition() const noexcept { return readPosition; }
    int getStartPosition() const noexcept { return startPosition; }
    float getEffectiveNote() const noexcept { return effectiveNote; }
    float getGain() const noexcept { return gain; }

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

private:
    // Below this amplitude the voice is silent.
    static constexpr float silence = 1.0e-7f;

    // Renders one run of at most LfoRunCache::capacity samples; false when the voice
    // let go of its note inside it.
    bool renderRun (const SampleSound& sample, juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    // Puts the LFO where numSteps steps from start leave it.
    void stepLfoFrom (const WavetableLfo::RunState& start, int numSteps) noexcept;

    WavetableLfo lfo;
    LfoRunCache ownLfoRuns;
    LfoRunCache* lfoRuns = &ownLfoRuns;
    std::atomic<double> startFraction { 0.0 };
    int startPosition = 0;
    std::atomic<int> rootNote { 60 };
    std::atomic<float> pitchLfoAmount { 0.0f };
    float lastLfoValue = 0.0f;
    std::atomic<bool> loop { false };
    int note = 60;
    float effectiveNote = 60.0f;
    float gain = 1.0f;
    std::atomic<bool> tuned { false };
    std::atomic<float> pitchOffset { 0.0f };
    PendingFlag rateUpdateRequested;
    double playbackIncrement = 1.0;
    double readPosition = 0.0;
    double noteStartRoot = 60.0;
    double noteStartSourceRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleVoice)
};

// The sample layer of one key section: 16 sample voices and at most one sound.
class SampleSynth : public HitSynthOf<SampleVoice>
{
public:
    LfoRunCache& getLfoRuns() noexcept { return lfoRuns; }

protected:
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using HitSynthOf<SampleVoice>::renderVoices;

private:
    LfoRunCache lfoRuns;
};
} // namespace vornik
