#pragma once

// The filter kernel behind NoiseFilterLanes, compiled once per instruction set: each
// NoiseFilterLanes*.cpp includes it with its own flags. Everything here has internal
// linkage and calls no shared inline function, so that no code built for AVX2 can be
// picked by the linker for a caller on a processor without it. The vectors are the
// compiler's own vector types: the same source becomes SSE2 or AVX2 code with the flags
// of the file that includes it. The framework's SIMD register class would need its DSP
// module, and its inline members, compiled with two sets of flags, are the very
// functions the linker may merge across the two builds.
#include "engine/dsp/NoiseFilterLanes.h"

#include <cstring>

namespace
{
typedef double DoubleLanes __attribute__ ((vector_size (32)));
typedef float FloatLanes __attribute__ ((vector_size (16)));
typedef long long MaskLanes __attribute__ ((vector_size (32)));
typedef int IntLanes __attribute__ ((vector_size (16)));

struct LaneBiquad
{
    DoubleLanes a0, a1, a2, b1, b2, z1, z2;

    LaneBiquad (const double (&c)[5][4], const double (&state)[2][4]) noexcept
    {
        std::memcpy (&a0, c[0], sizeof (a0));
        std::memcpy (&a1, c[1], sizeof (a1));
        std::memcpy (&a2, c[2], sizeof (a2));
        std::memcpy (&b1, c[3], sizeof (b1));
        std::memcpy (&b2, c[4], sizeof (b2));
        std::memcpy (&z1, state[0], sizeof (z1));
        std::memcpy (&z2, state[1], sizeof (z2));
    }

    void store (double (&state)[2][4]) const noexcept
    {
        std::memcpy (state[0], &z1, sizeof (z1));
        std::memcpy (state[1], &z2, sizeof (z2));
    }

    // The scalar filter's transposed direct form II, term for term and in its order;
    // lanes outside the mask keep their state. In place: a vector passed by value would
    // take a different calling convention in each build.
    void process (DoubleLanes& signal, const MaskLanes& active) noexcept
    {
        const DoubleLanes x = signal;
        const DoubleLanes y = a0 * x + z1;
        const DoubleLanes nextZ1 = a1 * x + z2 - b1 * y;
        const DoubleLanes nextZ2 = a2 * x - b2 * y;
        z1 = active ? nextZ1 : z1;
        z2 = active ? nextZ2 : z2;
        signal = y;
    }
};

// The oscillator's wrap of a phase into [0, 1), for the rare phase the step leaves outside.
double wrappedPhase (double p) noexcept
{
    if (p >= 0.0 && p < 1.0)
        return p;
    p -= __builtin_floor (p);
    if (! (p >= 0.0 && p < 1.0))
        p = 0.0;
    return p;
}

// What a lane without a table reads: one step of a zero sample that adds nothing.
const float silentSteps[2] = { 0.0f, 0.0f };

typedef float PairLanes __attribute__ ((vector_size (32)));

struct LanePartial
{
    DoubleLanes phase, increment, length;
    IntLanes lastIndex;
    FloatLanes gain;
    const float* steps[4];
};

// A phase in [0, 1) stepped by an increment in [0, 0.5] stays in [0, 1) with the one
// subtraction (from [1, 1.5) the subtraction of 1 is exact), so the wrap is never needed.
bool phasesStayInside (const LanePartial* p, int partials) noexcept
{
    for (int k = 0; k < partials; ++k)
        for (int lane = 0; lane < 4; ++lane)
            if (! (p[k].phase[lane] >= 0.0 && p[k].phase[lane] < 1.0 && p[k].increment[lane] >= 0.0
                   && p[k].increment[lane] <= 0.5))
                return false;
    return true;
}

template <bool mayLeave>
void stepNoisePartialLanes (vornik::NoiseFilterLanes& g, LanePartial* p, int numSamples) noexcept
{
    constexpr int partials = vornik::NoiseFilterLanes::partials;
    const DoubleLanes zero {}, one { 1.0, 1.0, 1.0, 1.0 };

    for (int n = 0; n < numSamples; ++n)
    {
        MaskLanes active;
        FloatLanes sum;
        std::memcpy (&active, g.active[n], sizeof (active));
        std::memcpy (&sum, g.sum[n], sizeof (sum));
        const IntLanes sounding = __builtin_convertvector(active, IntLanes);
        const FloatLanes noise = sum;

        // In the partials' order, as the voice adds them up alone.
        for (int k = 0; k < partials; ++k)
        {
            auto& partial = p[k];
            DoubleLanes stepped = partial.phase + partial.increment;
            stepped = stepped >= one ? stepped - one : stepped;
            if constexpr (mayLeave)
            {
                const MaskLanes outside = (stepped < zero) | (stepped >= one) | (stepped != stepped);
                if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0)
                    for (int lane = 0; lane < 4; ++lane)
                        stepped[lane] = wrappedPhase (stepped[lane]);
            }
            partial.phase = active ? stepped : partial.phase;

            const DoubleLanes x = partial.length * partial.phase;
            IntLanes index = __builtin_convertvector(x, IntLanes);
            index = index > partial.lastIndex ? partial.lastIndex : index;
            // One pair per lane: the sample and its step toward the next.
            double pairs[4];
            for (int lane = 0; lane < 4; ++lane)
                std::memcpy (&pairs[lane], partial.steps[lane] + 2 * index[lane], sizeof (double));
            DoubleLanes packed;
            std::memcpy (&packed, pairs, sizeof (packed));
            const PairLanes both = (PairLanes) packed;
            const FloatLanes s0 = __builtin_shufflevector (both, both, 0, 2, 4, 6);
            const FloatLanes step = __builtin_shufflevector (both, both, 1, 3, 5, 7);
            const FloatLanes fraction = __builtin_convertvector(x - __builtin_convertvector(index, DoubleLanes), FloatLanes);
            const FloatLanes value = s0 + step * fraction;
            sum = sum + value * partial.gain;
        }
        // A lane that skips the sample keeps what it had.
        sum = sounding ? sum : noise;

        std::memcpy (g.sum[n], &sum, sizeof (sum));
        const DoubleLanes input = __builtin_convertvector(sum, DoubleLanes);
        std::memcpy (g.input[n], &input, sizeof (input));
    }
}

