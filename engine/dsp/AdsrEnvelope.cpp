/*
 * Steps envelopes through attack, decay, sustain and release with one recurrence, output = base +
 * output * coefficient. The setters turn lengths, ratios and the sustain level into those two
 * numbers per segment; process() and processSideBySide() then only multiply, add and test for the
 * end point. Other threads reach a running envelope through the atomic shape fields and one
 * pending request, which takeRequest() carries out before a step or block. Both stepping routes
 * must keep the same arithmetic and comparisons, or their outputs would drift apart.
 */
#include "engine/dsp/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Ratios at 0 would put the targets on the end points themselves, which a
// one-pole segment only approaches and never crosses.
constexpr float minimumRatio = 1.0e-9f;
} // namespace

AdsrEnvelope::AdsrEnvelope() noexcept
{
    // Going through the setters fills in coefficients and bases that match the default ratios,
    // which the fields' initial zeros do not. A length of 1 makes the attack cover 0 to 1 in about
    // one step.
    setAttackRate (1.0f);
    setDecayRate (1.0f);
    setReleaseRate (1.0f);
}

float AdsrEnvelope::coefficientFor (float lengthInSamples, float ratio) noexcept
{
    if (! (lengthInSamples > 0.0f))
        return 0.0f;
    // A full-scale segment starts 1 + ratio away from its target and ends ratio away, so the
    // coefficient raised to the length must equal ratio / (1 + ratio). For 100 samples and a ratio
    // of 0.01 that is exp(-ln(101) / 100), about 0.9549.
    return std::exp (-std::log ((1.0f + ratio) / ratio) / lengthInSamples);
}

void AdsrEnvelope::setAttackRate (float lengthInSamples) noexcept
{
    store (attackLength, lengthInSamples);
    store (attackCoefficient, coefficientFor (lengthInSamples, load (targetRatioA)));
    // Last, because the base is computed from the coefficient just stored.
    recomputeAttackBase();
}

// The length is that of a fall by a full 1.0; a higher sustain level is reached sooner. With
// length 100, ratio 0.0001 and sustain 0.5, the decay crosses its end on about step 93.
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

// Moves the end of the decay only. An envelope already sustaining holds its output and does not
// follow the new level.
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
    // The recurrence settles where output = base / (1 - coefficient), so this base puts the
    // attack's target at 1 + ratio. With ratio 0.01 and coefficient 0.9549 the base is about
    // 0.0456.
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
    // Succeeds only when nothing is pending, so a release cannot replace a waiting cut.
    // requestCut() stores unconditionally and does replace a waiting release.
    pendingRequest.compare_exchange_strong (expected, releaseRequest, std::memory_order_relaxed);
}

void AdsrEnvelope::requestCut() noexcept { pendingRequest.store (cutRequest, std::memory_order_relaxed); }

void AdsrEnvelope::takeRequest() noexcept
{
    // A plain load keeps the usual step without a request cheap. The exchange then fetches and
    // clears in one operation, so a request arriving in between is either taken now or left for
    // the next step.
    if (pendingRequest.load (std::memory_order_relaxed) != noRequest)
    {
        const int request = pendingRequest.exchange (noRequest, std::memory_order_relaxed);
        if (request == cutRequest)
            cutToIdle();
        else if (request == releaseRequest)
            enterRelease();
    }
}

AdsrEnvelope::Segment AdsrEnvelope::currentSegment() const noexcept
{
    switch (state.load (std::memory_order_relaxed))
    {
        case attack: return { load (attackBase), load (attackCoefficient), 1.0f, true, false };
        case decay: return { load (decayBase), load (decayCoefficient), load (sustainLevel), false, false };
        case release: return { load (releaseBase), load (releaseCoefficient), 0.0f, false, false };
        case sustain:
        case idle:
        // Base 0 and coefficient 1 would reproduce the output unchanged, and the resting flag
        // keeps the end test from firing.
        default: return { 0.0f, 1.0f, 0.0f, false, true };
    }
}

void AdsrEnvelope::endSegment (float end) noexcept
{
    output = end;
    const int s = state.load (std::memory_order_relaxed);
    setState (s == attack ? decay : s == decay ? sustain
                                               : idle);
}

namespace
{
// Two halves of four: wider vectors than the processor's would be compared lane by lane.
constexpr int halves = 2;
typedef float SideBySide __attribute__ ((vector_size (AdsrEnvelope::maxSideBySide / halves * sizeof (float))));
typedef int SideBySideMask __attribute__ ((vector_size (AdsrEnvelope::maxSideBySide / halves * sizeof (int))));
} // namespace

namespace
{
// The side-by-side lanes' segments as plain arrays, for the rare step that ends one.
struct SideBySideSegments
{
    float value[AdsrEnvelope::maxSideBySide] {}, base[AdsrEnvelope::maxSideBySide] {},
        coefficient[AdsrEnvelope::maxSideBySide] {}, end[AdsrEnvelope::maxSideBySide] {};
    int rising[AdsrEnvelope::maxSideBySide] {}, resting[AdsrEnvelope::maxSideBySide] {};
};
} // namespace

