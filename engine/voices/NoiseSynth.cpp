/*
 * Renders the noise layer: a voice sums generated noise and a set of square partials, runs the sum
 * through a high pass and then a low pass, and scales it by an amplitude envelope. Spread changes
 * arrive as requests, taken at the start of a rendered stretch. The synthesiser then picks one of
 * two paths for the whole stretch: each voice alone, sample by sample, or the sounding voices in
 * groups of lanes. In the lanes a voice's state is loaded, advanced in the shared scratch and
 * stored back, so load and store must stay paired. Both paths step noise, partials and envelopes
 * by the same rules, and a change to one needs its match in the other.
 */
#include "engine/voices/NoiseSynth.h"

namespace vornik
{
NoiseVoice::NoiseVoice()
{
    // Envelope rates count samples, so times are multiplied by the sample rate: 0.001 s at the
    // initial 44100 Hz is 44.1 samples. prepare() sets the time-based ones again for the real
    // rate.
    amplitudeEnvelope.setAttackRate ((float) (0.001 * voiceSampleRate));
    amplitudeEnvelope.setDecayRate (1000.0f);
    amplitudeEnvelope.setSustainLevel (0.0f);
    amplitudeEnvelope.setReleaseRate ((float) (0.06 * voiceSampleRate));

    noiseEnvelope.setTargetRatioA (100.0f);
    noiseEnvelope.setTargetRatioDR (100.0f);
    noiseEnvelope.setAttackRate ((float) (0.001 * voiceSampleRate));
    noiseEnvelope.setDecayRate ((float) (0.11 * voiceSampleRate));
    noiseEnvelope.setSustainLevel (0.0f);
    noiseEnvelope.setReleaseRate ((float) (0.05 * voiceSampleRate));

    lowPass.setType (0);
    lowPass.setFrequency (20000.0);
    highPass.setType (1);
    highPass.setFrequency (5000.0);

    for (int k = 0; k < numPartials; ++k)
        partialGains[(size_t) k] = resetPartialGains[k];
}

NoiseVoice::~NoiseVoice() = default;

// Every partial of every voice plays the same square wave: its tables are built once
// for the process and shared.
static const BandLimitedOscillator& squareWaveTables()
{
    // A function-local static is initialised once even when threads race to it. The first caller
    // pays for building the tables, and they stay alive until the process ends.
    static const auto built = [] {
        std::array<double, BandLimitedOscillator::cycleLength> squareWave {};
        for (int i = 0; i < BandLimitedOscillator::cycleLength; ++i)
            squareWave[(size_t) i] = i < BandLimitedOscillator::cycleLength / 2 ? 1.0 : -1.0;
        auto oscillator = std::make_unique<BandLimitedOscillator>();
        oscillator->buildFromCycle (squareWave.data());
        return oscillator;
    }();
    return *built;
}

// Allocates, so it does not belong on the audio thread. The loops over the partials test for null,
// so a voice without oscillators still renders its filtered noise.
void NoiseVoice::buildPartialOscillators()
{
    for (auto& partial : partials)
    {
        auto oscillator = std::make_unique<BandLimitedOscillator>();
        oscillator->shareTablesOf (squareWaveTables());
        partial = std::move (oscillator);
    }
    // The partials take their frequencies at the next spread.
    spreadRequests.forceNext();
}

void NoiseVoice::prepare (double sampleRate)
{
    // Stored before the spread is applied below, because retunePartials() divides by it.
    voiceSampleRate = sampleRate;
    setCurrentPlaybackSampleRate (sampleRate);
    lowPass.prepare (sampleRate, 0.01);
    highPass.prepare (sampleRate, 0.01);

    amplitudeEnvelope.setAttackRate ((float) (0.001 * sampleRate));
    amplitudeEnvelope.setReleaseRate ((float) (0.06 * sampleRate));
    noiseEnvelope.setAttackRate ((float) (0.001 * sampleRate));
    noiseEnvelope.setDecayRate ((float) (0.11 * sampleRate));
    noiseEnvelope.setSustainLevel (0.0f);
    noiseEnvelope.setReleaseRate ((float) (0.06 * sampleRate));

    // Not rendering now, so the new rate's tuning can be applied at once.
    spreadRequests.forceNext();
    applyPendingSpread();
}

// Changes no oscillator itself. Several calls between two rendered stretches end in one retune,
// with the value that is current when the request is taken.
void NoiseVoice::setSpread (float hz) noexcept
{
    spread.store (hz, std::memory_order_relaxed);
    spreadRequests.request();
}

// Partial j plays at its base frequency plus j times the spread, as cycles per sample. With a
// spread of 10 Hz partial 3 rises by 30 Hz, and partial 0 stays put. The lower limit keeps the
// increment positive when a negative spread pushes a partial below zero.
void NoiseVoice::retunePartials (float spreadHz) noexcept
{
    for (int j = 0; j < numPartials; ++j)
        if (auto& partial = partials[(size_t) j])
            partial->setIncrement (juce::jmax (1.0e-6, ((double) j * spreadHz + baseFrequencies[j]) / voiceSampleRate));
}

void NoiseVoice::applyPendingSpread() noexcept
{
    // Returning here also leaves the random generator and the phases alone, so calling this again
    // without a new request changes nothing.
    if (! spreadRequests.takeNew())
        return;

    retunePartials (spread.load (std::memory_order_relaxed));

    // Leave every partial at a random phase, so hits do not all start alike.
    for (auto& partial : partials)
        if (partial != nullptr)
            for (int draw = 0; draw < phaseScatterDraws; ++draw)
                if (random.nextBool())
                    partial->advancePhase();
}

// Makes a voice repeatable: the phases go to zero first, then the scatter draws from the freshly
// seeded generator, so the same seed and spread give the same phases. It writes state that
// rendering uses, without a lock, and so must not run while the voice renders.
void NoiseVoice::setRandomSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    for (auto& partial : partials)
        if (partial != nullptr)
            partial->setPhase (0.0);
    x1 = noiseSeed1;
    x2 = noiseSeed2;
    spreadRequests.forceNext();
    applyPendingSpread();
}