void runNoisePartialLanes (vornik::NoiseFilterLanes& g, int numSamples) noexcept
{
    constexpr int partials = vornik::NoiseFilterLanes::partials;

    LanePartial p[partials];
    for (int k = 0; k < partials; ++k)
    {
        std::memcpy (&p[k].phase, g.partialPhase[k], sizeof (p[k].phase));
        std::memcpy (&p[k].increment, g.partialIncrement[k], sizeof (p[k].increment));
        std::memcpy (&p[k].gain, g.partialGain[k], sizeof (p[k].gain));
        IntLanes length {}; // every lane is set below; clang cannot see that through the lane writes
        for (int lane = 0; lane < 4; ++lane)
        {
            const bool hasTable = g.partialSteps[k][lane] != nullptr && g.partialLength[k][lane] > 0;
            p[k].steps[lane] = hasTable ? g.partialSteps[k][lane] : silentSteps;
            length[lane] = hasTable ? g.partialLength[k][lane] : 1;
        }
        p[k].lastIndex = length - IntLanes { 1, 1, 1, 1 };
        p[k].length = __builtin_convertvector(length, DoubleLanes);
    }

    if (phasesStayInside (p, partials))
        stepNoisePartialLanes<false> (g, p, numSamples);
    else
        stepNoisePartialLanes<true> (g, p, numSamples);

    for (int k = 0; k < partials; ++k)
        std::memcpy (g.partialPhase[k], &p[k].phase, sizeof (p[k].phase));
}

void runNoiseFilterLanes (vornik::NoiseFilterLanes& g, int numSamples) noexcept
{
    LaneBiquad highPass (g.highPass, g.highPassState);
    LaneBiquad lowPass (g.lowPass, g.lowPassState);

    for (int n = 0; n < numSamples; ++n)
    {
        DoubleLanes x;
        MaskLanes active;
        FloatLanes gain;
        std::memcpy (&x, g.input[n], sizeof (x));
        std::memcpy (&active, g.active[n], sizeof (active));
        std::memcpy (&gain, g.gain[n], sizeof (gain));

        highPass.process (x, active);
        lowPass.process (x, active);
        const FloatLanes out = gain * __builtin_convertvector(x, FloatLanes);
        const IntLanes sounding = __builtin_convertvector(active, IntLanes);
        const FloatLanes silent {};
        const FloatLanes result = sounding ? out : silent;
        std::memcpy (g.output[n], &result, sizeof (result));
    }

    highPass.store (g.highPassState);
    lowPass.store (g.lowPassState);
}
} // namespace
