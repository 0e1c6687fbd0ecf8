#include "engine/voices/SampleSynth.h"

#include <cmath>

namespace vornik
{
namespace
{
// Above this a header's sample rate is not believable; such a file gives no audio
// rather than an allocation its header asks for.
constexpr double highestSourceRate = 1536000.0;

// A float file may hold NaN or infinity; one such value would pass through every filter
// and effect and leave their state broken for good. Such values read as silence. A
// finite value far beyond full scale would overflow the chain the same way; it reads
// as this bound, which no recorded sound comes near (60 dB over full scale).
constexpr float loudestSample = 1000.0f;

void boundSampleValues (juce::AudioBuffer<float>& audio) noexcept
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        auto* samples = audio.getWritePointer (channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-loudestSample, loudestSample, samples[i]) : 0.0f;
    }
}
} // namespace

SampleSound::SampleSound (const juce::String& soundName, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                          int, double, double, double maximumSeconds)
    : SectionSound (notes), name (soundName)
{
    const double rate = source.sampleRate;
    if (! (rate > 0.0 && rate <= highestSourceRate) || source.lengthInSamples < 1 || source.numChannels < 1)
        return;

    const double maximumLength = std::floor (rate * juce::jmax (0.0, maximumSeconds));
    length = (int) juce::jmin ((double) source.lengthInSamples, maximumLength);
    if (length < 1)
    {
        length = 0;
        return;
    }

    sourceSampleRate = rate;
    const int channels = (int) juce::jmin (2u, source.numChannels);
    // Four samples beyond the end let the interpolation read past the last one.
    data.setSize (channels, length + 4);
    data.clear();
    source.read (&data, 0, length + 4, 0, true, channels > 1);
    boundSampleValues (data);
}

//==============================================================================
SampleVoice::SampleVoice()
{
    amplitudeEnvelope.setAttackRate (10.0f);
    amplitudeEnvelope.setDecayRate (10.0f);
    amplitudeEnvelope.setSustainLevel (0.0f);
    amplitudeEnvelope.setReleaseRate (10.0f);
    lfo.setRate (1.0f);
}

SampleVoice::~SampleVoice() = default;

void SampleVoice::prepare (double sampleRate)
{
    voiceSampleRate = sampleRate;
    setCurrentPlaybackSampleRate (sampleRate);
    lfo.prepare (sampleRate);
    amplitudeEnvelope.setReleaseRate ((float) (0.06 * sampleRate));
    amplitudeEnvelope.setSustainLevel (0.0f);
}

void SampleVoice::setStartFraction (double fraction) noexcept
{
    // The limit keeps the start inside the sample: at most 990 of 1000. The new start applies from
    // the next note, and the one now sounding is asked to release.
    startFraction.store (juce::jlimit (0.0, 0.99, fraction), std::memory_order_relaxed);
    amplitudeEnvelope.requestRelease();
}

void SampleVoice::setEnvelopeCurve (bool linear) noexcept
{
    amplitudeEnvelope.requestCut();
    const float ratio = linear ? 100.0f : 0.01f;
    amplitudeEnvelope.setTargetRatioA (ratio);
    amplitudeEnvelope.setSustainLevel (0.0f);
    amplitudeEnvelope.setTargetRatioDR (ratio);
    amplitudeEnvelope.setReleaseRate ((float) (0.06 * voiceSampleRate));
}

bool SampleVoice::canPlaySound (juce::SynthesiserSound* sound) { return dynamic_cast<SampleSound*> (sound) != nullptr; }

void SampleVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int)
{
    auto* sample = dynamic_cast<SampleSound*> (sound);
    if (sample == nullptr)
        return;

    // Root and source rate are kept for the whole note, so later rate updates do not shift with a
    // changed root setting.
    noteStartRoot = rootNote.load (std::memory_order_relaxed);
    noteStartSourceRate = sample->getSourceSampleRate();
    note = midiNoteNumber;
    if (! tuned.load (std::memory_order_relaxed))
    {
        // Untuned, every key plays the sample at its own pitch plus the offset.
        noteStartRoot = 60.0;
        // Note and root are equal, so the key no longer counts and only offset, randomness and LFO
        // move the pitch.
        note = 60;
    }

    gain = velocityGain (velocity);
    const float r = randomness.load (std::memory_order_relaxed);
    if (r > 0.0f)
        gain += nextRandomFloat() * r * 0.22f;

    amplitudeEnvelope.clearRequests();
    // Starts from silence, unlike the noise voice, because the read position jumps back and a
    // level carried over would click.
    amplitudeEnvelope.setOutput (0.0f);
    amplitudeEnvelope.enterAttack();

    startPosition = juce::jmax (0, (int) (sample->getLength() * startFraction.load (std::memory_order_relaxed)));
    readPosition = startPosition;
    // Cleared before the update, not after it: a pitch change that arrives in between keeps its
    // request and is handled in the next block.
    rateUpdateRequested.clear();
    updatePlaybackRate();
}

