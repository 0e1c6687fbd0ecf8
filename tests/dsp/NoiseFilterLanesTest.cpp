// The side-by-side partials and filters of the noise voices give, lane for lane, exactly
// what each voice's own oscillators and filters give, in every instruction set this
// processor can run.
#include <gtest/gtest.h>

#include "engine/dsp/BandLimitedOscillator.h"
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/NoiseFilterLanes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Runs each kernel on one group of lanes and plays the same seeded random data through scalar
// BiquadFilter or BandLimitedOscillator objects, then compares the two with exact equality,
// without tolerance. Each kernel carries a check that is asked before it runs, so a build this
// processor cannot execute is skipped. The filter test works chunk by chunk, reloading the lanes
// from the scalar filters each time, while the partials test plays a single stretch. A separate
// test covers holdsSteady, which the filter test demands before it copies any coefficients.
struct KernelCase
{
    const char* name;
    std::function<bool()> available;
    void (*run) (vornik::NoiseFilterLanes&, int) noexcept;
};

using Kernel = void (*) (vornik::NoiseFilterLanes&, int) noexcept;

// Each build of a kernel this processor can run, and the one the dispatch picks.
std::vector<KernelCase> kernelCases (Kernel baseline, Kernel avx2, Kernel dispatched)
{
    // The avx2 build counts as available only while the dispatch itself reports "avx2"; run on a
    // processor without those instructions, it would stop the whole test program.
    return {
        { "baseline", [] { return true; }, baseline },
        { "avx2", [] { return juce::String (vornik::noiseLanesInstructionSet()) == "avx2"; }, avx2 },
        { "dispatched", [] { return true; }, dispatched },
    };
}

// Fills one column of the lane arrays: the row picks the coefficient or state value and the column
// picks the voice. The row order is a0, a1, a2, b1, b2, so b1 of lane 2 lands in
// coefficients[3][2].
void loadLane (const BiquadFilter& filter, double (&coefficients)[5][4], double (&state)[2][4], int lane)
{
    const auto c = filter.getCoefficients();
    const double values[5] = { c.a0, c.a1, c.a2, c.b1, c.b2 };
    for (int k = 0; k < 5; ++k)
        coefficients[k][lane] = values[k];
    filter.getState (state[0][lane], state[1][lane]);
}
} // namespace

