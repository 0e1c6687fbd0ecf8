#pragma once

#include <array>
#include <cmath>
#include <atomic>
#include <memory>

// Wavetable oscillator with one table per octave, each holding only the
// harmonics that stay below Nyquist over that octave, so a single cycle can be
// played at any pitch without aliasing.
//
// The tables are made once from one 256-sample cycle (buildFromCycle), off the
// audio path; building allocates. Afterwards getNextSample() only reads them.
//
// Threading: setIncrement() may be called from any thread while the audio thread
// plays; the increment and the table choice are atomics. The phase belongs to the
// audio thread (or to whoever owns the oscillator while it is not playing).
// buildFromCycle() must not run while the oscillator is being played.
class BandLimitedOscillator
{
public:
    static constexpr int cycleLength = 256;
    static constexpr int maxTables = 40;
    // Increments are kept below half a cycle per sample: from there on even the
    // single-harmonic table only aliases, and from a whole cycle on one wrap per
    // sample would no longer keep the phase inside the table.
    static constexpr double maxIncrement = 0.4999;

    BandLimitedOscillator() = default;
    BandLimitedOscillator (const BandLimitedOscillator&) = delete;
    BandLimitedOscillator& operator= (const BandLimitedOscillator&) = delete;

    //==========================================================================
    // Table building (not on the audio path)

    // Adds the octave tables for one cycle of cycleLength samples. Meant to be
    // called once per oscillator; tables beyond maxTables are dropped.
    void buildFromCycle (const double* wave);

    // Plays the tables another oscillator built, which are only read from then on, so
    // any number of oscillators of one wave share one set (not on the audio path).
    void shareTablesOf (const BandLimitedOscillator& source);

    // In-place radix-2 decimation-in-time FFT (Cooley, Lewis and Welch) with the
    // forward sign convention, X[k] = sum over m of x[m] e^(-2 pi i k m / n).
    // `n` must be a power of two.
    static void fft (int n, double* ar, double* ai) noexcept;

    // Makes one table per octave from a cycleLength-bin spectrum, halving the
    // harmonic count each octave. Clears DC and Nyquist in the given spectrum.
    // Returns the number of tables made (including any dropped for lack of room).
    int fillTables (double* spectrumRe, double* spectrumIm);

    // Transforms a band-limited spectrum back into a table and appends it for
    // frequencies below `topFrequency`. A `scale` of 0 derives the normalisation
    // from this table (peak 0.999); the scale is returned so the following octaves
    // keep the same loudness. Returns 0 when the table had to be dropped.
    double makeWaveTable (double* ar, double* ai, double scale, double topFrequency);

    //==========================================================================
    // Playing

    // Any thread. Cycles per sample; clamped to [0, maxIncrement].
    void setIncrement (double cyclesPerSample) noexcept;
    double getIncrement() const noexcept { return phaseIncrement.load (std::memory_order_relaxed); }

    // Audio thread: advances the phase and returns the interpolated table value.
    float getNextSample() noexcept;

    // The oscillator's playing state held in a few plain values, for a caller that plays
    // many samples at a stretch with no retuning between them: it steps like
    // getNextSample without reloading the increment and the table each time. The phase
    // goes back with endStretch.
    struct Stretch
    {
        double phase;
        double increment;
        const float* samples; // null when there is no table: the oscillator plays 0
        int length;
        const float* steps; // the table's interpolation steps (getTableSteps), null with it

        float next() noexcept;
    };
    Stretch beginStretch() const noexcept;
    void endStretch (const Stretch& stretch) noexcept { phase = stretch.phase; }

    // Phase in cycles, always kept in [0, 1).
    double getPhase() const noexcept { return phase; }
    void setPhase (double newPhase) noexcept { phase = wrapPhase (newPhase); }
    // Moves the phase on by one increment without producing a sample.
    void advancePhase() noexcept;

    //==========================================================================
    // Tables
    int getTableCount() const noexcept { return tableCount(); }
    int getCurrentTable() const noexcept { return currentTable.load (std::memory_order_relaxed); }
    // Highest increment (cycles per sample) the table is used below; 0 for a
    // table that does not exist.
    double getTableTopFrequency (int index) const noexcept;
    int getTableLength (int index) const noexcept;
    // length + 1 samples, the last repeating the first; null for a missing table.
    const float* getTableSamples (int index) const noexcept;
    // For each of the length samples a pair: the sample and what interpolation adds to it
    // toward the next one at a whole step (0 at the last, which the interpolation holds),
    // so a reader of many tables side by side fetches one pair per sample it plays.
    const float* getTableSteps (int index) const noexcept;

private:
    struct Table
    {
        double topFrequency = 0.0;
        int length = 0;
        std::unique_ptr<float[]> samples;
        std::unique_ptr<float[]> steps;

        void fillSteps();
    };

    struct TableSet
    {
        int count = 0;
        std::array<Table, maxTables> tables;
    };

    static double wrapPhase (double p) noexcept;
    int tableForIncrement (double increment) const noexcept;
    int tableCount() const noexcept { return tableSet != nullptr ? tableSet->count : 0; }
    const Table& table (int index) const noexcept { return tableSet->tables[(size_t) index]; }

    double phase = 0.0;
    std::atomic<double> phaseIncrement { 0.0 };
    std::atomic<int> currentTable { 0 };
    // Written only while this oscillator builds it alone; shared, it is only read.
    std::shared_ptr<TableSet> tableSet;
};

// Played for every partial of every voice on every sample: inline.
inline double BandLimitedOscillator::wrapPhase (double p) noexcept
{
    if (p >= 0.0 && p < 1.0)
        return p;
    p -= std::floor (p);
    // Catches NaN and infinities, and a tiny negative phase that rounds up to 1.
    if (! (p >= 0.0 && p < 1.0))
        p = 0.0;
    return p;
}

inline void BandLimitedOscillator::advancePhase() noexcept
{
    double p = phase + phaseIncrement.load (std::memory_order_relaxed);
    if (p >= 1.0)
        p -= 1.0;
    phase = wrapPhase (p);
}

inline BandLimitedOscillator::Stretch BandLimitedOscillator::beginStretch() const noexcept
{
    Stretch stretch { phase, phaseIncrement.load (std::memory_order_relaxed), nullptr, 0, nullptr };
    const int index = currentTable.load (std::memory_order_relaxed);
    if (index >= 0 && index < tableCount())
    {
        stretch.samples = table (index).samples.get();
        stretch.length = table (index).length;
        stretch.steps = table (index).steps.get();
    }
    return stretch;
}

// The step and the interpolation every playing path shares.
inline float BandLimitedOscillator::Stretch::next() noexcept
{
    double p = phase + increment;
    if (p >= 1.0)
        p -= 1.0;
    phase = wrapPhase (p);

    if (samples == nullptr)
        return 0.0f;

    const int n = length;
    const float* t = samples;
    const double x = n * phase;
    int i = (int) x;
    if (i >= n) // phase is below 1, so only conceivable through rounding
        i = n - 1;

    const float s0 = t[i];
    const float s1 = i + 1 < n ? t[i + 1] : s0;
    return s0 + (s1 - s0) * (float) (x - i);
}

inline float BandLimitedOscillator::getNextSample() noexcept
{
    auto stretch = beginStretch();
    const float value = stretch.next();
    endStretch (stretch);
    return value;
}
