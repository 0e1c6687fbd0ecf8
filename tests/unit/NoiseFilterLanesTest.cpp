// The side-by-side filters of the noise voices give, lane for lane, exactly what each
// voice's own filters give, in every instruction set this processor can run.
#include <gtest/gtest.h>

#include "BiquadFilter.h"
#include "NoiseFilterLanes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace
{
// One implementation to test. available is asked first, because run may use instructions that this
// processor lacks.
struct KernelCase
{
    const char* name;
    std::function<bool()> available;
    void (*run) (vornik::NoiseFilterLanes&, int) noexcept;
};

// The baseline is tested even where a faster kernel would be chosen. The dispatched entry is the
// public function, so the choice itself is covered as well.
std::vector<KernelCase> kernelCases()
{
    return {
        { "baseline", [] { return true; }, vornik::detail::filterNoiseLanesBaseline },
        { "avx2", [] { return juce::String (vornik::noiseLanesInstructionSet()) == "avx2"; },
          vornik::detail::filterNoiseLanesAvx2 },
        { "dispatched", [] { return true; }, vornik::filterNoiseLanes },
    };
}

// Copies one scalar filter into one column of the group. The arrays are indexed by coefficient
// first and lane second, so the same coefficient of all four voices lies side by side, and the
// order a0, a1, a2, b1, b2 must stay as it is.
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
    for (const auto& kernel : kernelCases())
    {
        if (! kernel.available())
            continue;
        SCOPED_TRACE (kernel.name);

        std::vector<BiquadFilter> highPasses (lanesUsed), lowPasses (lanesUsed);
        auto group = std::make_unique<vornik::NoiseFilterLanes>();
        *group = {};
        for (int lane = 0; lane < lanesUsed; ++lane)
        {
            // Every lane gets its own cutoffs (3000, 4000 and 5000 Hz, and 20000, 18000 and 16000
            // Hz), so mixed-up lanes cannot pass. The frequency is set before prepare, which
            // leaves the filter without a glide.
            highPasses[(size_t) lane].setType (BiquadFilter::highPass);
            highPasses[(size_t) lane].setFrequency (3000.0 + 1000.0 * lane);
            highPasses[(size_t) lane].prepare (rate, 0.01);
            lowPasses[(size_t) lane].setType (BiquadFilter::lowPass);
            lowPasses[(size_t) lane].setFrequency (20000.0 - 2000.0 * lane);
            lowPasses[(size_t) lane].prepare (rate, 0.01);
        }

        juce::Random random (19);
        for (int chunk = 0; chunk < 6; ++chunk)
        {
            for (int lane = 0; lane < lanesUsed; ++lane)
            {
                // The group holds one set of coefficients for a whole chunk, so a filter may only
                // be loaded while its own are not changing.
                ASSERT_TRUE (highPasses[(size_t) lane].holdsSteady());
                ASSERT_TRUE (lowPasses[(size_t) lane].holdsSteady());
                loadLane (highPasses[(size_t) lane], group->highPass, group->highPassState, lane);
                loadLane (lowPasses[(size_t) lane], group->lowPass, group->lowPassState, lane);
            }
            // The short last chunk makes sure that a kernel keeps to the count it is given.
            const int numSamples = chunk == 5 ? 17 : vornik::NoiseFilterLanes::maxSamples;
            std::vector<float> expected ((size_t) (numSamples * lanesUsed), 0.0f);
            for (int n = 0; n < numSamples; ++n)
                for (int lane = 0; lane < lanesUsed; ++lane)
                {
                    // Some samples of some lanes are skipped, as inaudible samples of a voice are.
                    const bool active = random.nextInt (5) != 0;
                    // Input and gain are drawn and stored for skipped samples too, so the kernel
                    // sees real values there and has to ignore them.
                    const double x = random.nextDouble() * 2.0 - 1.0;
                    const float gain = random.nextFloat();
                    group->input[n][lane] = x;
                    group->gain[n][lane] = gain;
                    // -1 has all bits set, so it can serve directly as a mask that keeps or clears
                    // a lane's value.
                    group->active[n][lane] = active ? -1 : 0;
                    // A skipped sample advances neither scalar filter and leaves 0 in expected.
                    // The result is cast to float before the gain is applied; another order could
                    // round differently and break the exact comparison.
                    if (active)
                        expected[(size_t) (n * lanesUsed + lane)] = gain * (float) lowPasses[(size_t) lane].processSample (
                                                                               highPasses[(size_t) lane].processSample (x));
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
                // Equal outputs are not enough: the state must match too, or the voice's own
                // filters could not carry on from where the group stopped.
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
    // The 0.01 s given to prepare are 480 samples at 48000 Hz, so the glide must be over after
    // exactly this many calls.
    for (int n = 0; n < 480; ++n)
        filter.processSample (0.0);
    EXPECT_TRUE (filter.holdsSteady()) << "the glide is over";
}
