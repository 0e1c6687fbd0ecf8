#pragma once

#include <atomic>

#include "engine/dsp/LinearSmoother.h"

// The sine carrier of the ring modulator. The render chain does the actual
// modulation (it mixes carrier x input with the dry input by the depth); this
// class only produces one carrier sample per frame.
//
// setFrequency() may be called from any thread; everything else belongs to the
// audio thread, except prepare(), which runs while audio is stopped.
class RingModOscillator
{
public:
    RingModOscillator() noexcept;

    // Any thread. A changed frequency glides to its new value over 441 samples.
    // Non-finite values are ignored.
    void setFrequency (double hz) noexcept;

    // While audio is stopped. The carrier keeps its pitch across a change of
    // rate and starts again from phase 0.
    void prepare (double newSampleRate) noexcept;

    // Audio thread: the next carrier sample, -1..1.
    float getNextSample() noexcept;
    // Moves on as numSamples calls of getNextSample() would, without computing them. At
    // a steady frequency and level the phase moves in one step, which differs from the
    // sample-by-sample sum only by rounding (about 1e-16 of a cycle per sample).
    void skip (int numSamples) noexcept;

    double getFrequency() const noexcept { return frequency.load (std::memory_order_relaxed); }
    double getPhaseIncrement() const noexcept { return phaseIncrement; }
    double getPhase() const noexcept { return phase; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr int frequencyRampSteps = 441;

    double sampleRate = 44100.0;
    std::atomic<double> frequency { 1.0 };
    double phaseIncrement = 1.0;
    double phase = 0.0;
    LinearSmoother<float> level;
    LinearSmoother<float> frequencyRamp;
};