// Takes a void pointer because the struct is local to this source file. The lane's value is not
// touched; the caller sets it.
void AdsrEnvelope::loadSegmentInto (void* segmentsOut, int e) const noexcept
{
    auto& segments = *static_cast<SideBySideSegments*> (segmentsOut);
    const auto segment = currentSegment();
    segments.base[e] = segment.base;
    segments.coefficient[e] = segment.coefficient;
    segments.end[e] = segment.end;
    // -1 has all bits set, so the flags serve directly as bit masks in the vector code.
    segments.rising[e] = segment.rising ? -1 : 0;
    segments.resting[e] = segment.resting ? -1 : 0;
}

void AdsrEnvelope::processSideBySide (AdsrEnvelope* const* envelopes, int count, float (*out)[maxSideBySide],
                                      int numSamples) noexcept
{
    count = std::min (count, maxSideBySide);
    // Returns before any request is taken, so an empty block leaves it pending.
    if (numSamples <= 0 || count <= 0)
        return;

    // Lanes beyond count rest at 0.
    SideBySideSegments segments;
    for (int e = count; e < maxSideBySide; ++e)
        segments.resting[e] = -1;
    for (int e = 0; e < count; ++e)
    {
        // Must precede reading the output, since a cut sets it to 0.
        envelopes[e]->takeRequest();
        segments.value[e] = envelopes[e]->output;
        envelopes[e]->loadSegmentInto (&segments, e);
    }

    SideBySide value[halves], base[halves], coefficient[halves], end[halves];
    SideBySideMask rising[halves], resting[halves];
    const auto toVectors = [&] {
        std::memcpy (value, segments.value, sizeof (value));
        std::memcpy (base, segments.base, sizeof (base));
        std::memcpy (coefficient, segments.coefficient, sizeof (coefficient));
        std::memcpy (end, segments.end, sizeof (end));
        std::memcpy (rising, segments.rising, sizeof (rising));
        std::memcpy (resting, segments.resting, sizeof (resting));
    };
    toVectors();

    for (int n = 0; n < numSamples; ++n)
    {
        SideBySideMask crossed[halves];
        for (int h = 0; h < halves; ++h)
        {
            // Selections as bit masks: the instructions every x86-64 processor has would
            // otherwise pick lane by lane.
            const SideBySide stepped = base[h] + value[h] * coefficient[h];
            // Same inclusive comparisons as process(): a rising lane ends at or above its end
            // point, a falling one at or below it. Resting lanes never count as crossed.
            crossed[h] = ~resting[h] & ((rising[h] & (stepped >= end[h])) | (~rising[h] & (stepped <= end[h])));
            value[h] = (SideBySide) (((SideBySideMask) value[h] & resting[h]) | ((SideBySideMask) stepped & ~resting[h]));
        }

        std::uint64_t words[sizeof (crossed) / (sizeof (std::uint64_t))];
        std::memcpy (words, crossed, sizeof (crossed));
        std::uint64_t anyCrossed = 0;
        for (auto word : words)
            anyCrossed |= word;
        if (anyCrossed != 0)
        {
            int crossedLanes[maxSideBySide];
            std::memcpy (crossedLanes, crossed, sizeof (crossed));
            // Brings every lane's current value back into the arrays; without it, toVectors()
            // below would rewind the lanes that did not cross.
            std::memcpy (segments.value, value, sizeof (value));
            for (int e = 0; e < count; ++e)
                if (crossedLanes[e] != 0)
                {
                    // Advances the state first, because loadSegmentInto() picks the segment from
                    // it. This sample outputs the end point exactly, and the new segment, with its
                    // shape read at this moment, takes its first step on the next sample.
                    envelopes[e]->endSegment (segments.end[e]);
                    segments.value[e] = segments.end[e];
                    envelopes[e]->loadSegmentInto (&segments, e);
                }
            toVectors();
        }

        std::memcpy (out[n], value, sizeof (value));
    }

    std::memcpy (segments.value, value, sizeof (value));
    // States were already updated at each crossing, so only the outputs remain to be written back.
    for (int e = 0; e < count; ++e)
        envelopes[e]->output = segments.value[e];
}

float AdsrEnvelope::process() noexcept
{
    takeRequest();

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
            // Read once, so the test and the assignment use the same level even if another thread
            // changes it in between.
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
    // Without this test a finished envelope would stop reporting idle until it was stepped again.
    if (getState() != idle)
        setState (release);
}

void AdsrEnvelope::cutToIdle() noexcept
{
    setState (idle);
    // Needed because idle holds whatever output it finds.
    output = 0.0f;
}

void AdsrEnvelope::gate (bool on) noexcept
{
    if (on)
        enterAttack();
    else
        enterRelease();
}
