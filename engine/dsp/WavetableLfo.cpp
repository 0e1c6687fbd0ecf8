#include "engine/dsp/WavetableLfo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr float tableLength = (float) WavetableLfo::tableSize;
constexpr float minimumRate = 0.01f;
constexpr double smoothingHz = 100.0;
// Until prepare() knows the sample rate the output smoother is nearly open.
constexpr double unpreparedCutoff = 0.45;
// The depth fades in over 10 ms.
constexpr double depthRampSeconds = 0.01;
constexpr float initialDepth = 0.01f;
} // namespace

const WavetableLfo::SineTable& WavetableLfo::sharedSineTable() noexcept
{
    static const SineTable table = [] {
        SineTable t {};
        for (int k = 0; k <= tableSize; ++k)
            t[(size_t) k] = (float) std::sin (twoPi * k / tableSize);
        return t;
    }();
    return table;
}

WavetableLfo::WavetableLfo() noexcept
    : depth (initialDepth, 44100.0, depthRampSeconds), sineTable (sharedSineTable())
{
    smoothingCutoff = unpreparedCutoff;
    smoothingPole = std::exp (-twoPi * unpreparedCutoff);
    smoothingGain = 1.0 - smoothingPole;

    // Starts the fade-in, so the first values of an LFO used before prepare()
    // rise from almost nothing instead of jumping in.
    depth.setTarget (1.0f);
    depth.pickUpTarget();

    setRate (1.0f);
}

void WavetableLfo::prepare (double newSampleRate) noexcept
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    phaseIncrement.store ((float) (getRate() * tableLength / newSampleRate), std::memory_order_relaxed);

    smoothingCutoff = smoothingHz / newSampleRate;
    smoothingPole = std::exp (-twoPi * smoothingCutoff);
    smoothingGain = 1.0 - smoothingPole;

    // A prepared LFO runs at full depth at once; the ramp length only matters for
    // later depth targets.
    depth.reset (newSampleRate, depthRampSeconds);
}

void WavetableLfo::setRate (float hz) noexcept
{
    if (hz == rate.load (std::memory_order_relaxed))
        return;

    const float newRate = std::max (minimumRate, hz);
    rate.store (newRate, std::memory_order_relaxed);
    phaseIncrement.store ((float) (newRate * tableLength / sampleRate.load (std::memory_order_relaxed)),
                          std::memory_order_relaxed);
}

float WavetableLfo::wrapIntoTable (float p) noexcept
{
    // Any ordinary rate needs one subtraction at most.
    if (p >= tableLength)
        p -= tableLength;
    if (p >= 0.0f && p < tableLength)
        return p;

    // An increment above a whole table per sample (a rate above the sample rate),
    // or a phase set from outside.
    p = std::fmod (p, tableLength);
    if (p < 0.0f)
        p += tableLength;
    // Catches NaN and infinities, and a tiny negative phase that rounds up to 1024.
    if (! (p >= 0.0f && p < tableLength))
        p = 0.0f;
    return p;
}

float WavetableLfo::readTable (float& phaseInOut) noexcept
{
    const float p = wrapIntoTable (phaseInOut);
    const int i = (int) p; // 0..1023, so i + 1 is at most the closing point
    const float f = p - (float) i;
    phaseInOut = p + phaseIncrement.load (std::memory_order_relaxed);
    return (1.0f - f) * sineTable[(size_t) i] + f * sineTable[(size_t) i + 1];
}

float WavetableLfo::getNextValue (int /*waveform*/) noexcept
{
    const float raw = readTable (phase);
    smoothedValue = smoothingPole * smoothedValue + smoothingGain * raw;
    currentValue = (float) smoothedValue;
    return currentValue * depth.getNextValue();
}

void WavetableLfo::fillNextValues (float* values, int numSamples) noexcept
{
    const float increment = phaseIncrement.load (std::memory_order_relaxed);
    float p = phase;
    double smoothed = smoothedValue;
    float value = currentValue;
    for (int n = 0; n < numSamples; ++n)
    {
        p = wrapIntoTable (p);
        const int i = (int) p;
        const float f = p - (float) i;
        p += increment;
        const float raw = (1.0f - f) * sineTable[(size_t) i] + f * sineTable[(size_t) i + 1];
        smoothed = smoothingPole * smoothed + smoothingGain * raw;
        value = (float) smoothed;
        values[n] = value * depth.getNextValue();
    }
    phase = p;
    smoothedValue = smoothed;
    currentValue = value;
}

bool WavetableLfo::RunState::operator== (const RunState& other) const noexcept
{
    return phase == other.phase && smoothedValue == other.smoothedValue && currentValue == other.currentValue
           && phaseIncrement == other.phaseIncrement && smoothingPole == other.smoothingPole
           && smoothingGain == other.smoothingGain && depth == other.depth;
}

WavetableLfo::RunState WavetableLfo::getRunState() const noexcept
{
    return { phase, smoothedValue, currentValue, phaseIncrement.load (std::memory_order_relaxed),
             smoothingPole, smoothingGain, depth.getCurrentValue() };
}

void WavetableLfo::continueFrom (const RunState& state) noexcept
{
    phase = state.phase;
    smoothedValue = state.smoothedValue;
    currentValue = state.currentValue;
}

float WavetableLfo::getNextUnipolarValue() noexcept
{
    const float raw = readTable (phase);
    smoothedValue = smoothingPole * smoothedValue + smoothingGain * raw;
    const double h = (smoothedValue + 1.0) * 0.5;
    const double d = depth.getNextValue();
    currentValue = (float) (0.5 * (1.0 - d) + h * d);
    return currentValue;
}