void NoiseVoice::setEnvelopeCurve (bool linear) noexcept
{
    // Called from outside the audio thread: the release happens at the next step.
    for (auto* envelope : { &amplitudeEnvelope, &noiseEnvelope })
        envelope->requestRelease();

    // A large ratio aims the exponential far beyond the end of its segment, so the part that is
    // used is nearly straight; a small one leaves it strongly curved.
    const float ratio = linear ? 100.0f : 0.01f;
    for (auto* envelope : { &amplitudeEnvelope, &noiseEnvelope })
    {
        envelope->setTargetRatioA (ratio);
        envelope->setTargetRatioDR (ratio);
    }

    amplitudeEnvelope.setSustainLevel (0.0f);
    amplitudeEnvelope.setReleaseRate ((float) (0.06 * voiceSampleRate));
}

// Skips the release stage. The note is not let go here: that still needs stopNote() to have set
// the stopped flag.
void NoiseVoice::cut() noexcept
{
    amplitudeEnvelope.cutToIdle();
    noiseEnvelope.cutToIdle();
}

bool NoiseVoice::canPlaySound (juce::SynthesiserSound* sound) { return dynamic_cast<NoiseSound*> (sound) != nullptr; }

void NoiseVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    // Assigned afresh for each hit, since the randomness below adds to it.
    level = fullLevel * velocityGain (velocity);

    lowPass.reset();
    highPass.reset();

    // The previous hit may have lowered and shuffled these gains in place; without the reset its
    // changes would pile up from hit to hit.
    for (int k = 0; k < numPartials; ++k)
        partialGains[(size_t) k] = resetPartialGains[k];

    // Draws come in a fixed order, first the level, then one for each partial, then the shuffle,
    // so a seeded voice repeats its hits. At zero nothing is drawn.
    const float r = randomness.load (std::memory_order_relaxed);
    if (r > 0.0f)
    {
        level += nextRandomFloat() * r * levelRandomness;
        for (auto& gain : partialGains)
            gain -= nextRandomFloat() * r * partialGainRandomness;

        // Above half randomness the partials also trade places. The voice's own
        // generator picks the order, so the audio thread never asks the system for entropy.
        if (r > shuffleRandomness)
            for (int k = numPartials - 1; k > 0; --k)
                std::swap (partialGains[(size_t) k], partialGains[(size_t) random.nextInt (k + 1)]);
    }

    // Both envelopes attack from wherever they are: a retrigger does not click.
    amplitudeEnvelope.clearRequests();
    // A release still pending from setEnvelopeCurve() is dropped as well; left in place, it would
    // end the new hit at its first step.
    noiseEnvelope.clearRequests();
    amplitudeEnvelope.enterAttack();
    noiseEnvelope.enterAttack();
}

