/*
 * Control side and audio side meet in two ramps: the setters limit a value and leave it as a ramp
 * target, and the audio thread picks it up at the next left sample or block. While a ramp moves,
 * each left sample turns the ramped cutoff and resonance into g and r, which both channels share;
 * each channel keeps its own s1 and s2. A block without ramp movement can run on a Steady copy
 * instead, taken before it and put back after it.
 */
#include "engine/dsp/StateVariableFilter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

float limitFor (double sampleRate) noexcept
{
    // One hertz below half the rate, so the tangent in updateCoefficients() stays finite: 32000 Hz
    // gives 15999, while 44100 Hz gives 22049 and is held to 22000.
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
    // Resonance 0 gives Q 0.5 (R = 1), and 0.99 gives about 50 (R = 0.01).
    return 1.0f / ((1.0f - resonance) * 2.0f);
}

void StateVariableFilter::prepare (double newSampleRate) noexcept
{
    // The negated comparison also rejects NaN, and a rate above 2 keeps the cutoff limit positive.
    if (newSampleRate == sampleRate || ! (newSampleRate > 2.0) || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    // Stored before applyRate(), which reads the limit back to pull in the cutoff target.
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

    // Any channel other than 0 shares the second state pair.
    const int c = channel == 0 ? 0 : 1;
    return tptStep (x, g, 2.0f * r + g, 1.0f + 2.0f * r * g + g * g, mode.load (std::memory_order_relaxed), s1[c], s2[c]);
}

// On false, steady is left unwritten, though new targets have been picked up. The mode is read
// once, so a change during the block waits for the next take.
bool StateVariableFilter::takeSteady (Steady& steady) noexcept
{
    cutoffRamp.pickUpTarget();
    resonanceRamp.pickUpTarget();
    if (cutoffRamp.isSmoothing() || resonanceRamp.isSmoothing())
        return false;

    const int m = mode.load (std::memory_order_relaxed);
    // The same float expressions processSample evaluates on every sample.
    steady = { g, 2.0f * r + g, 1.0f + 2.0f * r * g + g * g, m, { s1[0], s1[1] }, { s2[0], s2[1] } };
    return true;
}

// Only the state returns, since the coefficients were held. It overwrites whatever processSample()
// stored since the take.
void StateVariableFilter::putSteady (const Steady& steady) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        s1[c] = steady.s1[c];
        s2[c] = steady.s2[c];
    }
}

bool StateVariableFilter::isSettledAndEmpty() noexcept
{
    // Compares with exact zero, so a tail still fading, however faint, counts as not empty.
    return cutoffRamp.isSettled() && resonanceRamp.isSettled()
           && s1[0] == 0.0f && s1[1] == 0.0f && s2[0] == 0.0f && s2[1] == 0.0f;
}
