#include "engine/dsp/PlateReverb.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
constexpr float pi = 3.14159265358979323846f;

// Early reflections: the write position itself plus six taps, as start
// offsets in seconds, all with the same gains.
constexpr double er1Length = 0.089;
constexpr double er1TapTimes[] = { 0.0, 0.0219, 0.0354, 0.0389, 0.0414, 0.0692, 0.0 };
constexpr double er2Length = 0.069;
constexpr double er2TapTimes[] = { 0.0, 0.011, 0.0182, 0.0189, 0.0213, 0.0431, 0.0 };
constexpr float erTapGains[] = { 1.0f, 0.6f, 0.4f, 0.3f, 0.3f, 0.1f, 0.1f };

constexpr double diffuserLengths[] = { 0.0048, 0.0036, 0.0127, 0.0093 };
constexpr float diffuserCoefficients[] = { 0.75f, 0.75f, 0.625f, 0.625f };

// Tank lines in seconds at full size; the size setting scales them and their taps.
constexpr double tankAllpassLengths[] = { 0.02, 0.06, 0.03, 0.089 };
constexpr double tankDelayLengths[] = { 0.15, 0.12, 0.14, 0.11 };
constexpr double delay1TapTimes[] = { 0.067, 0.011, 0.121 };
constexpr double allpass2TapTimes[] = { 0.006, 0.041 };
constexpr double delay2TapTimes[] = { 0.036, 0.089 };
constexpr double delay3TapTimes[] = { 0.0089, 0.099, 0.0 };
constexpr double allpass4TapTimes[] = { 0.031, 0.011 };
constexpr double delay4TapTimes[] = { 0.067, 0.0041 };

constexpr float cutoffSpan = 18400.0f;
constexpr float cutoffFloor = 100.0f;
constexpr float maxPredelayMs = 200.0f;

// The four low-passes (input left, input right, damping left, damping right) stepped
// side by side: each is a chain of sixteen dependent operations a sample, and one
// chain of vector operations takes as long as one of them. Lane by lane the
// operations and their order are the scalar filter's, so the results are identical.
typedef float FilterLanes __attribute__ ((vector_size (16)));

// LowPass::process on four lanes.
inline void stepFilters (FilterLanes x, FilterLanes f, FilterLanes q, FilterLanes& low, FilterLanes& band,
                         FilterLanes& high) noexcept
{
    const FilterLanes offset = { 1e-25f, 1e-25f, 1e-25f, 1e-25f };
    for (int k = 0; k < 3; ++k)
    {
        low = low + f * band + offset;
        band = band + f * (x - low - q * band);
    }
    low = low + f * band + offset;
    high = x - low - q * band;
    band = band + f * high;
}

float storedForm (int index, float value) noexcept
{
    if (index == PlateReverb::damping)
        return 1.0f - value;
    if (index == PlateReverb::size)
        return 0.95f * value + 0.05f;
    return value;
}

int clampLength (double samples) noexcept
{
    if (! (samples >= 0.0)) // NaN too
        return 0;
    if (samples >= (double) PlateReverb::maxLineLength)
        return PlateReverb::maxLineLength;
    return (int) samples;
}
} // namespace

//==============================================================================
void PlateReverb::LowPass::setCutoff (float hz) noexcept
{
    cutoff = hz;
    // This low-pass is only stable for f < 1. The cutoffs reach 18.5 kHz, which
    // is fine from about 29 kHz host rates up; below that the cutoff in use is
    // held under 0.64 x the rate instead of letting the tail blow up.
    float ratio = cutoff / oversampledRate;
    ratio = std::min (std::max (ratio, 0.0f), 0.16f);
    f = 2.0f * std::sin (pi * ratio);
}

void PlateReverb::LowPass::retune (float hz) noexcept
{
    // The same cutoff at the same rate gives the same coefficient.
    if (hz != cutoff)
        setCutoff (hz);
}

void PlateReverb::LowPass::prepare (float baseRate) noexcept
{
    oversampledRate = 4.0f * baseRate;
    setCutoff (cutoff);
    low = band = high = notch = 0.0f;
}

void PlateReverb::Line::allocate (int capacity)
{
    buffer.assign ((std::size_t) std::max (1, capacity), 0.0f);
    length = fit (length);
    if (position >= length)
        position = 0;
}