void NoiseVoice::stopNote (float, bool)
{
    // A one-shot hit ignores the key going up, and its envelopes run on through their decay.
    if (! oneShot.load (std::memory_order_relaxed))
    {
        // An idle envelope stays idle rather than being sent into a release.
        if (! amplitudeEnvelope.isIdle())
            amplitudeEnvelope.enterRelease();
        if (! noiseEnvelope.isIdle())
            noiseEnvelope.enterRelease();
    }
    // Set for one-shot hits too. The voice keeps its note while it is audible, and
    // letGoOnceFaded() frees it when the amplitude has dropped below silence.
    stopped = true;
}

void NoiseVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    renderWithLfo (output, startSample, numSamples, nullptr);
}

// A low output alone is not enough: at the start of an attack the amplitude is still near zero,
// but the envelope is moving and must be stepped.
bool NoiseVoice::isResting() const noexcept
{
    return amplitudeEnvelope.isResting() && noiseEnvelope.isResting() && amplitudeEnvelope.getOutput() <= silence;
}

void NoiseVoice::renderWithLfo (juce::AudioBuffer<float>& output, int startSample, int numSamples, const float* lfoValues) noexcept
{
    // Comes before the resting test, so a silent voice is also retuned in time for its next hit.
    // When the synthesiser has already applied the spread, this finds no request.
    applyPendingSpread();

    // Stepping the envelopes would change nothing and every sample would be skipped.
    if (isResting())
        rest();
    else
        renderSounding (output, startSample, numSamples, lfoValues);

    // Needed after rest() as well, where no sample loop has run that could let go of a stopped
    // voice's note.
    finishBlock();
}

// Refreshes the value finishBlock() compares. After a cut it could otherwise still hold the last
// loud amplitude, and a stopped voice would keep its note.
void NoiseVoice::rest() noexcept { amplitudeValue = amplitudeEnvelope.getOutput(); }

void NoiseVoice::finishBlock() noexcept
{
    letGoOnceFaded (silence);
}

// For the lanes, where the envelope has already been stepped through the whole chunk and the
// amplitude of the sample in question must be passed in. letGo() clears the stopped flag, so later
// silent samples do nothing here.
void NoiseVoice::letGoOnceFadedTo (float amplitude) noexcept
{
    if (stopped && amplitude < silence)
    {
        amplitudeValue = amplitude;
        letGo();
    }
}

bool NoiseVoice::canJoinLanes() noexcept
{
    // A moving grain retunes the partials within the block; the voice renders alone then.
    return ! (grainLfoAmount.load (std::memory_order_relaxed) > 0.0f) && highPass.holdsSteady() && lowPass.holdsSteady();
}

// Copies the voice into one column of the group: the first index picks the coefficient, state or
// partial, the second the lane. The voice's own filter state and phases are out of date from here
// until storeFilterLane().
void NoiseVoice::loadFilterLane (NoiseFilterLanes& group, int lane) const noexcept
{
    const auto fill = [lane] (const BiquadFilter& filter, double (&coefficients)[5][NoiseFilterLanes::lanes],
                              double (&state)[2][NoiseFilterLanes::lanes]) {
        const auto c = filter.getCoefficients();
        const double values[5] = { c.a0, c.a1, c.a2, c.b1, c.b2 };
        for (int k = 0; k < 5; ++k)
            coefficients[k][lane] = values[k];
        filter.getState (state[0][lane], state[1][lane]);
    };
    fill (highPass, group.highPass, group.highPassState);
    fill (lowPass, group.lowPass, group.lowPassState);

    // Nothing retunes the partials while they play in the lanes (the grain is still).
    for (int k = 0; k < numPartials; ++k)
    {
        // A missing partial becomes a still one with gain 0, so the group can treat the lanes
        // alike.
        const auto& partial = partials[(size_t) k];
        const auto stretch = partial != nullptr ? partial->beginStretch() : BandLimitedOscillator::Stretch { 0.0, 0.0, nullptr, 0, nullptr };
        group.partialPhase[k][lane] = stretch.phase;
        group.partialIncrement[k][lane] = stretch.increment;
        group.partialSteps[k][lane] = stretch.steps;
        group.partialLength[k][lane] = stretch.length;
        group.partialGain[k][lane] = partial != nullptr ? partialGains[(size_t) k] : 0.0f;
    }
}

// Only what moved goes back: filter states and phases. Without this the next stretch would resume
// from old values and the sound would jump.
void NoiseVoice::storeFilterLane (const NoiseFilterLanes& group, int lane) noexcept
{
    highPass.setState (group.highPassState[0][lane], group.highPassState[1][lane]);
    lowPass.setState (group.lowPassState[0][lane], group.lowPassState[1][lane]);

    for (int k = 0; k < numPartials; ++k)
        if (auto& partial = partials[(size_t) k])
            partial->setPhase (group.partialPhase[k][lane]);
}

