// Built with -mavx2 where the build enables the AVX2 kernel; called only on processors
// that have it. Elsewhere it is the baseline kernel under this name.
#include "engine/dsp/NoiseFilterLanesKernel.h"

namespace vornik
{
void detail::filterNoiseLanesAvx2 (NoiseFilterLanes& group, int numSamples) noexcept { runNoiseFilterLanes (group, numSamples); }
void detail::addNoisePartialLanesAvx2 (NoiseFilterLanes& group, int numSamples) noexcept { runNoisePartialLanes (group, numSamples); }
} // namespace vornik
