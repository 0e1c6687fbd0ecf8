#pragma once

#include <array>
#include <atomic>

#include "engine/dsp/LinearSmoother.h"

// Sine LFO read from a 1024-point table, followed by a one-pole low-pass at
// 100 Hz that takes the corners off the table interpolation and softens rate
// jumps, and a depth that fades the LFO in when it is first used.
//
// Threading: setRate() may be called from any thread while the audio thread reads
// values; the rate and the phase increment are atomics. prepare() is for when the
// audio thread is not running (prepareToPlay). The value functions, the phase and
// the smoother state belong to the audio thread.
class WavetableLfo
{
public:
    static constexpr int tableSize = 1024;

    WavetableLfo() noexcept;

    // Not while the audio thread reads values.
    void prepare (double sampleRate) noexcept;

    // Any thread. Hz, at least 0.01; setting the current rate again does nothing.
    void setRate (float hz) noexcept;
    float getRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    // Table points per sample.
    float getPhaseIncrement() const noexcept { return phaseIncrement.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    // Audio thread. One step of the smoothed sine, -1..1, times the depth. Only the
    // sine exists, so every waveform number plays it.
    float getNextValue (int waveform = 0) noexcept;
    // Audio thread. numSamples values of getNextValue(), with the rate read once.
    void fillNextValues (float* values, int numSamples) noexcept;
    // Audio thread. One step of the smoothed sine mapped to 0..1; while the depth
    // fades in, the result fades in from the middle, 0.5.
    float getNextUnipolarValue() noexcept;

    // The last value returned.
    float getCurrentValue() const noexcept { return currentValue; }

    // Phase in table points. The next value wraps any phase into [0, 1024).
    float getPhase() const noexcept { return phase; }
    void setPhase (float newPhase) noexcept { phase = newPhase; }

    // Everything a run of fillNextValues() reads and writes once the depth has settled:
    // two LFOs with equal states give equal values and equal states after equal runs.
    struct RunState
    {
        float phase = 0.0f;
        double smoothedValue = 0.0;
        float currentValue = 0.0f;
        float phaseIncrement = 0.0f;
        double smoothingPole = 0.0;
        double smoothingGain = 1.0;
        float depth = 1.0f;

        bool operator== (const RunState& other) const noexcept;
    };

    // Audio thread. Whether the depth stays where it is, so that the RunState says all.
    bool hasSettledDepth() noexcept { return depth.isSettled(); }
    RunState getRunState() const noexcept;
    // Audio thread: takes over where a run of an LFO in the same state ended, or goes
    // back to where a run of this one started.
    void continueFrom (const RunState& state) noexcept;

private:
    float readTable (float& phaseInOut) noexcept;
    static float wrapIntoTable (float p) noexcept;

    double smoothingPole = 0.0;
    double smoothingGain = 1.0;
    double smoothingCutoff = 0.0;
    double smoothedValue = 0.0;
    float phase = 0.0f;
    float currentValue = 0.0f;
    std::atomic<float> rate { 0.0f };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<float> phaseIncrement { 0.0f };
    LinearSmoother<float> depth;
    // One table for every LFO in the process, built at first use and only read after.
    using SineTable = std::array<float, tableSize + 1>;
    static const SineTable& sharedSineTable() noexcept;
    const SineTable& sineTable;
};
