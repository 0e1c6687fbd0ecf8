#pragma once

#include <atomic>

// Peak follower with separate attack and release times. A time is how long the
// envelope takes to cover 99 % of a step in its input level.
//
// Threading: prepare() may be called from any thread while the audio thread runs
// process(); the coefficients and settings are atomics, so the follower switches
// to the new times between two samples. getEnvelope() may be read from any thread.
class EnvelopeFollower
{
public:
    EnvelopeFollower() noexcept;

    // Any thread. Times of 0 ms or less become 0.01 ms, which is practically
    // instant at any sample rate.
    void prepare (int sampleRate, double attackMs, double releaseMs) noexcept;

    // Audio thread. Follows |x| for one sample and returns the new envelope.
    float process (double x) noexcept;
    // Audio thread. The same as numSamples steps of process (0.0), in one.
    float processSilence (int numSamples) noexcept;

    double getEnvelope() const noexcept { return envelope.load (std::memory_order_relaxed); }
    double getAttackCoefficient() const noexcept { return attackCoefficient.load (std::memory_order_relaxed); }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient.load (std::memory_order_relaxed); }
    double getAttackTimeMs() const noexcept { return attackTimeMs.load (std::memory_order_relaxed); }
    double getReleaseTimeMs() const noexcept { return releaseTimeMs.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    // Below this the envelope is 0: the meters are read outside the render's denormal
    // guard, and a release that is left to run settles on a denormal instead.
    static constexpr double smallestLevel = 1.0e-20;
    static double flushTiny (double v) noexcept { return v < smallestLevel ? 0.0 : v; }

    // Audio thread only: the release over the last silent length, which rarely changes.
    double silenceCoefficient = -1.0;
    int silenceLength = 0;
    double silenceFactor = 1.0;

    std::atomic<double> envelope { 0.0 };
    std::atomic<double> attackCoefficient { 0.0 };
    std::atomic<double> releaseCoefficient { 0.0 };
    std::atomic<double> attackTimeMs { 0.0 };
    std::atomic<double> releaseTimeMs { 0.0 };
    std::atomic<double> sampleRate { 44100.0 };
};
