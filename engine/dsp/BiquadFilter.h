#pragma once

#include <atomic>

#include "engine/dsp/CrossThread.h"
#include "engine/dsp/LinearSmoother.h"

// Second-order low-pass or high-pass (bilinear-transformed, Q 0.707 by default,
// i.e. Butterworth) in transposed direct form II.
//
// Frequency changes glide: the normalised frequency and Q run through linear
// ramps and the coefficients are recomputed per sample only while a ramp moves.
//
// Threading: setFrequency() and setType() may be called from any thread while the
// audio thread filters; they only publish atomics that processSample() picks up.
// prepare() is for when the audio thread is not running. processSample(), reset()
// and updateCoefficients() belong to the audio thread.
class BiquadFilter
{
public:
    enum Type : int
    {
        lowPass = 0,
        highPass = 1
    };

    struct Coefficients
    {
        double a0, a1, a2, b1, b2;
    };

    BiquadFilter() noexcept;

    // Any thread. 0 low-pass, 1 high-pass (anything else filters as a high-pass).
    // The coefficients follow at the next processSample() (or reset/prepare).
    void setType (int newType) noexcept;
    // Any thread. Hz; below 1 Hz means 1 Hz, above the frequency limit the limit.
    void setFrequency (double hz) noexcept;

    // Not while the audio thread filters. Sets the frequency limit for the rate,
    // clears the state and jumps both ramps to the current settings; later changes
    // ramp over floor(rampSeconds * sampleRate) samples.
    void prepare (double sampleRate, double rampSeconds) noexcept;

    // Audio thread. Clears the filter state and recomputes the coefficients from
    // the current normalised frequency and Q.
    void reset() noexcept;

    // Audio thread. Coefficients from the normalised frequency and Q, which are
    // clamped to the usable range first.
    void updateCoefficients() noexcept;

    // Audio thread. One sample.
    double processSample (double x) noexcept;

    // Audio thread: true when processSample would keep the coefficients as they are (no
    // glide, no change waiting), so that a caller may run the recursion itself for a
    // while, from getState to setState. Changes asked for meanwhile wait for the next call.
    bool holdsSteady() noexcept;
    void getState (double& state1, double& state2) const noexcept
    {
        state1 = z1;
        state2 = z2;
    }
    void setState (double state1, double state2) noexcept
    {
        z1 = state1;
        z2 = state2;
    }

    int getType() const noexcept { return type.load (std::memory_order_relaxed); }
    double getFrequency() const noexcept { return frequency.load (std::memory_order_relaxed); }
    double getFrequencyLimit() const noexcept { return frequencyLimit.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    // The inputs of the last coefficient computation (cycles per sample, Q).
    double getNormalisedFrequency() const noexcept { return normalisedFrequency; }
    double getQ() const noexcept { return q; }
    bool isRamping() const noexcept { return frequencyRamp.isSmoothing() || qRamp.isSmoothing(); }
    Coefficients getCoefficients() const noexcept { return { a0, a1, a2, b1, b2 }; }

private:
    void setPassThrough() noexcept;

    std::atomic<int> type { lowPass };
    PendingFlag typeChanged;

    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    double normalisedFrequency = 0.4999;
    double q = 0.707;
    double z1 = 0.0, z2 = 0.0;

    std::atomic<double> frequency { 20000.0 };
    double qSetting = 0.707;
    LinearSmoother<double> frequencyRamp;
    LinearSmoother<double> qRamp;
    // Ramp values the coefficients were last computed from, so that a jump
    // (a ramp of zero steps) is not missed.
    double rampedFrequency = 0.4999;
    double rampedQ = 0.707;

    std::atomic<double> frequencyLimit { 22000.0 };
    std::atomic<double> sampleRate { 44100.0 };
};