void PlateReverb::Line::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void PlateReverb::Line::clearFirst (int samples) noexcept
{
    std::fill (buffer.begin(), buffer.begin() + std::min (std::max (samples, 0), (int) buffer.size()), 0.0f);
}

//==============================================================================
PlateReverb::PlateReverb()
{
    // The values the instrument starts with; its owner sets them again anyway.
    const float initial[numSettings] = { 0.05f, 0.4f, 0.8f, 0.6f, 0.0f, 0.5f, 1.0f, 0.95f, 0.75f };
    for (int i = 0; i < numSettings; ++i)
        settings[(std::size_t) i].store (storedForm (i, initial[i]), std::memory_order_relaxed);

    allocateLines();
    prepare();
}

void PlateReverb::setSampleRate (float newSampleRate)
{
    if (newSampleRate > 0.0f && std::isfinite (newSampleRate) && newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        allocateLines();
    }
}

void PlateReverb::allocateLines()
{
    // The longest each line gets at this rate: the full size, the full predelay, and a
    // sample or two for the rounding of the smoothed predelay and the size's scale.
    const auto longest = [this] (double seconds) { return std::min (maxLineLength, samplesFor (seconds, 1.0) + 2); };
    er1.allocate (longest (er1Length));
    er2.allocate (longest (er2Length));
    predelayLine.allocate (longest (maxPredelayMs / 1000.0));
    for (int k = 0; k < 4; ++k)
    {
        diffuser[k].line.allocate (longest (diffuserLengths[k]));
        tankAllpass[k].line.allocate (longest (tankAllpassLengths[k]));
        tankDelay[k].allocate (longest (tankDelayLengths[k]));
    }
}

void PlateReverb::setUpdatePeriod (int samples) noexcept
{
    updatePeriod = std::max (samples, 0);
}

int PlateReverb::samplesFor (double seconds, double scale) const noexcept
{
    return clampLength (seconds * (double) sampleRate * scale);
}

int PlateReverb::reduce (int offset, int length) noexcept
{
    return offset < length ? offset : offset % length;
}

void PlateReverb::prepare() noexcept
{
    for (auto& unit : inputFilter)
        unit.prepare (sampleRate);
    for (auto& unit : dampingFilter)
        unit.prepare (sampleRate);

    predelayLine.clear();
    predelayLine.length = predelayLine.fit (clampLength (smoothPredelay.value));
    predelayLine.position = 0;

    er1.clear();
    er1.length = er1.fit (samplesFor (er1Length, 1.0));
    er1.position = 0;
    er2.clear();
    er2.length = er2.fit (samplesFor (er2Length, 1.0));
    er2.position = 0;
    for (int k = 0; k < numErTaps; ++k)
    {
        er1Taps[k] = reduce (samplesFor (er1TapTimes[k], 1.0), er1.length);
        er2Taps[k] = reduce (samplesFor (er2TapTimes[k], 1.0), er2.length);
    }

    for (int k = 0; k < 4; ++k)
    {
        diffuser[k].line.clear();
        diffuser[k].line.length = diffuser[k].line.fit (samplesFor (diffuserLengths[k], 1.0));
        diffuser[k].line.position = 0;
        diffuser[k].coefficient = diffuserCoefficients[k];

        tankAllpass[k].line.clear();
        tankDelay[k].clear();
    }

    sizeRequests.markApplied();
    dimensionTank (settings[size].load (std::memory_order_relaxed));

    const float diffusion1 = settings[decayDiffusion1].load (std::memory_order_relaxed);
    tankAllpass[0].coefficient = diffusion1;
    tankAllpass[1].coefficient = decayDiffusion2;
    tankAllpass[2].coefficient = diffusion1;
    tankAllpass[3].coefficient = decayDiffusion2;

    // The feedbacks are the last sample of the tail.
    feedbackLeft = feedbackRight = 0.0f;
}

