#pragma once

#include <atomic>

#include "engine/dsp/WavetableLfo.h"

// Bit-depth and sample-rate reduction of a stereo buffer, in place.
//
// The depth is quantised to 2^bits - 1 steps over -1..1; the rate reduction
// holds each quantised frame for "hold" samples. An LFO can modulate the hold
// length; it steps once per held run, so its speed is in runs, not samples.
//
// All setters may be called from any thread while process() runs; prepare()
// only while audio is stopped.
class BitCrusher
{
public:
    BitCrusher();

    // 1..24 bits.
    void setBits (int newBits) noexcept;
    // x in 0..1: hold length = integer part of 49x + 1, limited to 1..50 samples.
    void setRate (float x) noexcept;
    // Hold length in samples, limited to 1..50.
    void setHold (float samples) noexcept;
    // Both LFOs take the rate (Hz).
    void setLfoRate (float hz) noexcept;
    // 0 leaves the hold length alone.
    void setHoldLfoDepth (float depth) noexcept;

    void prepare (double newSampleRate);

    // Audio thread. Both channels must hold numSamples samples.
    void process (float* left, float* right, int numSamples) noexcept;
    // Silence stays exact silence (zero quantises to zero at any depth); only a moving
    // hold LFO has to run for it.
    bool passesSilenceUnchanged() const noexcept { return holdLfoDepth.load (std::memory_order_relaxed) == 0.0f; }

    int getBits() const noexcept { return bits.load (std::memory_order_relaxed); }
    float getHold() const noexcept { return hold.load (std::memory_order_relaxed); }
    float getBitsLfoRate() const noexcept { return bitsLfoRate.load (std::memory_order_relaxed); }
    float getHoldLfoRate() const noexcept { return holdLfoRate.load (std::memory_order_relaxed); }
    float getHoldLfoDepth() const noexcept { return holdLfoDepth.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::atomic<int> bits { 16 };
    std::atomic<float> hold { 1.0f };
    std::atomic<float> bitsLfoRate { 1.0f };
    std::atomic<float> holdLfoRate { 1.0f };
    std::atomic<float> holdLfoDepth { 0.0f };

    // Audio thread only: the settings the running block uses.
    int currentBits = 16;
    float currentHold = 1.0f;
    double sampleRate = 44100.0;

    // The bits LFO runs at the common LFO rate but nothing gives it a depth, so
    // the bit depth itself is never modulated.
    WavetableLfo bitsLfo;
    WavetableLfo holdLfo;
};
