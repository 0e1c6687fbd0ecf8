#pragma once

#include <array>

#include "engine/dsp/WavetableLfo.h"

// Remembers the last run of fillNextValues() so that LFOs in the same state as the one
// that made it take its values and end state instead of stepping their own. Voices
// started together step their LFOs in lockstep; the result is the same, bit for bit,
// as each LFO stepping alone.
//
// Audio thread only; shared by the voices of one synthesiser, which render one after
// another.
class LfoRunCache
{
public:
    static constexpr int capacity = 128;

    // Steps lfo numSamples times (at most capacity) and returns its values, valid
    // until the next call.
    const float* run (WavetableLfo& lfo, int numSamples) noexcept
    {
        if (! lfo.hasSettledDepth())
        {
            remembered = false;
            lfo.fillNextValues (values.data(), numSamples);
            return values.data();
        }

        const auto start = lfo.getRunState();
        if (remembered && numSamples == runLength && start == runStart)
        {
            lfo.continueFrom (runEnd);
            return values.data();
        }

        lfo.fillNextValues (values.data(), numSamples);
        runStart = start;
        runEnd = lfo.getRunState();
        runLength = numSamples;
        remembered = true;
        return values.data();
    }

private:
    std::array<float, capacity> values {};
    WavetableLfo::RunState runStart;
    WavetableLfo::RunState runEnd;
    int runLength = 0;
    bool remembered = false;
};
