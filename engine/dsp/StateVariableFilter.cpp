#include "engine/dsp/StateVariableFilter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

float limitFor (double sampleRate) noexcept
{
    const double nearNyquist = (sampleRate - 2.0) * 0.5;
    return (float) (nearNyquist < 22000.0 ? nearNyquist : 22000.0);
}
} // namespace

StateVariableFilter::StateVariableFilter() noexcept
    : cutoffRamp (0.01f, 44100.0, rampSeconds), resonanceRamp (0.01f, 44100.0, rampSeconds)
{
}

void StateVariableFilter::setMode (int newMode) noexcept
{
    mode.store (newMode < lowPass ? lowPass : (newMode > highPass ? highPass : newMode),
                std::memory_order_relaxed);
}

void StateVariableFilter::setCutoff (float hz) noexcept
{
    if (std::isnan (hz))
        return;

    const float limit = getCutoffLimit();
    cutoffRamp.setTarget (hz < 1.0f ? 1.0f : (hz < limit ? hz : limit));
}

void StateVariableFilter::setResonance (float resonance) noexcept
{
    if (std::isnan (resonance))
        return;

    resonanceRamp.setTarget (resonance < 0.0f ? 0.0f : (resonance < maxResonance ? resonance : maxResonance));
}

float StateVariableFilter::qForResonance (float resonance) noexcept
{
    // Guarded again here: Q feeds R = 1 / (2Q), and R must never reach 0.
    if (! (resonance > 0.0f))
        resonance = 0.0f;
    else if (resonance > maxResonance)
        resonance = maxResonance;
    return 1.0f / ((1.0f - resonance) * 2.0f);
}

void StateVariableFilter::prepare (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate || ! (newSampleRate > 2.0) || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    cutoffLimit.store (limitFor (sampleRate), std::memory_order_relaxed);
    applyRate();
}

void StateVariableFilter::reset() noexcept
{
    s1[0] = s1[1] = 0.0f;
    s2[0] = s2[1] = 0.0f;
    g = 1.0f;
    r = 1.0f;
    applyRate();
}

void StateVariableFilter::applyRate() noexcept
{
    const float limit = getCutoffLimit();

    // A target set for a higher rate may lie beyond the new limit.
    if (cutoffRamp.getTargetValue() > limit)
        cutoffRamp.setTarget (limit);

    cutoffRamp.reset (sampleRate, rampSeconds);
    resonanceRamp.reset (sampleRate, rampSeconds);

    const float target = cutoffRamp.getTargetValue();
    cutoff = target < 0.0f ? 0.0f : (target < limit ? target : limit);
    q = qForResonance (resonanceRamp.getTargetValue());
    updateCoefficients();
}

void StateVariableFilter::updateCoefficients() noexcept
{
    g = (float) std::tan (pi * (double) cutoff / sampleRate);
    r = 1.0f / (2.0f * q);
}

float StateVariableFilter::processSample (float x, int channel) noexcept
{
    if (channel == 0)
    {
        cutoffRamp.pickUpTarget();
        resonanceRamp.pickUpTarget();
        if (cutoffRamp.isSmoothing() || resonanceRamp.isSmoothing())
        {
            cutoff = cutoffRamp.getNextValue();
            q = qForResonance (resonanceRamp.getNextValue());
            updateCoefficients();
        }
    }

    const int c = channel == 0 ? 0 : 1;

    const float hp = (x - (2.0f * r + g) * s1[c] - s2[c]) / (1.0f + 2.0f * r * g + g * g);
    const float bp = g * hp + s1[c];
    s1[c] = g * hp + bp;
    const float lp = g * bp + s2[c];
    s2[c] = g * bp + lp;

    switch (mode.load (std::memory_order_relaxed))
    {
        case bandPass: return bp;
        case highPass: return hp;
        default: return lp;
    }
}

bool StateVariableFilter::isSettledAndEmpty() noexcept
{
    return cutoffRamp.isSettled() && resonanceRamp.isSettled()
           && s1[0] == 0.0f && s1[1] == 0.0f && s2[0] == 0.0f && s2[1] == 0.0f;
}