void NoiseVoice::stepEnvelopes (NoiseVoice* const* voices, int count, EnvelopeSteps* steps, int numSamples) noexcept
{
    AdsrEnvelope* envelopes[AdsrEnvelope::maxSideBySide];
    // Each voice takes two envelope slots, hence half the maximum. Voice 3 fills columns 6 and 7,
    // amplitude first, which is how fillLane() reads them.
    count = juce::jmin (count, AdsrEnvelope::maxSideBySide / 2);
    for (int v = 0; v < count; ++v)
    {
        envelopes[2 * v] = &voices[v]->amplitudeEnvelope;
        envelopes[2 * v + 1] = &voices[v]->noiseEnvelope;
    }
    AdsrEnvelope::processSideBySide (envelopes, 2 * count, steps, numSamples);
}

void NoiseVoice::fillLane (NoiseFilterLanes& group, int lane, const EnvelopeSteps* steps, int numSamples) noexcept
{
    // The generator in registers for the block, not in the voice after every sample.
    juce::uint32 a = x1, b = x2;
    for (int n = 0; n < numSamples; ++n)
    {
        const float amplitude = steps[n][2 * lane];
        // A silent sample does not step the noise generator, just as renderSounding() skips it, so
        // the noise sequence is the same on both paths.
        if (amplitude <= silence)
        {
            letGoOnceFadedTo (amplitude);
            group.sum[n][lane] = 0.0f;
            group.gain[n][lane] = 0.0f;
            group.active[n][lane] = 0;
            continue;
        }

        // The output uses b before it is advanced. From a = 1, b = 2: a becomes 3, the sample is
        // made from 2, and b becomes 5. The sums wrap as unsigned, and the signed cast centres the
        // noise around zero.
        a ^= b;
        group.sum[n][lane] = noiseScale * 0.11f * (float) (juce::int32) b * steps[n][2 * lane + 1];
        b += a;
        group.gain[n][lane] = level * amplitude;
        // As an integer, -1 has every bit set and 0 has none, so the value can serve as a mask.
        group.active[n][lane] = -1;
    }
    x1 = a;
    x2 = b;
    // finishBlock() looks at the last amplitude. An empty stretch has no last step, and the index
    // would be -1.
    if (numSamples > 0)
        amplitudeValue = steps[numSamples - 1][2 * lane];
}

void NoiseVoice::renderSounding (juce::AudioBuffer<float>& output, int startSample, int numSamples, const float* lfoValues) noexcept
{
    const float grainAmount = grainLfoAmount.load (std::memory_order_relaxed);
    const float baseSpread = spread.load (std::memory_order_relaxed);
    const int numChannels = output.getNumChannels();

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        // The LFO values are counted from the start of the stretch, the output from the start of
        // the buffer.
        const float lfoValue = lfoValues != nullptr ? lfoValues[i - startSample] : 0.0f;
        amplitudeValue = amplitudeEnvelope.process();
        const float noiseLevel = noiseEnvelope.process();

        if (amplitudeValue <= silence)
        {
            // The envelopes step on to the end of the block, as for a free voice.
            letGoOnceFaded (silence);
            continue;
        }

        // The LFO moves the spread by up to 100 Hz at full amount for values within -1 to 1. With
        // amount 0.5, LFO -1 and a base of 20 Hz the spread is -30 Hz, which retunePartials()
        // accepts.
        if (grainAmount > 0.0f && isLfoUpdateSample (i))
            retunePartials (grainAmount * lfoValue * 100.0f + baseSpread);

        x1 ^= x2;
        float s = noiseScale * 0.11f * (float) (juce::int32) x2 * noiseLevel;
        x2 += x1;

        for (int k = 0; k < numPartials; ++k)
            if (auto& partial = partials[(size_t) k])
                s += partial->getNextSample() * partialGains[(size_t) k];

        const double filtered = lowPass.processSample (highPass.processSample ((double) s));
        const float out = level * amplitudeValue * (float) filtered;
        for (int channel = 0; channel < numChannels; ++channel)
            output.addSample (channel, i, out);
    }
}

// The scratch is allocated once, with the synthesiser, so rendering need not allocate it; the
// groups use it one after another.
NoiseSynth::NoiseSynth() : lanes (std::make_unique<NoiseFilterLanes>()) {}

