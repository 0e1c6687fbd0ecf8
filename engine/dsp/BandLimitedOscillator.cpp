#include "engine/dsp/BandLimitedOscillator.h"

#include <cmath>
#include <algorithm>
#include <utility>

namespace
{
constexpr double pi = 3.14159265358979323846;
// Harmonics weaker than this are treated as absent when finding the highest one.
constexpr double harmonicFloor = 1.0e-6;
} // namespace

void BandLimitedOscillator::buildFromCycle (const double* wave)
{
    double re[cycleLength];
    double im[cycleLength];
    for (int k = 0; k < cycleLength; ++k)
    {
        re[k] = 0.0;
        im[k] = wave[k];
    }
    fft (cycleLength, re, im);
    fillTables (re, im);
}

void BandLimitedOscillator::shareTablesOf (const BandLimitedOscillator& source)
{
    tableSet = source.tableSet;
    currentTable.store (tableForIncrement (getIncrement()), std::memory_order_relaxed);
}

void BandLimitedOscillator::fft (int n, double* ar, double* ai) noexcept
{
    // Written with one-based indices, as the classic formulation is; element i
    // lives at [i - 1].

    // Bit-reversal permutation.
    int j = 1;
    for (int i = 1; i < n; ++i)
    {
        if (i < j)
        {
            std::swap (ar[i - 1], ar[j - 1]);
            std::swap (ai[i - 1], ai[j - 1]);
        }
        int k = n / 2;
        while (k < j)
        {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    int stages = 0;
    for (int m = n; m > 1; m >>= 1)
        ++stages;

    // Butterflies, one stage per doubling of the sub-transform length.
    for (int stage = 1; stage <= stages; ++stage)
    {
        const int le = 1 << stage;
        const int le1 = le >> 1;
        double ur = 1.0;
        double ui = 0.0;
        const double angle = pi / static_cast<float> (le1);
        const double wr = std::cos (angle);
        const double wi = -std::sin (angle);

        for (int jj = 1; jj <= le1; ++jj)
        {
            for (int i = jj; i <= n; i += le)
            {
                const int ip = i + le1;
                const double tr = ar[ip - 1] * ur - ai[ip - 1] * ui;
                const double ti = ar[ip - 1] * ui + ai[ip - 1] * ur;
                ar[ip - 1] = ar[i - 1] - tr;
                ai[ip - 1] = ai[i - 1] - ti;
                ar[i - 1] += tr;
                ai[i - 1] += ti;
            }
            const double t = ur;
            ur = t * wr - ui * wi;
            ui = t * wi + ui * wr;
        }
    }
}

int BandLimitedOscillator::fillTables (double* spectrumRe, double* spectrumIm)
{
    constexpr int nyquist = cycleLength / 2;

    // A table holds no DC offset and nothing at Nyquist, whose phase is undefined.
    spectrumRe[0] = spectrumIm[0] = 0.0;
    spectrumRe[nyquist] = spectrumIm[nyquist] = 0.0;

    int maxHarmonic = nyquist;
    while (maxHarmonic > 0
           && std::fabs (spectrumRe[maxHarmonic]) + std::fabs (spectrumIm[maxHarmonic]) < harmonicFloor)
        --maxHarmonic;

    if (maxHarmonic == 0)
        return 0;

    // Played up to its top frequency, a table's highest harmonic reaches 2/3 of the
    // sample rate; it folds back no lower than 1/3 of the sample rate, which keeps
    // the aliasing of each octave's upper end out of the low and middle bands while
    // one table per octave suffices.
    double topFrequency = (2.0 / 3.0) / maxHarmonic;
    double scale = 0.0;
    int made = 0;

    double ar[cycleLength];
    double ai[cycleLength];
    while (maxHarmonic > 0)
    {
        for (int k = 0; k < cycleLength; ++k)
            ar[k] = ai[k] = 0.0;
        for (int k = 1; k <= maxHarmonic; ++k)
        {
            ar[k] = spectrumRe[k];
            ai[k] = spectrumIm[k];
            ar[cycleLength - k] = spectrumRe[cycleLength - k];
            ai[cycleLength - k] = spectrumIm[cycleLength - k];
        }

        scale = makeWaveTable (ar, ai, scale, topFrequency);
        ++made;
        topFrequency *= 2.0;
        maxHarmonic /= 2;
    }
    return made;
}

double BandLimitedOscillator::makeWaveTable (double* ar, double* ai, double scale, double topFrequency)
{
    fft (cycleLength, ar, ai);

    if (scale == 0.0)
    {
        double peak = 0.0;
        for (int k = 0; k < cycleLength; ++k)
            peak = std::fmax (peak, std::fabs (ai[k]));
        if (peak > 0.0)
            scale = 0.999 / peak;
    }

    if (tableCount() >= maxTables)
        return 0.0;

    // A set shared with other oscillators is never written: this one starts its own.
    if (tableSet == nullptr || tableSet.use_count() > 1)
    {
        auto own = std::make_shared<TableSet>();
        if (tableSet != nullptr)
            for (int k = 0; k < tableSet->count; ++k)
            {
                const auto& from = tableSet->tables[(size_t) k];
                auto& to = own->tables[(size_t) k];
                to.topFrequency = from.topFrequency;
                to.length = from.length;
                to.samples.reset (new float[(size_t) from.length + 1]);
                std::copy (from.samples.get(), from.samples.get() + from.length + 1, to.samples.get());
                to.fillSteps();
            }
        own->count = tableCount();
        tableSet = std::move (own);
    }

    Table& t = tableSet->tables[(size_t) tableSet->count];
    t.topFrequency = topFrequency;
    t.length = cycleLength;
    t.samples.reset (new float[(size_t) cycleLength + 1]);
    for (int k = 0; k < cycleLength; ++k)
        t.samples[(size_t) k] = (float) (ai[k] * scale);
    // The closing point lets interpolation read one past the last sample.
    t.samples[(size_t) cycleLength] = t.samples[0];
    t.fillSteps();
    ++tableSet->count;
    return scale;
}

void BandLimitedOscillator::Table::fillSteps()
{
    // The same float subtraction the interpolation does, so the steps add up alike.
    steps.reset (new float[2 * (size_t) length]);
    for (int i = 0; i < length; ++i)
    {
        const float s0 = samples[(size_t) i];
        const float s1 = i + 1 < length ? samples[(size_t) i + 1] : s0;
        steps[2 * (size_t) i] = s0;
        steps[2 * (size_t) i + 1] = s1 - s0;
    }
}

int BandLimitedOscillator::tableForIncrement (double increment) const noexcept
{
    const int count = tableCount();
    for (int k = 0; k < count; ++k)
        if (table (k).topFrequency > increment)
            return k;
    return count > 0 ? count - 1 : 0;
}

void BandLimitedOscillator::setIncrement (double cyclesPerSample) noexcept
{
    double increment = cyclesPerSample;
    if (! (increment > 0.0)) // also catches NaN
        increment = 0.0;
    else if (increment > maxIncrement)
        increment = maxIncrement;

    phaseIncrement.store (increment, std::memory_order_relaxed);
    currentTable.store (tableForIncrement (increment), std::memory_order_relaxed);
}

double BandLimitedOscillator::getTableTopFrequency (int index) const noexcept
{
    return index >= 0 && index < tableCount() ? table (index).topFrequency : 0.0;
}

int BandLimitedOscillator::getTableLength (int index) const noexcept
{
    return index >= 0 && index < tableCount() ? table (index).length : 0;
}

const float* BandLimitedOscillator::getTableSamples (int index) const noexcept
{
    return index >= 0 && index < tableCount() ? table (index).samples.get() : nullptr;
}

const float* BandLimitedOscillator::getTableSteps (int index) const noexcept
{
    return index >= 0 && index < tableCount() ? table (index).steps.get() : nullptr;
}