TEST (NoiseFilterLanes, EveryLaneMatchesTheScalarFiltersExactly)
{
    constexpr double rate = 48000.0;
    constexpr int lanesUsed = 3; // the fourth lane stays empty, as in a group of three voices
    for (const auto& kernel : kernelCases (vornik::detail::filterNoiseLanesBaseline, vornik::detail::filterNoiseLanesAvx2,
                                           vornik::filterNoiseLanes))
    {
        if (! kernel.available())
            continue;
        SCOPED_TRACE (kernel.name);

        std::vector<BiquadFilter> highPasses (lanesUsed), lowPasses (lanesUsed);
        // No loop below writes lane 3, so it keeps what this reset gives it, and its output is
        // still expected to be exactly zero.
        auto group = std::make_unique<vornik::NoiseFilterLanes>();
        *group = {};
        for (int lane = 0; lane < lanesUsed; ++lane)
        {
            highPasses[(size_t) lane].setType (BiquadFilter::highPass);
            // Every lane gets its own cutoffs, high-pass 3000, 4000 and 5000 Hz against low-pass
            // 20000, 18000 and 16000 Hz, so a kernel that mixed up lanes would not match.
            highPasses[(size_t) lane].setFrequency (3000.0 + 1000.0 * lane);
            highPasses[(size_t) lane].prepare (rate, 0.01);
            lowPasses[(size_t) lane].setType (BiquadFilter::lowPass);
            lowPasses[(size_t) lane].setFrequency (20000.0 - 2000.0 * lane);
            lowPasses[(size_t) lane].prepare (rate, 0.01);
        }

        // Seeded inside the kernel loop, so every kernel meets the same samples, gains and skips.
        juce::Random random (19);
        for (int chunk = 0; chunk < 6; ++chunk)
        {
            for (int lane = 0; lane < lanesUsed; ++lane)
            {
                // The group holds one set of coefficients per lane for the whole chunk, so a
                // filter still gliding, whose coefficients change from sample to sample, could not
                // be matched.
                ASSERT_TRUE (highPasses[(size_t) lane].holdsSteady());
                ASSERT_TRUE (lowPasses[(size_t) lane].holdsSteady());
                loadLane (highPasses[(size_t) lane], group->highPass, group->highPassState, lane);
                loadLane (lowPasses[(size_t) lane], group->lowPass, group->lowPassState, lane);
            }
            // The last chunk has an odd length, 17, which does not divide evenly into vectors of
            // two or four samples.
            const int numSamples = chunk == 5 ? 17 : vornik::NoiseFilterLanes::maxSamples;
            std::vector<float> expected ((size_t) (numSamples * lanesUsed), 0.0f);
            for (int n = 0; n < numSamples; ++n)
                for (int lane = 0; lane < lanesUsed; ++lane)
                {
                    // Some samples of some lanes are skipped, as inaudible samples of a voice are.
                    const bool active = random.nextInt (5) != 0;
                    const double x = random.nextDouble() * 2.0 - 1.0;
                    const float gain = random.nextFloat();
                    group->input[n][lane] = x;
                    group->gain[n][lane] = gain;
                    // The mask is -1, all bits set, for a sample to play and 0 for one to skip. A
                    // skipped sample leaves the scalar filters untouched and its expected output
                    // at 0, so the kernel must hold that lane's state still as well.
                    group->active[n][lane] = active ? -1 : 0;
                    // High-pass first, then low-pass, both in double; the result is narrowed to
                    // float before the gain is applied. Rounding at another point could change the
                    // last bit and fail the exact comparison.
                    if (active)
                        expected[(size_t) (n * lanesUsed + lane)] = gain * (float) lowPasses[(size_t) lane].processSample (highPasses[(size_t) lane].processSample (x));
                }

            kernel.run (*group, numSamples);

            for (int n = 0; n < numSamples; ++n)
            {
                for (int lane = 0; lane < lanesUsed; ++lane)
                    ASSERT_EQ (group->output[n][lane], expected[(size_t) (n * lanesUsed + lane)]) << "sample " << n << " lane " << lane;
                EXPECT_EQ (group->output[n][3], 0.0f) << "the empty lane adds nothing";
            }
            for (int lane = 0; lane < lanesUsed; ++lane)
            {
                // The state needs its own check: the next chunk reloads it from the scalar
                // filters, so a wrong value left by the kernel would never show in later output.
                double z1 = 0.0, z2 = 0.0;
                highPasses[(size_t) lane].getState (z1, z2);
                EXPECT_EQ (group->highPassState[0][lane], z1);
                EXPECT_EQ (group->highPassState[1][lane], z2);
                lowPasses[(size_t) lane].getState (z1, z2);
                EXPECT_EQ (group->lowPassState[0][lane], z1);
                EXPECT_EQ (group->lowPassState[1][lane], z2);
            }
        }
    }
}

TEST (NoiseFilterLanes, AFilterGlidingToANewFrequencyDoesNotHoldSteady)
{
    BiquadFilter filter;
    filter.setType (BiquadFilter::lowPass);
    filter.setFrequency (10000.0);
    filter.prepare (48000.0, 0.01);
    EXPECT_TRUE (filter.holdsSteady());
    filter.setFrequency (2000.0);
    EXPECT_FALSE (filter.holdsSteady());
    // The glide advances with processed samples, silent ones included: 0.01 s at 48000 Hz is 480
    // samples.
    for (int n = 0; n < 480; ++n)
        filter.processSample (0.0);
    EXPECT_TRUE (filter.holdsSteady()) << "the glide is over";
}