void NoiseSynth::renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    const float* lfoValues = blockLfoValues != nullptr ? blockLfoValues + startSample : nullptr;

    // Taken before the count moves on. With 100 samples rendered and startSample 36 the offset is
    // 64, so buffer index 36 maps to place 100 and the next LFO update falls on index 48, place
    // 112.
    const auto offset = countOffsetFor (startSample);
    countRendered (numSamples);

    int numSounding = 0;
    // Too many voices rule out the lanes from the start, so the sounding list is then never
    // written. The first voice that cannot join also ends the collecting.
    bool allJoin = voices.size() <= mostGroupedVoices;
    for (auto* voice : voices)
    {
        // Unchecked cast: this synthesiser must be given NoiseVoice objects only.
        auto* noiseVoice = static_cast<NoiseVoice*> (voice);
        noiseVoice->setCountOffset (offset);
        noiseVoice->applyPendingSpread();
        if (noiseVoice->isResting())
            noiseVoice->rest();
        else if (allJoin)
        {
            allJoin = noiseVoice->canJoinLanes();
            sounding[(size_t) numSounding++] = noiseVoice;
        }
    }

    if (! allJoin)
    {
        // One voice alone would change the order the voices add up in: all render alone.
        for (auto* voice : voices)
            static_cast<NoiseVoice*> (voice)->renderWithLfo (output, startSample, numSamples, lfoValues);
        return;
    }

    // Groups follow the order of the voices, and the last one may be only partly filled.
    for (int first = 0; first < numSounding; first += NoiseFilterLanes::lanes)
        renderInLanes (output, startSample, numSamples, sounding.data() + first,
                       juce::jmin (NoiseFilterLanes::lanes, numSounding - first));

    // Runs for the resting voices too, which were in no group but may still hold a note to let go.
    for (auto* voice : voices)
        static_cast<NoiseVoice*> (voice)->finishBlock();
}

void NoiseSynth::renderInLanes (juce::AudioBuffer<float>& output, int startSample, int numSamples, NoiseVoice* const* group,
                                int count) noexcept
{
    auto& g = *lanes;
    for (int lane = 0; lane < NoiseFilterLanes::lanes; ++lane)
    {
        if (lane < count)
        {
            group[lane]->loadFilterLane (g, lane);
            continue;
        }
        // An empty lane filters silence with no filter at all and adds nothing.
        for (auto* coefficients : { &g.highPass, &g.lowPass })
            for (auto& row : *coefficients)
                row[lane] = 0.0;
        for (auto* state : { &g.highPassState, &g.lowPassState })
            for (auto& row : *state)
                row[lane] = 0.0;
        for (int k = 0; k < NoiseFilterLanes::partials; ++k)
        {
            g.partialPhase[k][lane] = 0.0;
            g.partialIncrement[k][lane] = 0.0;
            g.partialSteps[k][lane] = nullptr;
            g.partialLength[k][lane] = 0;
            g.partialGain[k][lane] = 0.0f;
        }
        // Cleared for the full length once: fillLane() writes only the occupied lanes, so these
        // values hold for every chunk below.
        for (int n = 0; n < NoiseFilterLanes::maxSamples; ++n)
        {
            g.sum[n][lane] = 0.0f;
            g.input[n][lane] = 0.0;
            g.gain[n][lane] = 0.0f;
            g.active[n][lane] = 0;
        }
    }

    const int numChannels = output.getNumChannels();
    // The scratch holds maxSamples per lane, so a longer stretch goes through in chunks. Filter
    // states and phases stay in the group between them and are loaded and stored only once.
    for (int done = 0; done < numSamples; done += NoiseFilterLanes::maxSamples)
    {
        const int chunk = juce::jmin (NoiseFilterLanes::maxSamples, numSamples - done);
        NoiseVoice::EnvelopeSteps steps[NoiseFilterLanes::maxSamples];
        NoiseVoice::stepEnvelopes (group, count, steps, chunk);
        // Must come before the two group steps, which work on the sums, gains and active flags
        // written here.
        for (int lane = 0; lane < count; ++lane)
            group[lane]->fillLane (g, lane, steps, chunk);
        addNoisePartialLanes (g, chunk);
        filterNoiseLanes (g, chunk);

        // Lanes are added one at a time, in voice order, because the rounding of a float sum
        // depends on its order.
        for (int channel = 0; channel < numChannels; ++channel)
        {
            float* out = output.getWritePointer (channel, startSample + done);
            for (int n = 0; n < chunk; ++n)
                for (int lane = 0; lane < count; ++lane)
                    out[n] += g.output[n][lane];
        }
    }

    for (int lane = 0; lane < count; ++lane)
        group[lane]->storeFilterLane (g, lane);
}

} // namespace vornik