void PlateReverb::dimensionTank (float storedSize) noexcept
{
    const double scale = (double) storedSize;

    for (int k = 0; k < 4; ++k)
    {
        Line& ap = tankAllpass[k].line;
        ap.length = ap.fit (samplesFor (tankAllpassLengths[k], scale));
        ap.position = 0;
        // Nothing beyond the new length is ever read, so clearing that much is
        // enough, and keeps a size change cheap on the audio thread.
        ap.clearFirst (ap.length);

        Line& d = tankDelay[k];
        d.length = d.fit (samplesFor (tankDelayLengths[k], scale));
        d.position = 0;
        d.clearFirst (d.length);
    }

    const auto setTaps = [this, scale] (int* taps, const double* times, int count, const Line& line) {
        for (int k = 0; k < count; ++k)
            taps[k] = reduce (samplesFor (times[k], scale), line.length);
    };
    setTaps (delay1Taps, delay1TapTimes, 3, tankDelay[0]);
    setTaps (allpass2Taps, allpass2TapTimes, 2, tankAllpass[1].line);
    setTaps (delay2Taps, delay2TapTimes, 2, tankDelay[1]);
    setTaps (delay3Taps, delay3TapTimes, 3, tankDelay[2]);
    setTaps (allpass4Taps, allpass4TapTimes, 2, tankAllpass[3].line);
    setTaps (delay4Taps, delay4TapTimes, 2, tankDelay[3]);
}

void PlateReverb::applyPendingSize() noexcept
{
    if (! sizeRequests.takeNew())
        return;

    dimensionTank (settings[size].load (std::memory_order_relaxed));

    // Cut the whole tail, not only the lines: the feedbacks and the damping
    // filters would otherwise start a faint new one in the emptied tank.
    feedbackLeft = feedbackRight = 0.0f;
    for (auto& unit : dampingFilter)
        unit.low = unit.band = unit.high = unit.notch = 0.0f;
}

void PlateReverb::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= numSettings || ! std::isfinite (value))
        return;

    settings[(std::size_t) index].store (storedForm (index, value), std::memory_order_relaxed);

    // The tank lines belong to the audio thread; it re-dimensions them at the
    // start of its next block when it sees a new request.
    if (index == size)
        sizeRequests.request();
}

float PlateReverb::getParameter (int index) const noexcept
{
    if (index < 0 || index >= numSettings)
        return 0.0f;
    return settings[(std::size_t) index].load (std::memory_order_relaxed);
}

int PlateReverb::getLineLength (LineId id) const noexcept
{
    switch (id)
    {
        case LineId::earlyReflections1: return er1.length;
        case LineId::earlyReflections2: return er2.length;
        case LineId::predelay: return predelayLine.length;
        case LineId::diffuser1: return diffuser[0].line.length;
        case LineId::diffuser2: return diffuser[1].line.length;
        case LineId::diffuser3: return diffuser[2].line.length;
        case LineId::diffuser4: return diffuser[3].line.length;
        case LineId::tankAllpass1: return tankAllpass[0].line.length;
        case LineId::tankDelay1: return tankDelay[0].length;
        case LineId::tankAllpass2: return tankAllpass[1].line.length;
        case LineId::tankDelay2: return tankDelay[1].length;
        case LineId::tankAllpass3: return tankAllpass[2].line.length;
        case LineId::tankDelay3: return tankDelay[2].length;
        case LineId::tankAllpass4: return tankAllpass[3].line.length;
        case LineId::tankDelay4: return tankDelay[3].length;
    }
    return 0;
}

bool PlateReverb::linesAreConsistent() const noexcept
{
    const auto fits = [] (const Line& line, const int* taps, int count) {
        if (line.length < 1 || line.length > maxLineLength)
            return false;
        if (line.position < 0 || line.position >= line.length)
            return false;
        for (int k = 0; k < count; ++k)
            if (taps[k] < 0 || taps[k] >= line.length)
                return false;
        return true;
    };

    bool ok = fits (er1, er1Taps, numErTaps) && fits (er2, er2Taps, numErTaps)
              && fits (tankDelay[0], delay1Taps, 3) && fits (tankAllpass[1].line, allpass2Taps, 2)
              && fits (tankDelay[1], delay2Taps, 2) && fits (tankDelay[2], delay3Taps, 3)
              && fits (tankAllpass[3].line, allpass4Taps, 2) && fits (tankDelay[3], delay4Taps, 2)
              && fits (tankAllpass[0].line, nullptr, 0) && fits (tankAllpass[2].line, nullptr, 0);
    for (const auto& d : diffuser)
        ok = ok && fits (d.line, nullptr, 0);

    return ok && fits (predelayLine, nullptr, 0);
}

