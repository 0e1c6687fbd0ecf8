#pragma once

// The filter kernel behind NoiseFilterLanes, compiled once per instruction set: each
// NoiseFilterLanes*.cpp includes it with its own flags. Everything here has internal
// linkage and calls no shared inline function, so that no code built for AVX2 can be
// picked by the linker for a caller on a processor without it.
#include "NoiseFilterLanes.h"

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

void runNoisePartialLanes (vornik::NoiseFilterLanes& g, int numSamples) noexcept
{
    const DoubleLanes zero {}, one { 1.0, 1.0, 1.0, 1.0 };
    const IntLanes intOne { 1, 1, 1, 1 };

    for (int k = 0; k < vornik::NoiseFilterLanes::partials; ++k)
    {
        DoubleLanes phase, increment;
        FloatLanes gain;
        IntLanes length;
        std::memcpy (&phase, g.partialPhase[k], sizeof (phase));
        std::memcpy (&increment, g.partialIncrement[k], sizeof (increment));
        std::memcpy (&gain, g.partialGain[k], sizeof (gain));
        std::memcpy (&length, g.partialLength[k], sizeof (length));
        const DoubleLanes lengthAsDouble = __builtin_convertvector (length, DoubleLanes);
        const float* const* tables = g.partialTable[k];

        for (int n = 0; n < numSamples; ++n)
        {
            MaskLanes active;
            FloatLanes sum;
            std::memcpy (&active, g.active[n], sizeof (active));
            std::memcpy (&sum, g.sum[n], sizeof (sum));

            DoubleLanes stepped = phase + increment;
            stepped = stepped >= one ? stepped - one : stepped;
            const MaskLanes inside = (stepped >= zero) & (stepped < one);
            for (int lane = 0; lane < 4; ++lane)
                if (! inside[lane])
                    stepped[lane] = wrappedPhase (stepped[lane]);
            phase = active ? stepped : phase;

            const DoubleLanes x = lengthAsDouble * phase;
            IntLanes index = __builtin_convertvector (x, IntLanes);
            index = index >= length ? length - intOne : index;
            FloatLanes s0 {}, s1 {};
            for (int lane = 0; lane < 4; ++lane)
                if (const float* t = tables[lane])
                {
                    const int i = index[lane];
                    s0[lane] = t[i];
                    s1[lane] = i + 1 < length[lane] ? t[i + 1] : s0[lane];
                }
            const FloatLanes fraction = __builtin_convertvector (x - __builtin_convertvector (index, DoubleLanes), FloatLanes);
            const FloatLanes value = s0 + (s1 - s0) * fraction;
            const FloatLanes added = sum + value * gain;
            const IntLanes sounding = __builtin_convertvector (active, IntLanes);
            sum = sounding ? added : sum;
            std::memcpy (g.sum[n], &sum, sizeof (sum));
        }
        std::memcpy (g.partialPhase[k], &phase, sizeof (phase));
    }

    for (int n = 0; n < numSamples; ++n)
        for (int lane = 0; lane < 4; ++lane)
            g.input[n][lane] = (double) g.sum[n][lane];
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
        const FloatLanes out = gain * __builtin_convertvector (x, FloatLanes);
        const IntLanes sounding = __builtin_convertvector (active, IntLanes);
        const FloatLanes silent {};
        const FloatLanes result = sounding ? out : silent;
        std::memcpy (g.output[n], &result, sizeof (result));
    }

    highPass.store (g.highPassState);
    lowPass.store (g.lowPassState);
}
} // namespace
