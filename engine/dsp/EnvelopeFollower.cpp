/*
 * Tracks the level of a signal by moving an envelope toward each sample's magnitude, with one
 * coefficient for rising and another for falling. prepare derives both from times in milliseconds;
 * process steps the envelope once per sample, and processSilence covers a whole silent stretch in
 * one step on the same state.
 */
#include "engine/dsp/EnvelopeFollower.h"

#include <cmath>

namespace
{
constexpr double shortestTimeMs = 0.01;
// What is left of a step once the set time has passed.
constexpr double residueAfterTime = 0.01;

double coefficientFor (int sampleRate, double ms) noexcept
{
    // The per-sample factor whose power over the set time is the residue: 5 ms at 44100 is 220.5
    // samples, giving about 0.9793.
    return std::pow (residueAfterTime, 1.0 / (sampleRate * ms * 0.001));
}
} // namespace

EnvelopeFollower::EnvelopeFollower() noexcept
{
    prepare (44100, 5.0, 100.0);
}

void EnvelopeFollower::prepare (int newSampleRate, double attackMs, double releaseMs) noexcept
{
    // Written as a negated test so that NaN is replaced too, not just zero and negative times.
    if (! (attackMs > 0.0))
        attackMs = shortestTimeMs;
    if (! (releaseMs > 0.0))
        releaseMs = shortestTimeMs;

    sampleRate.store ((double) newSampleRate, std::memory_order_relaxed);
    attackTimeMs.store (attackMs, std::memory_order_relaxed);
    releaseTimeMs.store (releaseMs, std::memory_order_relaxed);
    attackCoefficient.store (coefficientFor (newSampleRate, attackMs), std::memory_order_relaxed);
    releaseCoefficient.store (coefficientFor (newSampleRate, releaseMs), std::memory_order_relaxed);
}

float EnvelopeFollower::process (double x) noexcept
{
    const double level = std::fabs (x);
    const double previous = envelope.load (std::memory_order_relaxed);
    const double coefficient = previous < level ? attackCoefficient.load (std::memory_order_relaxed)
                                                : releaseCoefficient.load (std::memory_order_relaxed);
    const double next = flushTiny (level + (previous - level) * coefficient);
    envelope.store (next, std::memory_order_relaxed);
    return (float) next;
}

float EnvelopeFollower::processSilence (int numSamples) noexcept
{
    const double previous = envelope.load (std::memory_order_relaxed);
    if (previous == 0.0 || numSamples <= 0)
        return (float) previous;

    // Silence never exceeds the envelope, so only the release applies, and n steps toward 0
    // multiply it by coefficient^n.
    const double coefficient = releaseCoefficient.load (std::memory_order_relaxed);
    // The power is kept for repeated blocks of one length; a changed release coefficient also
    // renews it.
    if (coefficient != silenceCoefficient || numSamples != silenceLength)
    {
        silenceCoefficient = coefficient;
        silenceLength = numSamples;
        silenceFactor = std::pow (coefficient, (double) numSamples);
    }
    const double next = flushTiny (previous * silenceFactor);
    envelope.store (next, std::memory_order_relaxed);
    return (float) next;
}