//==============================================================================
void PlateReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    applyPendingSize();

    const float storedDamping = settings[damping].load (std::memory_order_relaxed);
    const float diffusion1 = settings[decayDiffusion1].load (std::memory_order_relaxed);
    const float inputBandwidth = settings[bandwidth].load (std::memory_order_relaxed);
    const float decaySetting = settings[decay].load (std::memory_order_relaxed);
    const float predelaySetting = settings[predelay].load (std::memory_order_relaxed);
    const float outputGain = settings[gain].load (std::memory_order_relaxed);
    const float wetSetting = settings[wet].load (std::memory_order_relaxed);
    const float tankShare = settings[balance].load (std::memory_order_relaxed);

    // Every smoothed value arrives at its target on the block's last sample.
    smoothWet.start (wetSetting, numSamples);
    smoothBandwidth.start (inputBandwidth * cutoffSpan + cutoffFloor, numSamples);
    smoothDamping.start (storedDamping * cutoffSpan + cutoffFloor, numSamples);
    smoothPredelay.start (predelaySetting * maxPredelayMs * sampleRate / 1000.0f, numSamples);
    smoothDecay.start (decaySetting * 0.7995f + 0.005f, numSamples);

    tankAllpass[0].coefficient = diffusion1;
    tankAllpass[2].coefficient = diffusion1;

    // Working copies of everything the loop updates as a float: the lines' and the
    // outputs' float stores could alias the members, and the compiler would then reload
    // every filter state from memory on each of its steps.
    LowPass* const filters[4] = { &inputFilter[0], &inputFilter[1], &dampingFilter[0], &dampingFilter[1] };
    FilterLanes coefficient, low, band, high, q;
    const auto loadCoefficients = [&] { for (int k = 0; k < 4; ++k) coefficient[k] = filters[k]->f; };
    loadCoefficients();
    for (int k = 0; k < 4; ++k)
    {
        low[k] = filters[k]->low;
        band[k] = filters[k]->band;
        high[k] = filters[k]->high;
        q[k] = filters[k]->q;
    }
    Smoothed wetValue = smoothWet, bandwidthValue = smoothBandwidth, dampingValue = smoothDamping;
    Smoothed predelayValue = smoothPredelay, decayValue = smoothDecay;
    float fedLeft = feedbackLeft, fedRight = feedbackRight;
    float diffusion2 = decayDiffusion2;
    float diffuserCoefficient[4];
    for (int k = 0; k < 4; ++k)
        diffuserCoefficient[k] = diffuser[k].coefficient;
    int counter = updateCounter;
    Cursor early1 (er1), early2 (er2), pre (predelayLine);
    Cursor diffusers[4] = { Cursor (diffuser[0].line), Cursor (diffuser[1].line), Cursor (diffuser[2].line),
                            Cursor (diffuser[3].line) };
    Cursor tankAllpasses[4] = { Cursor (tankAllpass[0].line), Cursor (tankAllpass[1].line),
                                Cursor (tankAllpass[2].line), Cursor (tankAllpass[3].line) };
    Cursor delays[4] = { Cursor (tankDelay[0]), Cursor (tankDelay[1]), Cursor (tankDelay[2]), Cursor (tankDelay[3]) };

    // The values that follow the smoothed ones, set once a sample while they move.
    float tankDecay = decayValue.value;
    const auto followSmoothed = [&] {
        // A length of 0 behaves like 1: one sample of delay.
        pre.length = predelayLine.fit (clampLength (predelayValue.value));
        tankDecay = decayValue.value;
        diffusion2 = std::min (std::max (tankDecay + 0.15f, 0.25f), 0.5f);
    };

    // Settled values stay exactly what they are, so a block in which none moves sets
    // what follows from them once; a cutoff the filters already have needs no sine.
    const auto loop = [&] (auto moving) {
        if constexpr (! decltype (moving)::value)
            followSmoothed();

        for (int i = 0; i < numSamples; ++i)
        {
            if constexpr (decltype (moving)::value)
            {
                const bool last = i == numSamples - 1;
                wetValue.advance (last);
                bandwidthValue.advance (last);
                dampingValue.advance (last);
                predelayValue.advance (last);
                decayValue.advance (last);
            }

            if (counter >= updatePeriod)
            {
                counter = 0;
                inputFilter[0].retune (bandwidthValue.value);
                inputFilter[1].retune (bandwidthValue.value);
                dampingFilter[0].retune (dampingValue.value);
                dampingFilter[1].retune (dampingValue.value);
                loadCoefficients();
            }
            ++counter;

            if constexpr (decltype (moving)::value)
                followSmoothed();

            const float xL = inL[i];
            const float xR = inR[i];

            // The damping filters take the tank delays' oldest samples, which this sample's
            // writes come after, so all four filters can run first.
            const FilterLanes x = { xL, xR, delays[0].oldest(), delays[2].oldest() };
            stepFilters (x, coefficient, q, low, band, high);
            const float l = low[0];
            const float m = low[1];

            // Early reflections: taps first, then the write.
            float erLeft = 0.0f;
            float erRight = 0.0f;
            for (int k = 0; k < numErTaps; ++k)
            {
                erLeft += early1.tap (er1Taps[k]) * erTapGains[k];
                erRight += early2.tap (er2Taps[k]) * erTapGains[k];
            }
            early1.delay (0.5f * l + 0.3f * m);
            early2.delay (0.3f * l + 0.5f * m);
            erLeft += 0.5f * (0.4f * l + 0.2f * m);
            erRight += 0.5f * (0.2f * l + 0.4f * m);

            // The predelay's length moves with its smoothed value; a position that
            // a shorter length has left outside the line starts over.
            if (pre.position >= pre.length)
                pre.position = 0;
            float p = pre.delay ((l + m) * 0.5f);

            for (int k = 0; k < 4; ++k)
                p = diffusers[k].allpass (diffuserCoefficient[k], p);

            // Each half takes the other's feedback from the previous sample.
            delays[0].delay (tankAllpasses[0].allpass (diffusion1, p + fedRight));
            const float endLeft = delays[1].delay (tankAllpasses[1].allpass (diffusion2, low[2]));

            delays[2].delay (tankAllpasses[2].allpass (diffusion1, p + fedLeft));
            const float endRight = delays[3].delay (tankAllpasses[3].allpass (diffusion2, low[3]));

            fedLeft = endLeft * tankDecay;
            fedRight = endRight * tankDecay;

            const float tankLeft = 0.6f * (delays[2].tap (delay3Taps[0]) + delays[2].tap (delay3Taps[1]) - tankAllpasses[3].tap (allpass4Taps[0]) + delays[3].tap (delay4Taps[0]) - delays[0].tap (delay1Taps[0]) - tankAllpasses[1].tap (allpass2Taps[0]) - delays[1].tap (delay2Taps[0]));
            const float tankRight = 0.6f * (delays[0].tap (delay1Taps[1]) + delays[0].tap (delay1Taps[2]) - tankAllpasses[1].tap (allpass2Taps[1]) + delays[1].tap (delay2Taps[1]) - delays[2].tap (delay3Taps[2]) - tankAllpasses[3].tap (allpass4Taps[1]) - delays[3].tap (delay4Taps[1]));

            const float revLeft = tankShare * tankLeft + (1.0f - tankShare) * erLeft;
            const float revRight = tankShare * tankRight + (1.0f - tankShare) * erRight;

            const float w = wetValue.value;
            outL[i] = ((revLeft - xL) * w + xL) * outputGain;
            outR[i] = ((revRight - xR) * w + xR) * outputGain;
        }
    };

    const bool settled = wetValue.isSettled() && bandwidthValue.isSettled() && dampingValue.isSettled()
                         && predelayValue.isSettled() && decayValue.isSettled();
    if (settled)
        loop (std::false_type {});
    else
        loop (std::true_type {});

    for (int k = 0; k < 4; ++k)
    {
        filters[k]->low = low[k];
        filters[k]->band = band[k];
        filters[k]->high = high[k];
        filters[k]->notch = low[k] + high[k];
    }
    smoothWet = wetValue;
    smoothBandwidth = bandwidthValue;
    smoothDamping = dampingValue;
    smoothPredelay = predelayValue;
    smoothDecay = decayValue;
    updateCounter = counter;
    early1.save (er1);
    early2.save (er2);
    pre.save (predelayLine);
    predelayLine.length = pre.length;
    for (int k = 0; k < 4; ++k)
    {
        diffusers[k].save (diffuser[k].line);
        tankAllpasses[k].save (tankAllpass[k].line);
        delays[k].save (tankDelay[k]);
    }
    feedbackLeft = fedLeft;
    feedbackRight = fedRight;
    decayDiffusion2 = diffusion2;
    tankAllpass[1].coefficient = diffusion2;
    tankAllpass[3].coefficient = diffusion2;
}
