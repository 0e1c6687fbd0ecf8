#include "engine/dsp/PlateReverb.h"

#include <algorithm>
#include <cmath>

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

void PlateReverb::LowPass::prepare (float baseRate) noexcept
{
    oversampledRate = 4.0f * baseRate;
    setCutoff (cutoff);
    low = band = high = notch = 0.0f;
}

float PlateReverb::LowPass::process (float x) noexcept
{
    // The tiny offset keeps the states out of the denormal range in silence.
    for (int k = 0; k < 3; ++k)
    {
        low = low + f * band + 1e-25f;
        band = band + f * (x - low - q * band);
    }
    low = low + f * band + 1e-25f;
    high = x - low - q * band;
    band = band + f * high;
    notch = low + high;
    return low;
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

    for (int i = 0; i < numSamples; ++i)
    {
        const bool last = i == numSamples - 1;
        smoothWet.advance (last);
        smoothBandwidth.advance (last);
        smoothDamping.advance (last);
        smoothPredelay.advance (last);
        smoothDecay.advance (last);

        if (updateCounter >= updatePeriod)
        {
            updateCounter = 0;
            inputFilter[0].setCutoff (smoothBandwidth.value);
            inputFilter[1].setCutoff (smoothBandwidth.value);
            dampingFilter[0].setCutoff (smoothDamping.value);
            dampingFilter[1].setCutoff (smoothDamping.value);
        }
        ++updateCounter;

        // A length of 0 behaves like 1: one sample of delay.
        predelayLine.length = predelayLine.fit (clampLength (smoothPredelay.value));

        const float tankDecay = smoothDecay.value;
        decayDiffusion2 = std::min (std::max (tankDecay + 0.15f, 0.25f), 0.5f);
        tankAllpass[1].coefficient = decayDiffusion2;
        tankAllpass[3].coefficient = decayDiffusion2;

        const float xL = inL[i];
        const float xR = inR[i];

        const float l = inputFilter[0].process (xL);
        const float m = inputFilter[1].process (xR);

        // Early reflections: taps first, then the write.
        float erLeft = 0.0f;
        float erRight = 0.0f;
        for (int k = 0; k < numErTaps; ++k)
        {
            erLeft += er1.tap (er1Taps[k]) * erTapGains[k];
            erRight += er2.tap (er2Taps[k]) * erTapGains[k];
        }
        er1.buffer[(std::size_t) er1.position] = 0.5f * l + 0.3f * m;
        er1.advance();
        er2.buffer[(std::size_t) er2.position] = 0.3f * l + 0.5f * m;
        er2.advance();
        erLeft += 0.5f * (0.4f * l + 0.2f * m);
        erRight += 0.5f * (0.2f * l + 0.4f * m);

        // The predelay's length moves with its smoothed value; a position that
        // a shorter length has left outside the line starts over.
        if (predelayLine.position >= predelayLine.length)
            predelayLine.position = 0;
        float p = delay (predelayLine, (l + m) * 0.5f);

        for (auto& d : diffuser)
            p = d.process (p);

        // Each half takes the other's feedback from the previous sample.
        float left = tankAllpass[0].process (p + feedbackRight);
        left = delay (tankDelay[0], left);
        left = dampingFilter[0].process (left);
        left = tankAllpass[1].process (left);
        const float endLeft = delay (tankDelay[1], left);

        float right = tankAllpass[2].process (p + feedbackLeft);
        right = delay (tankDelay[2], right);
        right = dampingFilter[1].process (right);
        right = tankAllpass[3].process (right);
        const float endRight = delay (tankDelay[3], right);

        feedbackLeft = endLeft * tankDecay;
        feedbackRight = endRight * tankDecay;

        const float tankLeft = 0.6f * (tankDelay[2].tap (delay3Taps[0]) + tankDelay[2].tap (delay3Taps[1]) - tankAllpass[3].line.tap (allpass4Taps[0]) + tankDelay[3].tap (delay4Taps[0]) - tankDelay[0].tap (delay1Taps[0]) - tankAllpass[1].line.tap (allpass2Taps[0]) - tankDelay[1].tap (delay2Taps[0]));
        const float tankRight = 0.6f * (tankDelay[0].tap (delay1Taps[1]) + tankDelay[0].tap (delay1Taps[2]) - tankAllpass[1].line.tap (allpass2Taps[1]) + tankDelay[1].tap (delay2Taps[1]) - tankDelay[2].tap (delay3Taps[2]) - tankAllpass[3].line.tap (allpass4Taps[1]) - tankDelay[3].tap (delay4Taps[1]));

        const float revLeft = tankShare * tankLeft + (1.0f - tankShare) * erLeft;
        const float revRight = tankShare * tankRight + (1.0f - tankShare) * erRight;

        const float w = smoothWet.value;
        outL[i] = ((revLeft - xL) * w + xL) * outputGain;
        outR[i] = ((revRight - xR) * w + xR) * outputGain;
    }
}
