#pragma once

#include <algorithm>
#include <array>
#include <vector>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/dsp/CrossThread.h"

// Stereo plate reverb of the figure-eight tank kind: band-limited input, two
// early-reflection tap lines, a predelay, four input diffusers and two
// cross-coupled tank halves with damping and decay.
//
// Each line holds what the prepared rate needs at the largest size and predelay
// (about 0.2 MB at 48 kHz), allocated by setSampleRate(); no line ever grows on the
// audio thread. A size or predelay set beyond 1 plays as 1.
//
// Threads: setParameter() and getParameter() may be called from any thread
// while process() runs. A new size is only recorded there; the audio thread
// re-dimensions the tank at the start of its next block. setSampleRate(),
// setUpdatePeriod() and prepare() run while audio is stopped.
class PlateReverb
{
public:
    enum Setting : int
    {
        damping = 0, // x, stored as 1 - x
        decayDiffusion1 = 1,
        bandwidth = 2,
        decay = 3,
        predelay = 4, // x * 200 ms
        size = 5,     // x, stored as 0.95x + 0.05
        gain = 6,
        wet = 7,
        balance = 8, // 1 tank only, 0 early reflections only
        numSettings = 9
    };

    // The lines, for inspection (lengths are in samples).
    enum class LineId : int
    {
        earlyReflections1,
        earlyReflections2,
        predelay,
        diffuser1,
        diffuser2,
        diffuser3,
        diffuser4,
        tankAllpass1,
        tankDelay1,
        tankAllpass2,
        tankDelay2,
        tankAllpass3,
        tankDelay3,
        tankAllpass4,
        tankDelay4
    };

    static constexpr int maxLineLength = 96000;

    PlateReverb();

    // Sizes the lines for the rate (allocates when it changes).
    void setSampleRate (float newSampleRate);
    // Samples between recomputations of the filter coefficients.
    void setUpdatePeriod (int samples) noexcept;

    // Recomputes every line for the rate and size and clears the tail. The
    // smoothed values and the settings are kept.
    void prepare() noexcept;

    // Any thread. Non-finite values and unknown indices are ignored.
    void setParameter (int index, float value) noexcept;
    // The stored form (see Setting).
    float getParameter (int index) const noexcept;

    // Audio thread. The outputs may be the inputs: every sample is read before
    // its output is written.
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;

    // Audio thread or while stopped.
    int getLineLength (LineId line) const noexcept;
    float getSmoothedDecay() const noexcept { return smoothDecay.value; }
    float getSmoothedWet() const noexcept { return smoothWet.value; }
    float getSmoothedPredelay() const noexcept { return smoothPredelay.value; }
    float getDecayDiffusion2() const noexcept { return decayDiffusion2; }
    float getSampleRate() const noexcept { return sampleRate; }
    int getUpdatePeriod() const noexcept { return updatePeriod; }
    // True when every line's length is within 1..maxLineLength and every
    // position and tap lies inside its line.
    bool linesAreConsistent() const noexcept;

private:
    // Chamberlin state-variable low-pass, run four times per sample (the steps are
    // stepFilters() in the source, which runs the four filters side by side).
    struct LowPass
    {
        float oversampledRate = 4.0f * 44100.0f;
        float cutoff = 1000.0f;
        float q = 2.0f;
        float f = 0.0f;
        float low = 0.0f, band = 0.0f, high = 0.0f, notch = 0.0f;

        void setCutoff (float hz) noexcept;
        // setCutoff() unless hz is the cutoff already.
        void retune (float hz) noexcept;
        void prepare (float baseRate) noexcept;
    };

    struct Line
    {
        std::vector<float> buffer;
        int length = 1;
        int position = 0;

        // Sizes the storage for lengths up to capacity (not on the audio thread).
        void allocate (int capacity);
        // The length asked for, within what the storage holds.
        int fit (int wanted) const noexcept { return std::max (1, std::min (wanted, (int) buffer.size())); }
        void clear() noexcept;
        void clearFirst (int samples) noexcept;
    };

    struct Allpass
    {
        Line line;
        float coefficient = 0.5f;
    };

    // A line's length and write position as process() steps them: held apart from the
    // line so that the compiler keeps them in registers instead of storing and reloading
    // them around every write of a sample. save() hands the position back.
    struct Cursor
    {
        float* data;
        int length;
        int position;

        explicit Cursor (Line& line) noexcept
            : data (line.buffer.data()), length (line.length), position (line.position) {}
        void save (Line& line) const noexcept { line.position = position; }

        void advance() noexcept
        {
            if (++position >= length)
                position = 0;
        }
        float oldest() const noexcept { return data[position]; }
        // A tap at a start offset (already reduced below length) that moves
        // with the write position.
        float tap (int offset) const noexcept
        {
            int i = position + offset;
            if (i >= length)
                i -= length;
            return data[i];
        }
        // Reads the oldest sample, writes the new one in its place and moves on.
        float delay (float x) noexcept
        {
            const float y = data[position];
            data[position] = x;
            advance();
            return y;
        }
        float allpass (float coefficient, float x) noexcept
        {
            float& slot = data[position];
            const float y = slot - coefficient * x;
            slot = x + coefficient * y;
            advance();
            return y;
        }
    };

    struct Smoothed
    {
        float value = 0.0f;
        float target = 0.0f;
        float step = 0.0f;

        void start (float newTarget, int numSamples) noexcept
        {
            target = newTarget;
            step = (target - value) / (float) numSamples;
        }
        void advance (bool last) noexcept { value = last ? target : value + step; }
        // At its target: every advance() leaves the value as it is.
        bool isSettled() const noexcept { return value == target; }
    };

    static constexpr int numErTaps = 7;

    int samplesFor (double seconds, double scale) const noexcept;
    static int reduce (int offset, int length) noexcept;
    void dimensionTank (float storedSize) noexcept;
    void allocateLines();
    void applyPendingSize() noexcept;

    std::array<std::atomic<float>, numSettings> settings;
    RequestCounter sizeRequests;

    float sampleRate = 44100.0f;
    int updatePeriod = 44;
    int updateCounter = 0;

    LowPass inputFilter[2];
    LowPass dampingFilter[2];

    Line er1, er2;
    int er1Taps[numErTaps] = {};
    int er2Taps[numErTaps] = {};
    Line predelayLine;
    Allpass diffuser[4];
    Allpass tankAllpass[4];
    Line tankDelay[4];

    // Output taps, as offsets from the write positions.
    int delay1Taps[3] = {};
    int allpass2Taps[2] = {};
    int delay2Taps[2] = {};
    int delay3Taps[3] = {};
    int allpass4Taps[2] = {};
    int delay4Taps[2] = {};

    Smoothed smoothWet, smoothBandwidth, smoothDamping, smoothPredelay, smoothDecay;
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    float decayDiffusion2 = 0.25f;
};
