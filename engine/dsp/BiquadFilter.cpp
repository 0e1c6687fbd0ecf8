/*
 * Filters one sample at a time with a two-pole low-pass or high-pass that can be retuned while it
 * runs. The setters publish a value plus a ramp target or a flag; processSample picks these up,
 * steps the ramps, recomputes the coefficients if an input moved, then runs the recursion on z1
 * and z2. prepare has to come first, as it sets the limit and rate setFrequency works with.
 */
#include "engine/dsp/BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double defaultSampleRate = 44100.0;
constexpr double defaultRampSeconds = 0.01;
// Where the ramps rest until the first prepare(): just below Nyquist.
constexpr double restingFrequency = 0.4999;
constexpr double butterworthQ = 0.707;
// Nothing is gained by tuning above the audible band, whatever the rate.
constexpr double maxLimitHz = 22000.0;
// Inside these bounds tan (pi * f) stays finite and above 0, so neither filter
// type degenerates.
constexpr double minNormalisedFrequency = 4.0e-8;
constexpr double maxNormalisedFrequency = 0.49999999;
constexpr double minQ = 0.1;
constexpr double maxQ = 10.0;
} // namespace

BiquadFilter::BiquadFilter() noexcept
    : frequencyRamp (restingFrequency, defaultSampleRate, defaultRampSeconds),
      qRamp (butterworthQ, defaultSampleRate, defaultRampSeconds)
{
}

void BiquadFilter::setType (int newType) noexcept
{
    // Stored before the flag is raised, so that a processSample which takes the flag also sees the
    // new type.
    type.store (newType, std::memory_order_relaxed);
    typeChanged.raise();
}

void BiquadFilter::setFrequency (double hz) noexcept
{
    const double f = hz < 1.0 ? 1.0 : std::min (hz, frequencyLimit.load (std::memory_order_relaxed));
    frequency.store (f, std::memory_order_relaxed);
    frequencyRamp.setTarget (f / sampleRate.load (std::memory_order_relaxed));
}

void BiquadFilter::setPassThrough() noexcept
{
    a0 = 1.0;
    a1 = a2 = b1 = b2 = 0.0;
}

void BiquadFilter::reset() noexcept
{
    setPassThrough();
    z1 = z2 = 0.0;
    updateCoefficients();
}

void BiquadFilter::prepare (double newSampleRate, double rampSeconds) noexcept
{
    // Keeps a few hertz of margin below Nyquist at low rates.
    const double limit = std::min (maxLimitHz, (newSampleRate - 4.0) * 0.5);
    frequencyLimit.store (limit, std::memory_order_relaxed);
    sampleRate.store (newSampleRate, std::memory_order_relaxed);

    reset();

    // A frequency set under a higher rate can exceed the new limit: 20000 Hz comes down to 11023
    // at a rate of 22050.
    const double f = std::clamp (frequency.load (std::memory_order_relaxed), 0.0, limit);
    frequency.store (f, std::memory_order_relaxed);

    frequencyRamp.reset (newSampleRate, rampSeconds);
    frequencyRamp.setCurrentAndTarget (f / newSampleRate);
    qRamp.reset (newSampleRate, rampSeconds);
    qRamp.setCurrentAndTarget (qSetting);

    normalisedFrequency = rampedFrequency = frequencyRamp.getCurrentValue();
    q = rampedQ = qRamp.getCurrentValue();
    // Cleared before the type is read again below, so a setType that comes later stays flagged.
    typeChanged.clear();
    updateCoefficients();
}

void BiquadFilter::updateCoefficients() noexcept
{
    normalisedFrequency = std::clamp (normalisedFrequency, minNormalisedFrequency, maxNormalisedFrequency);
    q = std::clamp (q, minQ, maxQ);

    // At a quarter of the sample rate k is 1; with Q 0.707 norm is about 0.293, so a low-pass gets
    // a0, a1, a2 = 0.293, 0.586, 0.293 and b1, b2 = 0, 0.172.
    const double k = std::tan (pi * normalisedFrequency);
    const double kk = k * k;
    const double norm = 1.0 / (1.0 + k / q + kk);

    if (type.load (std::memory_order_relaxed) == lowPass)
    {
        a0 = kk * norm;
        a1 = 2.0 * a0;
        a2 = a0;
    }
    else
    {
        a0 = norm;
        a1 = -2.0 * a0;
        a2 = a0;
    }
    b1 = 2.0 * (kk - 1.0) * norm;
    b2 = (1.0 - k / q + kk) * norm;
}

bool BiquadFilter::holdsSteady() noexcept
{
    frequencyRamp.pickUpTarget();
    qRamp.pickUpTarget();
    // The flag is only looked at, not taken, so the next processSample still acts on it.
    return ! typeChanged.isRaised() && ! frequencyRamp.isSmoothing() && ! qRamp.isSmoothing()
           && frequencyRamp.getCurrentValue() == rampedFrequency && qRamp.getCurrentValue() == rampedQ;
}

double BiquadFilter::processSample (double x) noexcept
{
    frequencyRamp.pickUpTarget();
    qRamp.pickUpTarget();

    const bool frequencyMoving = frequencyRamp.isSmoothing();
    const bool qMoving = qRamp.isSmoothing();
    // Taken even while a ramp moves: that branch recomputes anyway and reads the new type as it
    // does.
    const bool typeWasChanged = typeChanged.take();

    if (frequencyMoving || qMoving)
    {
        rampedFrequency = frequencyMoving ? frequencyRamp.getNextValue() : frequencyRamp.getCurrentValue();
        rampedQ = qMoving ? qRamp.getNextValue() : qRamp.getCurrentValue();
        normalisedFrequency = rampedFrequency;
        q = rampedQ;
        updateCoefficients();
    }
    else if (typeWasChanged
             || frequencyRamp.getCurrentValue() != rampedFrequency
             || qRamp.getCurrentValue() != rampedQ)
    {
        // The test above uses the unclamped ramp values; against normalisedFrequency, a value
        // outside the clamp would differ forever and force a recomputation on every sample.
        rampedFrequency = frequencyRamp.getCurrentValue();
        rampedQ = qRamp.getCurrentValue();
        normalisedFrequency = rampedFrequency;
        q = rampedQ;
        updateCoefficients();
    }

    const double y = a0 * x + z1;
    // Needs z2 as the previous sample left it, so it is updated before z2.
    z1 = a1 * x + z2 - b1 * y;
    z2 = a2 * x - b2 * y;
    return y;
}
