#include "engine/dsp/RingModOscillator.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

RingModOscillator::RingModOscillator() noexcept
    : level (1.0f), frequencyRamp (0.01f)
{
    frequencyRamp.setRampLength (frequencyRampSteps);
    // The first ramp rises from almost nothing to the stored frequency, so the
    // very first preparation already yields an increment for the prepared rate.
    frequencyRamp.setTarget ((float) frequency.load (std::memory_order_relaxed));
}

void RingModOscillator::setFrequency (double hz) noexcept
{
    if (! std::isfinite (hz) || hz == frequency.load (std::memory_order_relaxed))
        return;

    frequency.store (hz, std::memory_order_relaxed);
    frequencyRamp.setTarget ((float) hz);
}

void RingModOscillator::prepare (double newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    setFrequency (frequency.load (std::memory_order_relaxed));
    level.setRampLength ((int) std::floor (0.05 * sampleRate));

    // The increment is otherwise only refreshed while the frequency glides, so
    // an unchanged frequency would keep the old rate's increment and play off
    // pitch. Derive it from the glide's present value for the new rate instead;
    // a pending new target is still picked up by the next sample.
    phaseIncrement = (double) frequencyRamp.getCurrentValue() * twoPi / sampleRate;
    phase = 0.0;
}

float RingModOscillator::getNextSample() noexcept
{
    frequencyRamp.pickUpTarget();
    if (frequencyRamp.isSmoothing())
        phaseIncrement = (double) frequencyRamp.getNextValue() * twoPi / sampleRate;

    const double value = std::sin (phase);

    phase += phaseIncrement;
    if (phase >= twoPi)
    {
        phase -= twoPi;
        if (phase >= twoPi) // only with increments beyond one cycle per sample
            phase = std::fmod (phase, twoPi);
    }
    else if (phase < 0.0)
    {
        phase = std::fmod (phase, twoPi) + twoPi;
        if (phase >= twoPi)
            phase = 0.0;
    }

    return (float) value * level.getNextValue();
}

void RingModOscillator::skip (int numSamples) noexcept
{
    frequencyRamp.pickUpTarget();
    if (frequencyRamp.isSmoothing() || ! level.isSettled() || ! (phaseIncrement >= 0.0 && phaseIncrement < twoPi))
    {
        for (int i = 0; i < numSamples; ++i)
            getNextSample();
        return;
    }

    phase = std::fmod (phase + phaseIncrement * numSamples, twoPi);
    if (! (phase >= 0.0 && phase < twoPi))
        phase = 0.0;
}
