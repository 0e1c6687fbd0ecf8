#pragma once

#include <atomic>

// Attack/decay/sustain/release envelope built from one-pole segments.
//
// Each segment runs toward a target a little beyond its end point (above 1.0 for
// the attack, below the sustain level or 0 for decay and release) and stops when
// it crosses the end point, so the segment lengths are met exactly while the
// target ratio sets the curvature: a large ratio (100) gives nearly straight
// lines, a small one (0.01) gives exponential curves.
//
// Threading: process(), the gate operations and setOutput() belong to the audio
// thread. The shape setters may be called from any thread while the audio thread
// runs; every field they write is an atomic, so a reader sees either the old or
// the new value of each field and nothing tears.
class AdsrEnvelope
{
public:
    enum State : int
    {
        idle = 0,
        attack,
        decay,
        sustain,
        release
    };

    AdsrEnvelope() noexcept;

    //==========================================================================
    // Shape (any thread)

    // Segment lengths in samples. A length of 0 (or less) makes the segment end
    // on its first step.
    void setAttackRate (float lengthInSamples) noexcept;
    void setDecayRate (float lengthInSamples) noexcept;
    void setReleaseRate (float lengthInSamples) noexcept;
    void setSustainLevel (float level) noexcept;

    // These keep the existing coefficients and only move the segment targets; the
    // next setAttackRate / setDecayRate / setReleaseRate fits the coefficient to
    // the new ratio. Ratios below 1e-9 are raised to it so that every segment
    // still crosses its end point.
    void setTargetRatioA (float ratio) noexcept;
    void setTargetRatioDR (float ratio) noexcept;

    // Bases from the current ratios, sustain level and coefficients.
    void recomputeAttackBase() noexcept;
    void recomputeDecayBase() noexcept;
    void recomputeReleaseBase() noexcept;

    // Per-sample multiplier that makes a segment toward a target `ratio` beyond
    // its end point take `lengthInSamples` steps; 0 for lengths of 0 or less.
    static float coefficientFor (float lengthInSamples, float ratio) noexcept;

    //==========================================================================
    // Audio thread

    // One sample step; returns the new output.
    float process() noexcept;
    // Up to maxSideBySide envelopes stepped side by side, numSamples steps each into
    // out[sample][envelope]: exactly as that many process() calls of each, but with the
    // shapes read once, so a shape or request from another thread applies from the next
    // block. Side by side, the envelopes' chains of steps do not wait on one another.
    static constexpr int maxSideBySide = 8;
    static void processSideBySide (AdsrEnvelope* const* envelopes, int count, float (*out)[maxSideBySide],
                                   int numSamples) noexcept;

    // Starts the attack from whatever the output is now.
    void enterAttack() noexcept;
    // Starts the release, unless the envelope is already idle.
    void enterRelease() noexcept;
    // Hard cut: idle with output 0.
    void cutToIdle() noexcept;

    // Any thread: the envelope the audio thread is stepping enters its release (when it
    // is not idle), or stops at once, at its next step. Only the audio thread writes the
    // output, so a change from outside can never leave it stuck at a level.
    void requestRelease() noexcept;
    void requestCut() noexcept;
    // Audio thread, when a note starts: requests meant for the previous note lapse.
    void clearRequests() noexcept { pendingRequest.store (noRequest, std::memory_order_relaxed); }
    // true: enterAttack(), false: enterRelease().
    void gate (bool on) noexcept;

    void setState (State newState) noexcept;
    void setOutput (float value) noexcept { output = value; }

    //==========================================================================
    // Accessors (any thread)
    State getState() const noexcept { return (State) state.load (std::memory_order_relaxed); }
    bool isIdle() const noexcept { return getState() == idle; }
    // Idle or sustaining with no request waiting: process() would leave the output as it is.
    bool isResting() const noexcept
    {
        const int s = state.load (std::memory_order_relaxed);
        return (s == idle || s == sustain) && pendingRequest.load (std::memory_order_relaxed) == noRequest;
    }
    float getOutput() const noexcept { return output; }

    float getAttackLength() const noexcept { return attackLength.load (std::memory_order_relaxed); }
    float getDecayLength() const noexcept { return decayLength.load (std::memory_order_relaxed); }
    float getReleaseLength() const noexcept { return releaseLength.load (std::memory_order_relaxed); }
    float getAttackCoefficient() const noexcept { return attackCoefficient.load (std::memory_order_relaxed); }
    float getDecayCoefficient() const noexcept { return decayCoefficient.load (std::memory_order_relaxed); }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient.load (std::memory_order_relaxed); }
    float getAttackBase() const noexcept { return attackBase.load (std::memory_order_relaxed); }
    float getDecayBase() const noexcept { return decayBase.load (std::memory_order_relaxed); }
    float getReleaseBase() const noexcept { return releaseBase.load (std::memory_order_relaxed); }
    float getSustainLevel() const noexcept { return sustainLevel.load (std::memory_order_relaxed); }
    float getTargetRatioA() const noexcept { return targetRatioA.load (std::memory_order_relaxed); }
    float getTargetRatioDR() const noexcept { return targetRatioDR.load (std::memory_order_relaxed); }

private:
    static float load (const std::atomic<float>& f) noexcept { return f.load (std::memory_order_relaxed); }
    static void store (std::atomic<float>& f, float v) noexcept { f.store (v, std::memory_order_relaxed); }
    void takeRequest() noexcept;

    // The segment being stepped: base + output * coefficient until the output reaches
    // end (from below when rising, from above otherwise); a resting envelope holds.
    struct Segment
    {
        float base, coefficient, end;
        bool rising, resting;
    };
    Segment currentSegment() const noexcept;
    // The output has reached the segment's end: it stays there and the next segment starts.
    void endSegment (float end) noexcept;
    // Puts currentSegment() into lane e of processSideBySide's segments.
    void loadSegmentInto (void* segments, int e) const noexcept;

    std::atomic<int> state { idle };
    float output = 0.0f;
    // A release or cut asked for by another thread, carried out by the next process().
    enum Request : int
    {
        noRequest = 0,
        releaseRequest = 1,
        cutRequest = 2
    };
    std::atomic<int> pendingRequest { noRequest };

    std::atomic<float> attackLength { 1.0f };
    std::atomic<float> decayLength { 1.0f };
    std::atomic<float> releaseLength { 1.0f };
    std::atomic<float> attackCoefficient { 0.0f };
    std::atomic<float> decayCoefficient { 0.0f };
    std::atomic<float> releaseCoefficient { 0.0f };
    std::atomic<float> sustainLevel { 1.0f };
    std::atomic<float> targetRatioA { 0.01f };
    std::atomic<float> targetRatioDR { 0.0001f };
    std::atomic<float> attackBase { 0.0f };
    std::atomic<float> decayBase { 0.0f };
    std::atomic<float> releaseBase { 0.0f };
};