// Works out the pitch afresh from the note each time, so offsets do not add up. It also draws a
// new random detune, up to 0.85 semitones either way for draws from 0 to 1, so each call can move
// the pitch.
void SampleVoice::updatePlaybackRate() noexcept
{
    float n = (float) note + pitchOffset.load (std::memory_order_relaxed);

    const float r = randomness.load (std::memory_order_relaxed);
    if (r > 0.0f)
        n += (nextRandomFloat() * 2.0f - 1.0f) * r * 0.85f;

    const float a = pitchLfoAmount.load (std::memory_order_relaxed);
    if (a > 0.0f)
        n += a * lastLfoValue * 2.0f;

    if (n <= 0.0f)
        n = 1.0f;
    if (n >= 127.0f)
        n = 127.0f;
    effectiveNote = n;

    // Note 72 with root 60 doubles the speed; a 44100 Hz source at 48000 Hz then gives 2 * 0.91875
    // = 1.8375 source samples per output sample.
    playbackIncrement = std::pow (2.0, ((double) n - noteStartRoot) / 12.0) * noteStartSourceRate / voiceSampleRate;
}

void SampleVoice::stopNote (float, bool)
{
    if (! oneShot.load (std::memory_order_relaxed) && ! amplitudeEnvelope.isIdle())
        amplitudeEnvelope.enterRelease();
    stopped = true;
}

void SampleVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* sample = dynamic_cast<SampleSound*> (getCurrentlyPlayingSound().get());
    if (sample == nullptr || sample->getLength() == 0)
    {
        letGoOnceFaded (silence);
        return;
    }

    if (rateUpdateRequested.take())
        updatePlaybackRate();

    const int end = startSample + numSamples;
    for (int runStart = startSample; runStart < end;)
    {
        // While the LFO's depth still moves, a run is one sample: a run the voice
        // leaves early then never needs its LFO taken back.
        const int runLength = lfo.hasSettledDepth() ? juce::jmin (LfoRunCache::capacity, end - runStart) : 1;
        if (! renderRun (*sample, output, runStart, runLength))
            return;
        runStart += runLength;
    }
}

bool SampleVoice::renderRun (const SampleSound& sample, juce::AudioBuffer<float>& output, int startSample,
                             int numSamples) noexcept
{
    const int length = sample.getLength();
    const auto& data = sample.getAudioData();
    const float* sourceLeft = data.getReadPointer (0);
    const float* sourceRight = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
    float* outLeft = output.getWritePointer (0);
    float* outRight = output.getNumChannels() > 1 ? output.getWritePointer (1) : nullptr;
    const bool looping = loop.load (std::memory_order_relaxed);
    const bool pitchModulated = pitchLfoAmount.load (std::memory_order_relaxed) > 0.0f;

    const auto lfoStart = lfo.getRunState();
    const float* lfoValues = lfoRuns->run (lfo, numSamples);
    // The voice lets go of its note on sample i: its LFO has made the steps up to and
    // including i, and makes no more until the next note.
    const auto letGoAt = [&] (int i) {
        if (i - startSample + 1 < numSamples)
            stepLfoFrom (lfoStart, i - startSample + 1);
        letGo();
        return false;
    };
    // The sample has run out: it stops here, without a release tail.
    const auto sampleEndsAt = [&] (int i) {
        stopNote (0.0f, false);
        return letGoAt (i);
    };

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        lastLfoValue = lfoValues[i - startSample];
        amplitudeValue = amplitudeEnvelope.process();
        if (amplitudeValue <= silence)
        {
            if (stopped && amplitudeValue < silence)
                return letGoAt (i);
            continue;
        }

        if (pitchModulated && isLfoUpdateSample (i))
            updatePlaybackRate();

        const int k = (int) readPosition;
        const double f = readPosition - k;
        if (k + 1 >= length)
        {
            if (! looping)
                return sampleEndsAt (i);
            readPosition = startPosition; // this sample still reads the padding past the end
        }

        const double h = (double) gain * amplitudeValue;
        const double left = (sourceLeft[k] * (1.0 - f) + sourceLeft[k + 1] * f) * h;
        const double right = sourceRight != nullptr ? (sourceRight[k] * (1.0 - f) + sourceRight[k + 1] * f) * h : left;
        // Gain and envelope act twice: the level follows their square.
        outLeft[i] += (float) (left * h);
        if (outRight != nullptr)
            outRight[i] += (float) (right * h);

        readPosition += playbackIncrement;
        if (readPosition >= length)
        {
            if (! looping)
                return sampleEndsAt (i);
            readPosition = startPosition;
        }
    }
    return true;
}

void SampleVoice::stepLfoFrom (const WavetableLfo::RunState& start, int numSteps) noexcept
{
    // One run at most is replayed, so a fixed array of one run's capacity is enough and nothing is
    // allocated.
    std::array<float, LfoRunCache::capacity> discarded;
    lfo.continueFrom (start);
    lfo.fillNextValues (discarded.data(), numSteps);
}

//==============================================================================
void SampleSynth::renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    const auto offset = countOffsetFor (startSample);
    for (auto* voice : voices)
    {
        static_cast<SampleVoice*> (voice)->setCountOffset (offset);
        voice->renderNextBlock (output, startSample, numSamples);
    }
    countRendered (numSamples);
}

} // namespace vornik
