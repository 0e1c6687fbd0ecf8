#pragma once

// The two filters of up to four noise voices, run side by side: one voice per lane of a
// vector, in double precision like the voices' own filters, so the output is the same.
// The voices fill their lanes with everything before the filters (envelopes, noise,
// partials); a lane that is not active on a sample leaves its filters untouched and
// adds nothing, like a voice that skips an inaudible sample.
namespace vornik
{
struct NoiseFilterLanes
{
    static constexpr int lanes = 4;
    static constexpr int maxSamples = 64;

    // Coefficients a0, a1, a2, b1, b2 and the two state values, per lane.
    alignas (32) double highPass[5][lanes];
    alignas (32) double lowPass[5][lanes];
    alignas (32) double highPassState[2][lanes];
    alignas (32) double lowPassState[2][lanes];

    // Per sample and lane: the filters' input, the gain after them, whether the lane
    // sounds (all bits set) or skips the sample (0), and the result.
    alignas (32) double input[maxSamples][lanes];
    alignas (32) float gain[maxSamples][lanes];
    alignas (32) long long active[maxSamples][lanes];
    alignas (32) float output[maxSamples][lanes];
};

// Runs the filters over the first numSamples (at most maxSamples) samples: with AVX2 on
// a processor that has it, otherwise with the instructions every x86-64 processor has.
void filterNoiseLanes (NoiseFilterLanes& group, int numSamples) noexcept;

// Which of the two the processor gets ("avx2" or "baseline").
const char* noiseLanesInstructionSet() noexcept;

namespace detail
{
void filterNoiseLanesBaseline (NoiseFilterLanes& group, int numSamples) noexcept;
void filterNoiseLanesAvx2 (NoiseFilterLanes& group, int numSamples) noexcept;
} // namespace detail
} // namespace vornik