// Three voices' partials (the fourth lane empty, one partial without tables) played in the
// lanes sum up exactly as each voice's own oscillators do, skipped samples included.
TEST (NoiseFilterLanes, PartialsInTheLanesMatchTheOscillatorsPlayedAlone)
{
    constexpr int lanesUsed = 3;
    constexpr int partials = vornik::NoiseFilterLanes::partials;
    std::array<double, BandLimitedOscillator::cycleLength> square {};
    for (int i = 0; i < BandLimitedOscillator::cycleLength; ++i)
        square[(size_t) i] = i < BandLimitedOscillator::cycleLength / 2 ? 1.0 : -1.0;
    BandLimitedOscillator tables;
    tables.buildFromCycle (square.data());

    for (const auto& kernel : kernelCases (vornik::detail::addNoisePartialLanesBaseline, vornik::detail::addNoisePartialLanesAvx2,
                                           vornik::addNoisePartialLanes))
    {
        if (! kernel.available())
            continue;
        SCOPED_TRACE (kernel.name);

        std::vector<std::unique_ptr<BandLimitedOscillator>> oscillators;
        auto group = std::make_unique<vornik::NoiseFilterLanes>();
        *group = {};
        juce::Random random (7);
        for (int lane = 0; lane < lanesUsed; ++lane)
            for (int k = 0; k < partials; ++k)
            {
                auto oscillator = std::make_unique<BandLimitedOscillator>();
                // Partial 4 of lane 1 is left without tables; its lane must still give what the
                // lone oscillator gives.
                if (! (lane == 1 && k == 4))
                    oscillator->shareTablesOf (tables);
                // The increment is in cycles per sample: lane 2, partial 3 runs at 325 + 120 + 600
                // = 1045 Hz, about 0.0218.
                oscillator->setIncrement ((325.0 + 40.0 * k + 300.0 * lane) / 48000.0);
                oscillator->setPhase (random.nextDouble());
                // Taken once increment and phase are set and before any sample is drawn, so lanes
                // and oscillators start from the same point.
                const auto stretch = oscillator->beginStretch();
                group->partialPhase[k][lane] = stretch.phase;
                group->partialIncrement[k][lane] = stretch.increment;
                group->partialSteps[k][lane] = stretch.steps;
                group->partialLength[k][lane] = stretch.length;
                group->partialGain[k][lane] = 0.5f + 0.1f * (float) k;
                oscillators.push_back (std::move (oscillator));
            }

        const int numSamples = vornik::NoiseFilterLanes::maxSamples;
        std::vector<float> expected ((size_t) (numSamples * lanesUsed), 0.0f);
        for (int n = 0; n < numSamples; ++n)
            for (int lane = 0; lane < lanesUsed; ++lane)
            {
                const bool active = random.nextInt (4) != 0;
                // The partials are added on top of a nonzero starting sum; a skipped sample keeps
                // that sum and advances no oscillator.
                float s = random.nextFloat() * 0.1f - 0.05f;
                group->sum[n][lane] = s;
                group->active[n][lane] = active ? -1 : 0;
                // Float addition depends on its order, so the partials are summed from k = 0
                // upwards and the kernel has to round the same way.
                if (active)
                    for (int k = 0; k < partials; ++k)
                        s += oscillators[(size_t) (lane * partials + k)]->getNextSample() * group->partialGain[k][lane];
                expected[(size_t) (n * lanesUsed + lane)] = s;
            }

        kernel.run (*group, numSamples);

        for (int n = 0; n < numSamples; ++n)
            for (int lane = 0; lane < lanesUsed; ++lane)
            {
                ASSERT_EQ (group->sum[n][lane], expected[(size_t) (n * lanesUsed + lane)]) << "sample " << n << " lane " << lane;
                // The kernel also leaves each sum, widened to double, in the array the filter
                // kernel reads, skipped samples included.
                ASSERT_EQ (group->input[n][lane], (double) expected[(size_t) (n * lanesUsed + lane)]);
            }
        for (int lane = 0; lane < lanesUsed; ++lane)
            for (int k = 0; k < partials; ++k)
                EXPECT_EQ (group->partialPhase[k][lane], oscillators[(size_t) (lane * partials + k)]->getPhase());
    }
}
