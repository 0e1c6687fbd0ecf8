#pragma once

#include "BenchTiming.h"

// The cases a round-robin run times, at 48 kHz in blocks of 128 on one core: every
// render scenario, the plate reverb alone, the framework synthesiser's own voice loop
// (the floor no voice render can go under), and the construction time and memory of
// one instance.
namespace RealtimeCases
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

BenchTiming::Cases all();
} // namespace RealtimeCases
