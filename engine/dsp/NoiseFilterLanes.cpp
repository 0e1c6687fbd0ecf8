/*
 * Picks, once at start-up, between two builds of the noise lane kernels and sends each call to the
 * one the processor can run.
 */
#include "engine/dsp/NoiseFilterLanesKernel.h"

namespace vornik
{
namespace
{
#if VEMO_AVX2_KERNEL
bool processorHasAvx2() noexcept
{
    // Fills the processor data the next line reads, which may not be set yet during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

// Reads as false until this file's statics are initialised, so an earlier call gets the baseline.
const bool useAvx2 = processorHasAvx2();
#else
constexpr bool useAvx2 = false;
#endif
} // namespace

void detail::filterNoiseLanesBaseline (NoiseFilterLanes& group, int numSamples) noexcept { runNoiseFilterLanes (group, numSamples); }

void detail::addNoisePartialLanesBaseline (NoiseFilterLanes& group, int numSamples) noexcept
{
    runNoisePartialLanes (group, numSamples);
}

namespace
{
using LanesKernel = void (*) (NoiseFilterLanes&, int) noexcept;

// Without the AVX2 build its kernels are the baseline ones under their names.
void runKernelFor (LanesKernel avx2, LanesKernel baseline, NoiseFilterLanes& group, int numSamples) noexcept
{
    (useAvx2 ? avx2 : baseline) (group, numSamples);
}
} // namespace

void addNoisePartialLanes (NoiseFilterLanes& group, int numSamples) noexcept
{
    runKernelFor (detail::addNoisePartialLanesAvx2, detail::addNoisePartialLanesBaseline, group, numSamples);
}

// Reads the input that addNoisePartialLanes() writes, so it runs second on each block.
void filterNoiseLanes (NoiseFilterLanes& group, int numSamples) noexcept
{
    runKernelFor (detail::filterNoiseLanesAvx2, detail::filterNoiseLanesBaseline, group, numSamples);
}

const char* noiseLanesInstructionSet() noexcept { return useAvx2 ? "avx2" : "baseline"; }
} // namespace vornik
