#pragma once

#include <atomic>

#include "engine/dsp/LinearSmoother.h"

// Stereo state-variable filter (topology-preserving transform) with ramped
// cutoff and resonance.
//
// setMode(), setCutoff() and setResonance() may be called from any thread.
// processSample() belongs to the audio thread; prepare(), reset() and
// updateCoefficients() run while audio is stopped.
class StateVariableFilter
{
public:
    enum Mode : int
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2
    };

    StateVariableFilter() noexcept;

    // 0 low-pass, 1 band-pass, 2 high-pass; other values are limited to that range.
    void setMode (int newMode) noexcept;
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    // Hz. Below 1 Hz becomes 1 Hz, above the cutoff limit becomes the limit.
    // NaN is ignored.
    void setCutoff (float hz) noexcept;

    // 0..1. Resonance 1 would remove all damping; it is held just below that
    // (maxResonance) so the filter always stays stable. NaN is ignored.
    void setResonance (float r) noexcept;

    // Nothing happens when the rate is unchanged, so running ramps carry on.
    void prepare (double newSampleRate) noexcept;

    // Clears the state and jumps the ramps to their targets at the stored rate.
    void reset() noexcept;

    // g and R from the cutoff and Q in use.
    void updateCoefficients() noexcept;

    // Audio thread. Channel 0 advances the ramps; channel 1 uses the same
    // sample's coefficients, so call channel 0 first.
    float processSample (float x, int channel) noexcept;

    // Audio thread. The filter with its coefficients held, for a block in which no ramp
    // moves: steps exactly as processSample does. take() picks up new targets first and
    // says whether the ramps hold still; put() returns the state afterwards.
    struct Steady
    {
        float g, feedback, denominator;
        int mode;
        float s1[2], s2[2];

        float step (float x, int c) noexcept { return tptStep (x, g, feedback, denominator, mode, s1[c], s2[c]); }
    };
    bool takeSteady (Steady& steady) noexcept;
    void putSteady (const Steady& steady) noexcept;

    // Audio thread. True when silence in gives exact silence out and leaves everything
    // as it is: the state is zero and no ramp moves (a new target is picked up first).
    bool isSettledAndEmpty() noexcept;

    float getCutoffLimit() const noexcept { return cutoffLimit.load (std::memory_order_relaxed); }
    float getCutoff() const noexcept { return cutoff; }
    float getCutoffTarget() const noexcept { return cutoffRamp.getTargetValue(); }
    float getResonanceTarget() const noexcept { return resonanceRamp.getTargetValue(); }
    bool isRamping() const noexcept { return cutoffRamp.isSmoothing() || resonanceRamp.isSmoothing(); }
    float getQ() const noexcept { return q; }
    float getG() const noexcept { return g; }
    float getR() const noexcept { return r; }
    double getSampleRate() const noexcept { return sampleRate; }

    // Keeps the damping R = 1 - resonance at 0.01 or more.
    static constexpr float maxResonance = 0.99f;
    static constexpr double rampSeconds = 0.01;

private:
    // One sample of one channel; feedback = 2R + g, denominator = 1 + 2Rg + g^2.
    static float tptStep (float x, float g, float feedback, float denominator, int mode, float& s1, float& s2) noexcept
    {
        const float hp = (x - feedback * s1 - s2) / denominator;
        const float bp = g * hp + s1;
        s1 = g * hp + bp;
        const float lp = g * bp + s2;
        s2 = g * bp + lp;
        return mode == bandPass ? bp : mode == highPass ? hp
                                                        : lp;
    }

    static float qForResonance (float resonance) noexcept;
    void applyRate() noexcept;

    std::atomic<int> mode { lowPass };
    float cutoff = 1000.0f;
    float q = 0.5f;
    double sampleRate = 44100.0;
    float g = 1.0f;
    float r = 1.0f;
    float s1[2] = { 0.0f, 0.0f };
    float s2[2] = { 0.0f, 0.0f };
    LinearSmoother<float> cutoffRamp;
    LinearSmoother<float> resonanceRamp;
    std::atomic<float> cutoffLimit { 22000.0f };
};
