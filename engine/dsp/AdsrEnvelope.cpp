#include "engine/dsp/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ratios at 0 would put the targets on the end points themselves, which a
// one-pole segment only approaches and never crosses.
constexpr float minimumRatio = 1.0e-9f;
} // namespace

AdsrEnvelope::AdsrEnvelope() noexcept
{
    setAttackRate (1.0f);
    setDecayRate (1.0f);
    setReleaseRate (1.0f);
}

float AdsrEnvelope::coefficientFor (float lengthInSamples, float ratio) noexcept
{
    if (! (lengthInSamples > 0.0f))
        return 0.0f;
    return std::exp (-std::log ((1.0f + ratio) / ratio) / lengthInSamples);
}

void AdsrEnvelope::setAttackRate (float lengthInSamples) noexcept
{
    store (attackLength, lengthInSamples);
    store (attackCoefficient, coefficientFor (lengthInSamples, load (targetRatioA)));
    recomputeAttackBase();
}

void AdsrEnvelope::setDecayRate (float lengthInSamples) noexcept
{
    store (decayLength, lengthInSamples);
    store (decayCoefficient, coefficientFor (lengthInSamples, load (targetRatioDR)));
    recomputeDecayBase();
}

void AdsrEnvelope::setReleaseRate (float lengthInSamples) noexcept
{
    store (releaseLength, lengthInSamples);
    store (releaseCoefficient, coefficientFor (lengthInSamples, load (targetRatioDR)));
    recomputeReleaseBase();
}

void AdsrEnvelope::setSustainLevel (float level) noexcept
{
    store (sustainLevel, level);
    recomputeDecayBase();
}

void AdsrEnvelope::setTargetRatioA (float ratio) noexcept
{
    store (targetRatioA, std::max (ratio, minimumRatio));
    recomputeAttackBase();
}

void AdsrEnvelope::setTargetRatioDR (float ratio) noexcept
{
    store (targetRatioDR, std::max (ratio, minimumRatio));
    recomputeDecayBase();
    recomputeReleaseBase();
}

void AdsrEnvelope::recomputeAttackBase() noexcept
{
    store (attackBase, (1.0f + load (targetRatioA)) * (1.0f - load (attackCoefficient)));
}

void AdsrEnvelope::recomputeDecayBase() noexcept
{
    store (decayBase, (load (sustainLevel) - load (targetRatioDR)) * (1.0f - load (decayCoefficient)));
}

void AdsrEnvelope::recomputeReleaseBase() noexcept
{
    store (releaseBase, -load (targetRatioDR) * (1.0f - load (releaseCoefficient)));
}

void AdsrEnvelope::requestRelease() noexcept
{
    int expected = noRequest;
    pendingRequest.compare_exchange_strong (expected, releaseRequest, std::memory_order_relaxed);
}

void AdsrEnvelope::requestCut() noexcept { pendingRequest.store (cutRequest, std::memory_order_relaxed); }

float AdsrEnvelope::process() noexcept
{
    if (pendingRequest.load (std::memory_order_relaxed) != noRequest)
    {
        const int request = pendingRequest.exchange (noRequest, std::memory_order_relaxed);
        if (request == cutRequest)
            cutToIdle();
        else if (request == releaseRequest)
            enterRelease();
    }

    switch (state.load (std::memory_order_relaxed))
    {
        case attack:
            output = load (attackBase) + output * load (attackCoefficient);
            if (output >= 1.0f)
            {
                output = 1.0f;
                setState (decay);
            }
            break;

        case decay:
        {
            output = load (decayBase) + output * load (decayCoefficient);
            const float level = load (sustainLevel);
            if (output <= level)
            {
                output = level;
                setState (sustain);
            }
            break;
        }

        case release:
            output = load (releaseBase) + output * load (releaseCoefficient);
            if (output <= 0.0f)
            {
                output = 0.0f;
                setState (idle);
            }
            break;

        case sustain:
        case idle:
        default:
            break;
    }
    return output;
}

void AdsrEnvelope::setState (State newState) noexcept
{
    state.store (newState, std::memory_order_relaxed);
}

void AdsrEnvelope::enterAttack() noexcept
{
    setState (attack);
}

void AdsrEnvelope::enterRelease() noexcept
{
    if (getState() != idle)
        setState (release);
}

void AdsrEnvelope::cutToIdle() noexcept
{
    setState (idle);
    output = 0.0f;
}

void AdsrEnvelope::gate (bool on) noexcept
{
    if (on)
        enterAttack();
    else
        enterRelease();
}
