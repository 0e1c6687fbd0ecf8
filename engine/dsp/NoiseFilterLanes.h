#pragma once

// The six partials and the two filters of up to four noise voices, run side by side: one
// voice per lane of a vector, each step term for term as the voice computes it alone
// (phases and filters in double precision), so the output is the same. The voices fill
// their lanes with the envelopes and the noise; a lane that is not active on a sample
// leaves its partials and filters untouched and adds nothing, like a voice that skips
// an inaudible sample.
namespace vornik
{
struct NoiseFilterLanes
{
    static constexpr int lanes = 4;
    static constexpr int maxSamples = 64;
    static constexpr int partials = 6;

    // Per partial and lane: the phase in cycles, the increment, the table's interpolation
    // steps (BandLimitedOscillator::getTableSteps; null for no table: the partial plays
    // 0), the table's length and the partial's gain.
    alignas (32) double partialPhase[partials][lanes];
    alignas (32) double partialIncrement[partials][lanes];
    alignas (32) float partialGain[partials][lanes];
    const float* partialSteps[partials][lanes];
    int partialLength[partials][lanes];

    // Coefficients a0, a1, a2, b1, b2 and the two state values, per lane.
    alignas (32) double highPass[5][lanes];
    alignas (32) double lowPass[5][lanes];
    alignas (32) double highPassState[2][lanes];
    alignas (32) double lowPassState[2][lanes];

    // Per sample and lane: the noise, to which the partials are added; the filters' input,
    // the gain after them, whether the lane sounds (all bits set) or skips the sample (0),
    // and the result.
    alignas (32) float sum[maxSamples][lanes];
    alignas (32) double input[maxSamples][lanes];
    alignas (32) float gain[maxSamples][lanes];
    alignas (32) long long active[maxSamples][lanes];
    alignas (32) float output[maxSamples][lanes];
};

// Runs the filters over the first numSamples (at most maxSamples) samples: with AVX2 on
// a processor that has it, otherwise with the instructions every x86-64 processor has.
void filterNoiseLanes (NoiseFilterLanes& group, int numSamples) noexcept;
// Adds the partials to the noise and makes the filters' input from the sums, the same way.
void addNoisePartialLanes (NoiseFilterLanes& group, int numSamples) noexcept;

// Which of the two the processor gets ("avx2" or "baseline").
const char* noiseLanesInstructionSet() noexcept;

namespace detail
{
void filterNoiseLanesBaseline (NoiseFilterLanes& group, int numSamples) noexcept;
void filterNoiseLanesAvx2 (NoiseFilterLanes& group, int numSamples) noexcept;
void addNoisePartialLanesBaseline (NoiseFilterLanes& group, int numSamples) noexcept;
void addNoisePartialLanesAvx2 (NoiseFilterLanes& group, int numSamples) noexcept;
} // namespace detail
} // namespace vornik
