#pragma once

#include <atomic>
#include <cmath>

// A linear ramp toward a target, advanced one step per sample on the audio thread.
//
// The target may be written from any thread (host automation, the editor, state
// loading). It is only published through an atomic; the audio thread notices a
// new target in getNextValue() and starts the ramp there, so the ramp's own
// bookkeeping is touched by one thread only and never tears.
template <typename T>
class LinearSmoother
{
public:
    explicit LinearSmoother (T initial = T (0), double initialSampleRate = 44100.0, double rampSeconds = 0.01) noexcept
        : requestedTarget (initial), current (initial), target (initial)
    {
        reset (initialSampleRate, rampSeconds);
    }

    // Any thread. The ramp toward it starts at the next getNextValue().
    void setTarget (T newTarget) noexcept { requestedTarget.store (newTarget, std::memory_order_relaxed); }

    // Not while the audio thread advances the smoother (construction, prepareToPlay).
    // Stores the rate, recomputes the ramp length and jumps to the target.
    void reset (double newSampleRate, double rampSeconds = 0.01) noexcept
    {
        sampleRate = newSampleRate;
        rampLength = (int) std::floor (rampSeconds * newSampleRate);
        jumpToTarget();
    }

    // Not while the audio thread advances the smoother. Keeps the value, changes the ramp.
    void setRampLength (int steps) noexcept { rampLength = steps > 0 ? steps : 0; }

    // Not while the audio thread advances the smoother.
    void setCurrentAndTarget (T value) noexcept
    {
        requestedTarget.store (value, std::memory_order_relaxed);
        jumpToTarget();
    }

    // Not while the audio thread advances the smoother.
    void jumpToTarget() noexcept
    {
        target = requestedTarget.load (std::memory_order_relaxed);
        current = target;
        countdown = 0;
        step = T (0);
    }

    // Audio thread.
    T getNextValue() noexcept
    {
        pickUpTarget();
        if (countdown <= 0)
            return target;

        --countdown;
        if (countdown == 0)
            current = target;
        else
            current += step;
        return current;
    }

    // Audio thread: the same as numSteps calls of getNextValue(), without the values.
    void skip (int numSteps) noexcept
    {
        pickUpTarget();
        if (countdown <= 0)
            return;
        if (numSteps >= countdown)
        {
            countdown = 0;
            current = target;
            return;
        }
        // Part of a ramp: the same additions, so the rest of it lands where it would have.
        for (int i = 0; i < numSteps; ++i)
            getNextValue();
    }

    // Audio thread: picks up a new target, then whether the value is changing.
    bool isSettled() noexcept
    {
        pickUpTarget();
        return countdown <= 0;
    }

    // Audio thread: starts a ramp toward a newly requested target without advancing.
    void pickUpTarget() noexcept
    {
        const T requested = requestedTarget.load (std::memory_order_relaxed);
        if (requested == target)
            return;

        target = requested;
        if (rampLength <= 0)
        {
            current = target;
            countdown = 0;
            return;
        }
        countdown = rampLength;
        step = (target - current) / (T) rampLength;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    T getCurrentValue() const noexcept { return countdown > 0 ? current : target; }
    T getTargetValue() const noexcept { return requestedTarget.load (std::memory_order_relaxed); }
    int getRampLength() const noexcept { return rampLength; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::atomic<T> requestedTarget;
    double sampleRate = 44100.0;
    T current;
    T target;
    T step = T (0);
    int countdown = 0;
    int rampLength = 0;
};
