/*
 * Drives a ring-modulator carrier, a bit crusher, a state-variable filter and a plate reverb with
 * known signals and checks what comes out. The helpers at the top generate seeded noise and sines
 * and measure the results: energy, tone amplitude, zero crossings, run lengths and peaks. Each
 * effect then has its own small set-up and render helpers, which feed the effect in samples or
 * blocks and keep its state running from call to call. Settings glide towards their targets, so
 * tests that need steady behaviour first render past the glide, reset the filter or settle the
 * reverb. Several tests run two instances on the same input and compare them, which only works
 * while both get the same settings and block sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/dsp/BitCrusher.h"
#include "engine/dsp/PlateReverb.h"
#include "engine/dsp/RingModOscillator.h"
#include "engine/dsp/StateVariableFilter.h"

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = twoPi / 2.0;

// A fixed seed gives the same samples on each run, so a failure can be repeated and two calls with
// equal arguments return equal signals. Values lie between -amplitude and +amplitude.
std::vector<float> whiteNoise (std::size_t n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// The phase is computed from the index in double precision instead of being summed up, so long
// signals gather no drift. The first sample is sin (0) = 0.
std::vector<float> sine (double hz, double sampleRate, std::size_t n, float amplitude = 1.0f)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = amplitude * (float) std::sin (twoPi * hz * (double) i / sampleRate);
    return x;
}

// Sum of squares over [begin, end). The end is clipped to the vector, and a begin past it gives 0.
double energy (const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < std::min (end, x.size()); ++i)
        sum += (double) x[i] * (double) x[i];
    return sum;
}

// Amplitude of the component at hz (Goertzel), for a window of whole cycles.
double toneAmplitude (const std::vector<float>& x, std::size_t begin, std::size_t end, double hz, double sampleRate)
{
    // Neither end is clipped here: end must be above begin and at most x.size(). The filter tests
    // use samples 4410 to 44100, 0.9 s at 44.1 kHz, which holds 180 whole cycles of 200 Hz and
    // 9000 of 10 kHz, so one tone does not leak into the reading of the other.
    const double w = twoPi * hz / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = begin; i < end; ++i)
    {
        const double s = (double) x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude of the component at hz. Rounding can push it slightly below zero when the
    // tone is absent, hence the max before the square root. A sine of amplitude A over N samples
    // has magnitude A * N / 2, so 2 / N turns it back into A.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt (std::max (power, 0.0)) / (double) (end - begin);
}

// Needs a strictly negative sample followed by one that is zero or above. A sample of exactly 0 on
// the way up is therefore counted once, and a signal that starts at 0 gets no count for its start.
int upwardZeroCrossings (const std::vector<float>& x)
{
    int count = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            ++count;
    return count;
}

// Lengths of runs of equal consecutive values.
std::vector<int> runLengths (const float* x, int n)
{
    // The run lengths add up to n: { 5, 5, 3 } gives { 2, 1 }, and n = 0 gives an empty list.
    // Callers that use pop_back() on the result need n > 0.
    std::vector<int> runs;
    int i = 0;
    while (i < n)
    {
        int j = i + 1;
        while (j < n && x[j] == x[i])
            ++j;
        runs.push_back (j - i);
        i = j;
    }
    return runs;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// A NaN is skipped, because comparing it with m is false and std::max then returns m. Check
// allFinite() as well where NaN is possible.
float maxAbs (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::max (m, std::fabs (v));
    return m;
}
} // namespace

//==============================================================================
// Ring modulator carrier

namespace
{
// Advances the oscillator by n samples. The next call carries on from the phase and glide reached
// here, so tests also call it just to move time forward.
std::vector<float> renderCarrier (RingModOscillator& osc, std::size_t n)
{
    std::vector<float> out (n);
    for (auto& v : out)
        v = osc.getNextSample();
    return out;
}
} // namespace

// The increment starts at 1.0 although 1 Hz at 44.1 kHz would be about 0.00014 radians per sample,
// so it does not match the frequency until a glide has run.
TEST (RingModOscillatorTest, ConstructionValues)
{
    RingModOscillator osc;
    EXPECT_EQ (osc.getFrequency(), 1.0);
    EXPECT_EQ (osc.getPhaseIncrement(), 1.0);
    EXPECT_EQ (osc.getPhase(), 0.0);
    EXPECT_EQ (osc.getSampleRate(), 44100.0);
}

TEST (RingModOscillatorTest, GlidesToANewFrequencyIn441Samples)
{
    RingModOscillator osc;
    osc.setFrequency (6000.0);
    osc.prepare (44100.0);

    // 441 samples are 10 ms at 44.1 kHz. The target is 2 pi * 6000 / 44100, about 0.855 radians
    // per sample: after 440 samples the increment is still below it, and the next sample must land
    // on it.
    renderCarrier (osc, 440);
    EXPECT_LT (osc.getPhaseIncrement(), twoPi * 6000.0 / 44100.0);
    renderCarrier (osc, 1);
    EXPECT_NEAR (osc.getPhaseIncrement(), twoPi * 6000.0 / 44100.0, 1e-9);

    // An equal value changes nothing; a new one glides again.
    osc.setFrequency (6000.0);
    renderCarrier (osc, 1);
    EXPECT_NEAR (osc.getPhaseIncrement(), twoPi * 6000.0 / 44100.0, 1e-9);
    osc.setFrequency (3000.0);
    renderCarrier (osc, 1);
    // One sample into the glide from 6000 Hz down to 3000 Hz, the increment must still be above
    // the new target of about 0.427. An increment that jumped would be there already.
    EXPECT_GT (osc.getPhaseIncrement(), twoPi * 3000.0 / 44100.0);
}

TEST (RingModOscillatorTest, RestartsAtPhaseZeroAfterPrepare)
{
    RingModOscillator osc;
    osc.setFrequency (4000.0);
    osc.prepare (44100.0);
    EXPECT_EQ (osc.getPhase(), 0.0);
    renderCarrier (osc, 1234);
    EXPECT_NE (osc.getPhase(), 0.0);

    osc.prepare (48000.0);
    EXPECT_EQ (osc.getPhase(), 0.0);
    // The sample is taken at the current phase before the phase advances, so the first one after
    // prepare() is exactly 0 and the second is already on the rising part of the sine.
    EXPECT_EQ (osc.getNextSample(), 0.0f); // sin (0)
    EXPECT_GT (osc.getNextSample(), 0.0f);
}

TEST (RingModOscillatorTest, IgnoresNonFiniteFrequencies)
{
    RingModOscillator osc;
    osc.setFrequency (5000.0);
    osc.setFrequency (std::numeric_limits<double>::quiet_NaN());
    osc.setFrequency (std::numeric_limits<double>::infinity());
    EXPECT_EQ (osc.getFrequency(), 5000.0);
    osc.prepare (44100.0);
    // 2000 samples cover the glide and the steady part after it, so a NaN that had reached the
    // increment or the phase would show up in the output.
    EXPECT_TRUE (allFinite (renderCarrier (osc, 2000)));
}

class RingModPitchTest : public ::testing::TestWithParam<double>
{
};

// The carrier must keep its pitch when the host changes rate but the frequency
// stays the same (no glide is running then).
TEST_P (RingModPitchTest, ZeroCrossingsMatchTheFrequencyAcrossRateChanges)
{
    const double hz = GetParam();
    RingModOscillator osc;
    osc.setFrequency (hz);

    for (double rate : { 44100.0, 96000.0, 22050.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        // Skips rates that cannot carry the tone. Above half the rate the carrier would alias and
        // the crossing count would no longer equal hz. This drops 18 kHz at 22.05 kHz; the other
        // pairs all run.
        if (rate > 2.0 * hz)
        {
            osc.prepare (rate);
            renderCarrier (osc, 441); // the glide after the first preparation
            EXPECT_NEAR (osc.getPhaseIncrement(), twoPi * hz / rate, 1e-9);

            // One second of output, so the number of upward crossings is the frequency in Hz. The
            // starting phase is arbitrary, which can shift the count by one at the edges.
            const auto second = renderCarrier (osc, (std::size_t) rate);
            EXPECT_NEAR (upwardZeroCrossings (second), hz, 1.0);
            // Samples need not fall right on the crest of the sine, so the peak may read a little
            // under 1.
            EXPECT_NEAR (maxAbs (second), 1.0f, 0.02f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Frequencies, RingModPitchTest, ::testing::Values (2000.0, 5000.0, 10000.0, 18000.0));

//==============================================================================
// Bit crusher

namespace
{
struct QuantiseCase
{
    float in;
    float out;
};

class BitCrusherOneBitTest : public ::testing::TestWithParam<QuantiseCase>
{
};

class BitCrusherDepthTest : public ::testing::TestWithParam<int>
{
};

// x goes to setRate(), and hold is the number of samples getHold() must then report.
struct RateCase
{
    float x;
    float hold;
};

class BitCrusherRateTest : public ::testing::TestWithParam<RateCase>
{
};

class BitCrusherHoldTest : public ::testing::TestWithParam<int>
{
};

// Processes both channels in place, in blocks of blockSize with a shorter last one: 44100 samples
// in blocks of 512 make 86 full blocks and one of 68. r must be at least as long as l. The block
// size matters to the result, since a held value does not carry over into the next block.
void crush (BitCrusher& crusher, std::vector<float>& l, std::vector<float>& r, int blockSize)
{
    for (std::size_t start = 0; start < l.size(); start += (std::size_t) blockSize)
    {
        const int n = (int) std::min ((std::size_t) blockSize, l.size() - start);
        crusher.process (l.data() + start, r.data() + start, n);
    }
}
} // namespace

TEST (BitCrusherTest, ConstructionValuesAndSetters)
{
    BitCrusher crusher;
    EXPECT_EQ (crusher.getBits(), 16);
    EXPECT_EQ (crusher.getHold(), 1.0f);
    EXPECT_EQ (crusher.getHoldLfoRate(), 1.0f);
    EXPECT_EQ (crusher.getBitsLfoRate(), 1.0f);
    EXPECT_EQ (crusher.getHoldLfoDepth(), 0.0f);

    // Bit depths are clamped to 1..24: 0 and -3 become 1, and 25 becomes 24.
    for (auto [in, out] : { std::pair { 0, 1 }, { -3, 1 }, { 1, 1 }, { 8, 8 }, { 24, 24 }, { 25, 24 } })
    {
        crusher.setBits (in);
        EXPECT_EQ (crusher.getBits(), out) << in;
    }

    // One setter drives two LFO rates, for the hold and for the bits.
    crusher.setLfoRate (3.5f);
    EXPECT_EQ (crusher.getHoldLfoRate(), 3.5f);
    EXPECT_EQ (crusher.getBitsLfoRate(), 3.5f);

    // The hold is clamped to 1..50 samples.
    crusher.setHold (80.0f);
    EXPECT_EQ (crusher.getHold(), 50.0f);
    crusher.setHold (0.0f);
    EXPECT_EQ (crusher.getHold(), 1.0f);
}

TEST_P (BitCrusherRateTest, HoldFromRate)
{
    BitCrusher crusher;
    crusher.setRate (GetParam().x);
    EXPECT_EQ (crusher.getHold(), GetParam().hold);
}

INSTANTIATE_TEST_SUITE_P (Table, BitCrusherRateTest,
                          ::testing::Values (RateCase { 0.0f, 1.0f }, RateCase { 0.02f, 1.0f }, RateCase { 0.03f, 2.0f },
                                             RateCase { 0.5f, 25.0f }, RateCase { 1.0f, 50.0f }, RateCase { -1.0f, 1.0f },
                                             RateCase { 2.0f, 50.0f },
                                             RateCase { std::numeric_limits<float>::quiet_NaN(), 1.0f }));

// Rounding is half away from zero: with one bit only -1, 0 and +1 remain.
TEST_P (BitCrusherOneBitTest, RoundsHalfAwayFromZero)
{
    BitCrusher crusher;
    crusher.setBits (1);
    float l = GetParam().in, r = -GetParam().in;
    crusher.process (&l, &r, 1);
    EXPECT_EQ (l, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P (Table, BitCrusherOneBitTest,
                          ::testing::Values (QuantiseCase { -1.0f, -1.0f }, QuantiseCase { -0.51f, -1.0f },
                                             QuantiseCase { -0.5f, 0.0f }, QuantiseCase { 0.0f, 0.0f },
                                             QuantiseCase { 0.49f, 0.0f }, QuantiseCase { 0.5f, 1.0f },
                                             QuantiseCase { 1.0f, 1.0f }, QuantiseCase { -1.5f, -2.0f }));

TEST_P (BitCrusherDepthTest, ErrorAndLevelsFollowTheBitDepth)
{
    const int bits = GetParam();
    // Number of steps between 0 and full scale: 1 for one bit, 3 for two bits, 255 for eight. With
    // two bits the output has at most 2 * 3 + 1 = 7 different values and is at most 1/6 off.
    const double levels = std::pow (2.0, bits) - 1.0;

    BitCrusher crusher;
    crusher.prepare (44100.0);
    crusher.setBits (bits);
    // 441 Hz at 44.1 kHz is exactly 100 samples per cycle, so the sine reaches its crests at +1
    // and -1 and the one-bit case meets all three of its levels. The hold stays at 1, so the error
    // measured below comes from the quantising alone.
    const auto input = sine (441.0, 44100.0, 44100);
    auto l = input;
    auto r = input;
    crush (crusher, l, r, 512);

    double maxError = 0.0;
    for (std::size_t i = 0; i < l.size(); ++i)
        maxError = std::max (maxError, (double) std::fabs (l[i] - input[i]));
    // Steps of 1 / levels over -1..1: 2 levels + 1 values, at most half a step off.
    EXPECT_LE (maxError, 0.5 / levels + 1e-6);
    EXPECT_EQ (l, r);

    // The set orders by operator<, so -0.0 and 0.0 count as one value. Without that the level
    // count could come out one too high.
    const std::set<float> distinct (l.begin(), l.end());
    EXPECT_LE ((double) distinct.size(), 2.0 * levels + 1.0);

    if (bits == 16)
    {
        EXPECT_LT (maxError, 1e-4);
    }
    if (bits == 1)
    {
        EXPECT_EQ (distinct, (std::set<float> { -1.0f, 0.0f, 1.0f }));
    }
}

INSTANTIATE_TEST_SUITE_P (Bits, BitCrusherDepthTest, ::testing::Values (1, 2, 4, 8, 16, 24));

// Each quantised frame is held for the hold length; a run cut short by the end
// of a block is not continued in the next one.
TEST_P (BitCrusherHoldTest, RunsHaveTheHoldLengthAndStopAtTheBlockEnd)
{
    const int hold = GetParam();
    const int blockSize = 512;

    BitCrusher crusher;
    crusher.prepare (44100.0);
    // The finest depth keeps neighbouring noise values distinct and leaves the output within 1e-6
    // of the input, so the run lengths show the hold and nothing else.
    crusher.setBits (24);
    // Inverts the mapping from rate to hold. For a hold of 7, 6 / 49 + 0.001 maps back to about
    // 7.05, which is cut to 7. The extra 0.001 keeps float rounding from ending just under the
    // whole number and losing a sample; at 50 the upper limit absorbs it.
    crusher.setRate ((float) (hold - 1) / 49.0f + 0.001f);
    ASSERT_EQ (crusher.getHold(), (float) hold);

    // Noise makes successive held values differ. With a constant or slow signal two holds could
    // carry the same value and be counted as one run.
    const auto input = whiteNoise (4 * blockSize, 7);
    auto l = input;
    auto r = whiteNoise (4 * blockSize, 8);
    crush (crusher, l, r, blockSize);

    // The parentheses matter: this is blockSize / hold entries of value hold, while braces would
    // make a list of two numbers. For a hold of 7 it gives 73 runs of 7, which cover 511 samples,
    // and the remainder adds one run of 1.
    std::vector<int> expected (blockSize / hold, hold);
    if (blockSize % hold != 0)
        expected.push_back (blockSize % hold);

    for (int block = 0; block < 4; ++block)
    {
        SCOPED_TRACE (block);
        // Runs are measured block by block, so the cut at a block's end is checked directly
        // against the remainder entry.
        const float* out = l.data() + block * blockSize;
        EXPECT_EQ (runLengths (out, blockSize), expected);
        // Every run carries its first input sample, quantised.
        for (int i = 0; i < blockSize; i += hold)
            EXPECT_NEAR (out[i], input[(std::size_t) (block * blockSize + i)], 1e-6f);
    }
    EXPECT_EQ (runLengths (r.data(), blockSize), expected);
}

INSTANTIATE_TEST_SUITE_P (Holds, BitCrusherHoldTest, ::testing::Values (1, 2, 7, 25, 50));

TEST (BitCrusherTest, HoldLfoVariesTheRunLengths)
{
    BitCrusher crusher;
    crusher.prepare (44100.0);
    crusher.setBits (24);
    crusher.setRate (0.5f); // 25 samples
    // At 40 Hz the two seconds of noise hold 80 LFO cycles, enough for the hold to sweep its range
    // many times.
    crusher.setLfoRate (40.0f);

    auto l = whiteNoise (2 * 44100, 11);
    auto r = l;
    auto steady = l;
    auto steadyR = l;

    BitCrusher unmodulated;
    unmodulated.prepare (44100.0);
    unmodulated.setBits (24);
    unmodulated.setRate (0.5f);
    // The whole signal goes through as one block, because each block end would cut a run and add a
    // short length that the LFO did not cause.
    crush (unmodulated, steady, steadyR, (int) steady.size());
    auto steadyRuns = runLengths (steady.data(), (int) steady.size());
    // The last run may be cut by the end of the signal, so it is dropped before the lengths are
    // compared. The modulated signal gets the same treatment.
    steadyRuns.pop_back();
    EXPECT_EQ (std::set<int> (steadyRuns.begin(), steadyRuns.end()), std::set<int> { 25 });

    crusher.setHoldLfoDepth (1.0f);
    crush (crusher, l, r, (int) l.size());
    auto runs = runLengths (l.data(), (int) l.size());
    runs.pop_back();
    const std::set<int> distinct (runs.begin(), runs.end());
    // At full depth the hold must reach both limits, 1 and 50, and pass through many lengths
    // between them. An LFO that switched between two values would fail the count.
    EXPECT_GE (distinct.size(), 20u);
    EXPECT_EQ (*distinct.begin(), 1);
    EXPECT_EQ (*distinct.rbegin(), 50);
}

//==============================================================================
// State-variable filter

namespace
{
// The order matters: the setters only move the targets, and reset() at the end makes them current
// and clears the state. Without it the first 10 ms of a measurement would run through a ramp.
void setUpFilter (StateVariableFilter& f, int mode, float cutoff, float resonance, double sampleRate = 44100.0)
{
    f.prepare (sampleRate);
    f.setMode (mode);
    f.setCutoff (cutoff);
    f.setResonance (resonance);
    f.reset(); // start at the targets
}

// Feeds both channels the same input and returns channel 0. Channel 0 goes first in each frame:
// calls on it alone move the ramps in the ramp tests, and channel 1 is expected to use the
// coefficients that channel 0 just used.
std::vector<float> filterMono (StateVariableFilter& f, const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        out[i] = f.processSample (in[i], 0);
        f.processSample (in[i], 1);
    }
    return out;
}

// One tone to keep and one to reject, with the smallest accepted ratio of their output amplitudes.
// The name only labels failures.
struct PassBandCase
{
    int mode;
    const char* name;
    double passHz;
    double stopHz;
    double minRatio; // two poles fall 40 dB a decade, the band-pass 20 dB on each side
};

class SvfPassBandTest : public ::testing::TestWithParam<PassBandCase>
{
};

struct CutoffCase
{
    double sampleRate;
    float requested;
    float target;
};

class SvfCutoffTest : public ::testing::TestWithParam<CutoffCase>
{
};

class SvfResonanceTest : public ::testing::TestWithParam<float>
{
};
} // namespace

// The current cutoff (1000) and its target (0.01) are separate values and differ on a new filter.
// Mode numbers outside 0..2 are clamped to the nearest end instead of being rejected.
TEST (StateVariableFilterTest, ConstructionValues)
{
    StateVariableFilter f;
    EXPECT_EQ (f.getMode(), StateVariableFilter::lowPass);
    EXPECT_EQ (f.getCutoff(), 1000.0f);
    EXPECT_EQ (f.getCutoffLimit(), 22000.0f);
    EXPECT_EQ (f.getG(), 1.0f);
    EXPECT_EQ (f.getR(), 1.0f);
    EXPECT_EQ (f.getCutoffTarget(), 0.01f);
    EXPECT_EQ (f.getResonanceTarget(), 0.01f);

    f.setMode (7);
    EXPECT_EQ (f.getMode(), StateVariableFilter::highPass);
    f.setMode (-1);
    EXPECT_EQ (f.getMode(), StateVariableFilter::lowPass);
}

// A 200 Hz + 10 kHz mixture through a 2 kHz filter: each mode keeps its band.
TEST_P (SvfPassBandTest, KeepsItsBand)
{
    const auto& c = GetParam();
    const double rate = 44100.0;
    StateVariableFilter f;
    setUpFilter (f, c.mode, 2000.0f, 0.0f);

    const std::size_t n = 44100;
    const auto a = sine (c.passHz, rate, n);
    const auto b = sine (c.stopHz, rate, n);
    std::vector<float> mix (n);
    // Halving the sum keeps the mixture within -1..1, so each tone enters with amplitude 0.5.
    for (std::size_t i = 0; i < n; ++i)
        mix[i] = 0.5f * (a[i] + b[i]);

    const auto out = filterMono (f, mix);
    // The first 4410 samples, 100 ms, are left out so that the filter's start-up transient does
    // not count.
    const double pass = toneAmplitude (out, 4410, n, c.passHz, rate);
    const double stop = toneAmplitude (out, 4410, n, c.stopHz, rate);
    EXPECT_GT (pass, c.minRatio * stop) << c.name;
    // Guards against a ratio that looks good because both tones have almost vanished.
    EXPECT_GT (pass, 0.1) << c.name;
}

// The low-pass bound of 20 follows from two equal poles: at five times the cutoff the gain is
// about 1 / (1 + 25), or 1/26. The band-pass falls more slowly on each side, hence 2.5.
INSTANTIATE_TEST_SUITE_P (Modes, SvfPassBandTest,
                          ::testing::Values (PassBandCase { 0, "low-pass", 200.0, 10000.0, 20.0 },
                                             PassBandCase { 2, "high-pass", 10000.0, 200.0, 20.0 },
                                             PassBandCase { 1, "band-pass over low", 2000.0, 200.0, 2.5 },
                                             PassBandCase { 1, "band-pass over high", 2000.0, 10000.0, 2.5 }));

TEST (StateVariableFilterTest, UnityInTheMiddleOfThePassBand)
{
    // Both tones lie far from the 2 kHz cutoff. At 100 Hz the low-pass gain is about 1 / (1 + 0.05
    // * 0.05), or 0.998, well inside the tolerance.
    for (auto [mode, hz] : { std::pair { 0, 100.0 }, { 2, 15000.0 } })
    {
        StateVariableFilter f;
        setUpFilter (f, mode, 2000.0f, 0.0f);
        const auto out = filterMono (f, sine (hz, 44100.0, 44100));
        EXPECT_NEAR (toneAmplitude (out, 4410, 44100, hz, 44100.0), 1.0, 0.03) << mode;
    }
    // The band-pass peaks at 1 / (2R) = 0.5 with no resonance.
    StateVariableFilter f;
    setUpFilter (f, 1, 2000.0f, 0.0f);
    const auto out = filterMono (f, sine (2000.0, 44100.0, 44100));
    EXPECT_NEAR (toneAmplitude (out, 4410, 44100, 2000.0, 44100.0), 0.5, 0.01);
}

TEST_P (SvfCutoffTest, TargetIsLimited)
{
    const auto& c = GetParam();
    StateVariableFilter f;
    f.prepare (c.sampleRate);
    f.setCutoff (c.requested);
    EXPECT_EQ (f.getCutoffTarget(), c.target);
}

// The limits are 1 Hz below, and above it the smaller of 22000 Hz and half the rate less 1 Hz. At
// 32 kHz that is 16000 - 1 = 15999; at 44.1 kHz half the rate less one is 22049, so 22000 applies.
INSTANTIATE_TEST_SUITE_P (Table, SvfCutoffTest,
                          ::testing::Values (CutoffCase { 44100.0, 30000.0f, 22000.0f }, CutoffCase { 44100.0, 0.5f, 1.0f },
                                             CutoffCase { 44100.0, -5.0f, 1.0f }, CutoffCase { 44100.0, 1500.0f, 1500.0f },
                                             CutoffCase { 32000.0, 30000.0f, 15999.0f },
                                             CutoffCase { 96000.0, 30000.0f, 22000.0f }));

TEST (StateVariableFilterTest, PreparingAtTheSameRateKeepsTheRampsRunning)
{
    StateVariableFilter f;
    f.prepare (44100.0); // the construction rate: nothing happens
    f.setCutoff (5000.0f);
    // 100 samples are well short of the 441 a ramp takes at this rate, so the cutoff stops
    // partway. Processing silence is enough, since the ramps move per sample whatever the input.
    for (int i = 0; i < 100; ++i)
        f.processSample (0.0f, 0);

    const float midway = f.getCutoff();
    EXPECT_GT (midway, 100.0f);
    EXPECT_LT (midway, 5000.0f);

    f.prepare (44100.0);
    EXPECT_EQ (f.getCutoff(), midway);
    EXPECT_TRUE (f.isRamping());
    f.processSample (0.0f, 0);
    EXPECT_GT (f.getCutoff(), midway);

    // Another rate jumps to the targets.
    f.prepare (48000.0);
    EXPECT_EQ (f.getCutoff(), 5000.0f);
    EXPECT_FALSE (f.isRamping());
    // g is the tangent of pi * cutoff / rate, here tan (0.327), about 0.339. It depends on the
    // rate, so it has to be worked out again when the rate changes even if the cutoff does not.
    EXPECT_NEAR (f.getG(), std::tan (pi * 5000.0 / 48000.0), 1e-6);
}

// Held coefficients step exactly as processSample, in every mode, and the state goes
// back; while a ramp moves the filter cannot be held.
TEST (StateVariableFilterTest, SteadyStepsMatchProcessSample)
{
    for (int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (mode);
        // Both filters get the same settings and input. One goes through processSample()
        // throughout, the other takes the held path as soon as it may, and the outputs must be
        // equal bit for bit.
        StateVariableFilter alone, held;
        for (auto* f : { &alone, &held })
        {
            f->prepare (48000.0);
            f->setMode (mode);
            f->setResonance (0.7f);
            f->setCutoff (3000.0f);
        }
        StateVariableFilter::Steady steady {};
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        bool everHeld = false;
        // The cutoff ramp lasts 480 samples at 48 kHz, 7.5 blocks of 64, so the 20 blocks pass
        // through the ramping branch first and have room for the held one afterwards.
        for (int block = 0; block < 20; ++block)
        {
            std::vector<float> input (64);
            for (auto& x : input)
                x = noise (random);
            if (held.takeSteady (steady))
            {
                everHeld = true;
                // Channel 1 gets twice the input of channel 0, so mixed-up channel states would
                // give different numbers.
                for (const float x : input)
                    for (int c = 0; c < 2; ++c)
                        ASSERT_EQ (steady.step (x * (float) (c + 1), c), alone.processSample (x * (float) (c + 1), c));
                // Hands the advanced state back to the filter. Skipping this would leave the
                // filter at the state it had before the block, and the next comparison would fail.
                held.putSteady (steady);
            }
            else
            {
                EXPECT_TRUE (held.isRamping());
                for (const float x : input)
                    for (int c = 0; c < 2; ++c)
                        ASSERT_EQ (held.processSample (x * (float) (c + 1), c), alone.processSample (x * (float) (c + 1), c));
            }
        }
        // Without this check the test would pass even if takeSteady() always refused.
        EXPECT_TRUE (everHeld);
        // One more sample per channel through the normal path shows that the state written back is
        // the one the other filter reached.
        EXPECT_EQ (held.processSample (0.25f, 0), alone.processSample (0.25f, 0));
        EXPECT_EQ (held.processSample (0.25f, 1), alone.processSample (0.25f, 1));
    }
}

TEST (StateVariableFilterTest, RampTakesTenMilliseconds)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        StateVariableFilter f;
        setUpFilter (f, 0, 1000.0f, 0.0f, rate);
        f.setCutoff (3000.0f);
        // 441, 480 and 960 samples for the three rates. One step before the end the cutoff must
        // still be short of 3000, and the last step must land on it exactly, with no rounding
        // residue left over.
        const int steps = (int) std::floor (0.01 * rate);
        for (int i = 0; i < steps - 1; ++i)
            f.processSample (0.0f, 0);
        EXPECT_LT (f.getCutoff(), 3000.0f) << rate;
        f.processSample (0.0f, 0);
        EXPECT_EQ (f.getCutoff(), 3000.0f) << rate;
        EXPECT_FALSE (f.isRamping());
    }
}

TEST (StateVariableFilterTest, ResetClearsTheState)
{
    StateVariableFilter f;
    setUpFilter (f, 0, 800.0f, 0.5f);
    filterMono (f, whiteNoise (1000, 3));
    f.reset();
    const auto out = filterMono (f, std::vector<float> (100, 0.0f));
    // Silence through a cleared filter gives exact zeros; any leftover state from the noise would
    // ring on into the output.
    EXPECT_EQ (maxAbs (out), 0.0f);
    // The damping is R = 1 - resonance, so a resonance of 0.5 leaves 0.5.
    EXPECT_NEAR (f.getR(), 0.5f, 1e-6f);
    EXPECT_NEAR (f.getG(), std::tan (pi * 800.0 / 44100.0), 1e-6);
}

TEST (StateVariableFilterTest, ChannelsShareCoefficientsButNotState)
{
    StateVariableFilter f;
    setUpFilter (f, 1, 1000.0f, 0.3f);
    f.setCutoff (4000.0f); // ramping during the test
    const auto in = whiteNoise (2000, 5);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // Equal input must give equal output on both channels even during a ramp. If the channels
        // shared state, the second call would continue from the first; if each call moved the
        // ramp, the second would use later coefficients.
        const float a = f.processSample (in[i], 0);
        const float b = f.processSample (in[i], 1);
        ASSERT_EQ (a, b) << i;
    }
}

// A NaN leaves the previous target in place, unlike numbers out of range, which are limited.
TEST (StateVariableFilterTest, NaNSettingsAreIgnored)
{
    StateVariableFilter f;
    setUpFilter (f, 0, 1000.0f, 0.3f);
    f.setCutoff (std::numeric_limits<float>::quiet_NaN());
    f.setResonance (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (f.getCutoffTarget(), 1000.0f);
    EXPECT_EQ (f.getResonanceTarget(), 0.3f);
}

// Full resonance would leave the filter without damping (R = 0); it must stay
// stable and bounded for any resonance it is given.
TEST_P (SvfResonanceTest, StaysStableForTenSecondsOfNoise)
{
    const float resonance = GetParam();
    const auto noise = whiteNoise (441000, 21);

    for (int mode : { 0, 1, 2 })
        for (float cutoff : { 60.0f, 2000.0f, 15000.0f })
        {
            SCOPED_TRACE (::testing::Message() << "mode " << mode << " cutoff " << cutoff);
            StateVariableFilter f;
            f.prepare (48000.0);
            f.setMode (mode);
            f.setCutoff (cutoff);
            // There is no reset() here on purpose of the check: the cutoff and resonance ramps run
            // while the noise is already passing through, so moving coefficients are covered too.
            f.setResonance (resonance); // ramps in with the first samples
            EXPECT_LE (f.getResonanceTarget(), StateVariableFilter::maxResonance);

            const auto out = filterMono (f, noise);
            EXPECT_GT (f.getR(), 0.0f);
            EXPECT_GE (f.getR(), 0.0099f);
            EXPECT_TRUE (std::isfinite (f.getQ()));
            // Comes before the peak check because maxAbs() skips NaN and would let it through.
            ASSERT_TRUE (allFinite (out));
            // With R near 0.01 the band-pass gain at its peak is 1 / (2R), about 50, so noise
            // within -1..1 can build up well above 1. The bound allows for that and still catches
            // growth without limit.
            EXPECT_LT (maxAbs (out), 200.0f);
        }
}

INSTANTIATE_TEST_SUITE_P (Resonances, SvfResonanceTest,
                          ::testing::Values (0.0f, 0.75f, 0.99f, 1.0f, 2.0f, std::numeric_limits<float>::infinity()));

//==============================================================================
// Plate reverb

namespace
{
// l and r must have the same length, because size() reports l alone and run() reads both channels
// up to it.
struct Stereo
{
    std::vector<float> l, r;

    explicit Stereo (std::size_t n = 0) : l (n, 0.0f), r (n, 0.0f) {}

    std::size_t size() const { return l.size(); }
    // The leading :: is needed: inside the struct the plain name finds this member and hides the
    // free function.
    double energy (std::size_t begin, std::size_t end) const { return ::energy (l, begin, end) + ::energy (r, begin, end); }
};

// The settings the instrument gives its reverb.
constexpr float instrumentSettings[PlateReverb::numSettings] = { 0.05f, 0.4f, 0.8f, 0.6f, 0.0f, 0.5f, 1.0f, 0.95f, 0.75f };

std::unique_ptr<PlateReverb> makeReverb (float sampleRate, std::initializer_list<std::pair<int, float>> changes = {})
{
    // The changes are applied after the instrument's settings, so they override them. prepare()
    // comes last, and the size tests read the line lengths straight after it. The update period is
    // one millisecond in whole samples: 44 at 44.1 kHz, 48 at 48 kHz.
    auto reverb = std::make_unique<PlateReverb>();
    reverb->setSampleRate (sampleRate);
    reverb->setUpdatePeriod ((int) (sampleRate / 1000.0f));
    for (int i = 0; i < PlateReverb::numSettings; ++i)
        reverb->setParameter (i, instrumentSettings[i]);
    for (auto [index, value] : changes)
        reverb->setParameter (index, value);
    reverb->prepare();
    return reverb;
}

// Brings the smoothed values to their targets (a one-sample block reaches
// them at once), then clears the tail again.
void settle (PlateReverb& reverb)
{
    // A new reverb fades its wet level in from 0, so tests that compare levels or twins call this
    // first. The prepare() afterwards empties the lines but leaves the smoothed values where they
    // are.
    float l = 0.0f, r = 0.0f;
    reverb.process (&l, &r, &l, &r, 1);
    reverb.prepare();
}

// Renders into a new buffer and leaves the reverb running, so a second call continues the tail of
// the first. The last block is shorter if the length does not divide evenly.
Stereo run (PlateReverb& reverb, const Stereo& in, int blockSize = 256)
{
    Stereo out (in.size());
    for (std::size_t start = 0; start < in.size(); start += (std::size_t) blockSize)
    {
        const int n = (int) std::min ((std::size_t) blockSize, in.size() - start);
        reverb.process (in.l.data() + start, in.r.data() + start, out.l.data() + start, out.r.data() + start, n);
    }
    return out;
}

// Sets the first sample of both channels, so n must be at least 1.
Stereo impulse (std::size_t n)
{
    Stereo s (n);
    s.l[0] = s.r[0] = 1.0f;
    return s;
}

// The right channel uses another seed, so the two sides carry different noise and swapped channels
// would be noticed.
Stereo noise (std::size_t n, unsigned seed)
{
    Stereo s;
    s.l = whiteNoise (n, seed, 0.5f);
    s.r = whiteNoise (n, seed + 100, 0.5f);
    return s;
}

// Returns the length of the signal if no sample exceeds the threshold, so callers must check for
// that before using the result as an index.
std::size_t onset (const std::vector<float>& x, float threshold)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs (x[i]) > threshold)
            return i;
    return x.size();
}

struct MixCase
{
    float wet;
    float gain;
};

class ReverbMixTest : public ::testing::TestWithParam<MixCase>
{
};

// setting is the decay as passed to setParameter(); the other two are the feedback and the second
// decay diffusion derived from it.
struct DecayCase
{
    float setting;
    float feedback;
    float diffusion2;
};

class ReverbDecayTest : public ::testing::TestWithParam<DecayCase>
{
};

struct SizeCase
{
    float sampleRate;
    float size;
    int delay1;
    int allpass1;
};

class ReverbSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

class ReverbPredelayTest : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST (PlateReverbTest, StoredSettings)
{
    auto reverb = makeReverb (44100.0f);
    EXPECT_FLOAT_EQ (reverb->getParameter (PlateReverb::damping), 0.95f);
    // The size is stored scaled: 0.05 + 0.95 * 0.5 = 0.525, so getParameter() does not return the
    // number that was set.
    EXPECT_FLOAT_EQ (reverb->getParameter (PlateReverb::size), 0.525f);
    EXPECT_FLOAT_EQ (reverb->getParameter (PlateReverb::wet), 0.95f);

    // A NaN value and an unknown index are both ignored, and reading an unknown index gives 0.
    reverb->setParameter (PlateReverb::wet, std::numeric_limits<float>::quiet_NaN());
    reverb->setParameter (42, 1.0f);
    EXPECT_FLOAT_EQ (reverb->getParameter (PlateReverb::wet), 0.95f);
    EXPECT_EQ (reverb->getParameter (42), 0.0f);
}

TEST (PlateReverbTest, WetZeroWithUnityGainPassesTheInputUnchanged)
{
    auto reverb = makeReverb (44100.0f, { { PlateReverb::wet, 0.0f } });
    const auto in = noise (20000, 1);

    // No settle() is needed, since the smoothed wet level starts at 0 and that is also its target.
    // Equality is exact: with a wet level of 0 and a gain of 1, ((rev - x) * 0 + x) * 1 is x
    // itself.
    const auto out = run (*reverb, in, 333);
    EXPECT_EQ (out.l, in.l);
    EXPECT_EQ (out.r, in.r);

    // The same instance runs on with the tail of the first pass still in its lines, so this also
    // shows that none of it leaks into the dry output.
    auto inPlace = in; // same again, in place
    for (std::size_t start = 0; start < inPlace.size(); start += 500)
    {
        const int n = (int) std::min<std::size_t> (500, inPlace.size() - start);
        reverb->process (inPlace.l.data() + start, inPlace.r.data() + start, inPlace.l.data() + start,
                         inPlace.r.data() + start, n);
    }
    EXPECT_EQ (inPlace.l, in.l);
    EXPECT_EQ (inPlace.r, in.r);
}

// out = ((rev - x) * wet + x) * gain: compared with a fully wet twin.
TEST_P (ReverbMixTest, CrossfadesBetweenDryAndReverb)
{
    const auto [wet, gain] = GetParam();
    auto wetOnly = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f } });
    auto mixed = makeReverb (44100.0f, { { PlateReverb::wet, wet }, { PlateReverb::gain, gain } });
    settle (*wetOnly);
    settle (*mixed);

    const auto in = noise (30000, 2);
    // With wet and gain at 1 the formula reduces to rev, so the twin delivers the pure reverb
    // signal. For x = 0.4 and rev = 0.8, a wet level of 0.5 and a gain of 0.5 give ((0.4 * 0.5) +
    // 0.4) * 0.5 = 0.3.
    const auto rev = run (*wetOnly, in);
    const auto out = run (*mixed, in);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (out.l[i], ((rev.l[i] - in.l[i]) * wet + in.l[i]) * gain, 1e-5f) << i;
        ASSERT_NEAR (out.r[i], ((rev.r[i] - in.r[i]) * wet + in.r[i]) * gain, 1e-5f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, ReverbMixTest,
                          ::testing::Values (MixCase { 0.0f, 1.0f }, MixCase { 0.25f, 1.0f }, MixCase { 0.5f, 0.5f },
                                             MixCase { 1.0f, 2.0f }));

TEST (PlateReverbTest, InPlaceMatchesSeparateBuffers)
{
    auto a = makeReverb (48000.0f);
    auto b = makeReverb (48000.0f);
    auto in = noise (24000, 3);
    const auto separate = run (*a, in, 128);
    for (std::size_t start = 0; start < in.size(); start += 128)
    {
        const int n = (int) std::min<std::size_t> (128, in.size() - start);
        // Input and output are the same memory, so process() must have read a sample of both
        // channels before it writes that frame. The block size equals the one given to run(),
        // which keeps the smoothing of the two instances in step.
        b->process (in.l.data() + start, in.r.data() + start, in.l.data() + start, in.r.data() + start, n);
    }
    EXPECT_EQ (in.l, separate.l);
    EXPECT_EQ (in.r, separate.r);
}

TEST (PlateReverbTest, SmoothedValuesReachTheirTargetsOnTheBlocksLastSample)
{
    auto reverb = makeReverb (48000.0f, { { PlateReverb::predelay, 0.5f } });
    EXPECT_EQ (reverb->getSmoothedWet(), 0.0f); // a fresh instance fades in
    // 97 is no multiple of the 48-sample update period, so the last part of the block is a single
    // sample. The targets must still be met exactly at its end, whatever the block length.
    Stereo silence (97);
    run (*reverb, silence, 97);
    EXPECT_EQ (reverb->getSmoothedWet(), 0.95f);
    // 0.5 * 200 ms is 100 ms, or 4800 samples at 48 kHz.
    EXPECT_EQ (reverb->getSmoothedPredelay(), 4800.0f);
    EXPECT_EQ (reverb->getSmoothedDecay(), 0.6f * 0.7995f + 0.005f);
    EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::predelay), 4800);
}

TEST_P (ReverbDecayTest, FeedbackAndDecayDiffusion)
{
    const auto c = GetParam();
    auto reverb = makeReverb (44100.0f, { { PlateReverb::decay, c.setting } });
    settle (*reverb);
    EXPECT_NEAR (reverb->getSmoothedDecay(), c.feedback, 1e-6f);
    EXPECT_NEAR (reverb->getDecayDiffusion2(), c.diffusion2, 1e-6f);
}

// The feedback is 0.7995 * setting + 0.005, and the diffusion is the feedback + 0.15 limited to
// 0.25..0.5. A setting of 0.2 gives 0.1649 and 0.3149; at 0 the sum of 0.155 is raised to 0.25,
// and at 0.6 the sum of 0.6347 is cut to 0.5.
INSTANTIATE_TEST_SUITE_P (Table, ReverbDecayTest,
                          ::testing::Values (DecayCase { 0.0f, 0.005f, 0.25f }, DecayCase { 0.2f, 0.1649f, 0.3149f },
                                             DecayCase { 0.6f, 0.4847f, 0.5f }, DecayCase { 1.0f, 0.8045f, 0.5f }));

TEST_P (ReverbSizeTest, TankLengthsFollowTheSize)
{
    const auto c = GetParam();
    auto reverb = makeReverb (c.sampleRate, { { PlateReverb::size, c.size } });
    EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::tankDelay1), c.delay1);
    EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::tankAllpass1), c.allpass1);
    EXPECT_TRUE (reverb->linesAreConsistent());
}

// At full size the delay is 150 ms and the allpass 20 ms, scaled by 0.05 + 0.95 * size and cut to
// whole samples. At 44.1 kHz and size 0.5 that is 6615 * 0.525 = 3472.9, so 3472. At 768 kHz the
// delay would be 115200 samples but stops at 96000.
INSTANTIATE_TEST_SUITE_P (Table, ReverbSizeTest,
                          ::testing::Values (SizeCase { 44100.0f, 0.0f, 330, 44 }, // 5 % of full size
                                             SizeCase { 44100.0f, 0.5f, 3472, 463 },
                                             SizeCase { 44100.0f, 1.0f, 6615, 882 },
                                             SizeCase { 48000.0f, 1.0f, 7200, 960 },
                                             SizeCase { 96000.0f, 1.0f, 14400, 1920 },
                                             SizeCase { 768000.0f, 1.0f, 96000, 15360 }));

TEST (PlateReverbTest, FixedLinesFollowTheSampleRate)
{
    // The lengths are 89 ms, 69 ms and about 4.8 ms, cut to whole samples: 0.089 * 44100 = 3924.9
    // gives 3924. These lines do not depend on the size setting.
    for (auto [rate, er1, er2, diffuser1] : { std::tuple { 44100.0f, 3924, 3042, 211 }, { 48000.0f, 4272, 3312, 230 } })
    {
        auto reverb = makeReverb (rate);
        EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::earlyReflections1), er1);
        EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::earlyReflections2), er2);
        EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::diffuser1), diffuser1);
    }
}

TEST (PlateReverbTest, ImpulseGivesADecayingTail)
{
    const float rate = 44100.0f;
    auto reverb = makeReverb (rate, { { PlateReverb::wet, 1.0f } });
    settle (*reverb);
    const auto out = run (*reverb, impulse (88200));

    const std::size_t window = 4410; // 100 ms
    EXPECT_GT (out.energy (window, 2 * window), 1e-4);
    double previous = out.energy (window, 2 * window);
    // The first window is left out because the early reflections, up to 89 ms long, fall into it.
    // From the second on, each 100 ms must hold less energy than the one before, but never none.
    for (std::size_t w = 2; w < 20; ++w)
    {
        const double e = out.energy (w * window, (w + 1) * window);
        EXPECT_LT (e, previous) << "window " << w;
        EXPECT_GT (e, 0.0) << "window " << w;
        previous = e;
    }
    EXPECT_TRUE (allFinite (out.l) && allFinite (out.r));
}

TEST (PlateReverbTest, LongerDecayGivesALongerTail)
{
    auto shortTail = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::decay, 0.0f } });
    auto longTail = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::decay, 1.0f } });
    settle (*shortTail);
    settle (*longTail);
    const auto a = run (*shortTail, impulse (88200));
    const auto b = run (*longTail, impulse (88200));
    // Compares the energy from 0.5 s onwards. A feedback of 0.005 has died away by then, while
    // 0.8045 still carries sound; the next check looks at the last half second alone.
    EXPECT_GT (b.energy (22050, 88200), 100.0 * a.energy (22050, 88200));
    EXPECT_GT (b.energy (66150, 88200), 1e-6);
}

TEST (PlateReverbTest, BalanceSelectsTankOrEarlyReflections)
{
    auto tankOnly = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::balance, 1.0f } });
    auto earlyOnly = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::balance, 0.0f } });
    settle (*tankOnly);
    settle (*earlyOnly);
    const auto tank = run (*tankOnly, impulse (44100));
    const auto early = run (*earlyOnly, impulse (44100));

    // The tank needs at least a short line's length before it answers; the
    // reflections carry a direct share of the input at once.
    EXPECT_LT (tank.energy (0, 100), 1e-12);
    EXPECT_GT (tank.energy (100, 44100), 1e-3);
    EXPECT_GT (early.energy (0, 100), 1e-3);
    // Nothing follows the longest reflection line (89 ms) but the input
    // filters' ringing.
    EXPECT_LT (early.energy (6615, 44100), 1e-12);
}

// Predelay 0 delays the tank by one sample; x delays it by x * 200 ms.
TEST_P (ReverbPredelayTest, DelaysTheTank)
{
    const float x = GetParam();
    const float rate = 48000.0f;
    // 0.25, 0.5 and 1 give 2400, 4800 and 9600 samples at 48 kHz.
    const int expectedDelay = (int) (x * 200.0f * rate / 1000.0f);
    const std::initializer_list<std::pair<int, float>> tankOnly = { { PlateReverb::wet, 1.0f }, { PlateReverb::balance, 1.0f } };

    auto reference = makeReverb (rate, tankOnly);
    auto delayed = makeReverb (rate, tankOnly);
    delayed->setParameter (PlateReverb::predelay, x);
    // The setting was made after prepare(), so it is the one-sample block in here that brings the
    // predelay line to its new length before the check below.
    settle (*reference);
    settle (*delayed);
    ASSERT_EQ (delayed->getLineLength (PlateReverb::LineId::predelay), expectedDelay);

    const auto a = run (*reference, impulse (48000));
    const auto b = run (*delayed, impulse (48000));
    const std::size_t onsetA = onset (a.l, 1e-6f);
    const std::size_t onsetB = onset (b.l, 1e-6f);
    // onset() returns the full length when nothing is found. Stopping here keeps the difference
    // meaningful and the indices below within the buffer.
    ASSERT_LT (onsetB, b.size());
    // The reference already has its minimum delay of one sample, so the distance is one less than
    // the line length: 2399 for a setting of 0.25.
    EXPECT_EQ ((int) (onsetB - onsetA), expectedDelay - 1);

    // Beyond the onset the responses are the same, shifted.
    for (std::size_t i = onsetA; i < onsetA + 2000; ++i)
        ASSERT_NEAR (b.l[i + (std::size_t) expectedDelay - 1], a.l[i], 1e-6f) << i;
}

// Zero is left out because its one-sample minimum does not follow the x * 200 ms rule used for the
// expected delay.
INSTANTIATE_TEST_SUITE_P (Settings, ReverbPredelayTest, ::testing::Values (0.25f, 0.5f, 1.0f));

TEST (PlateReverbTest, SizeChangeAppliesAtTheNextBlockAndCutsTheTail)
{
    auto reverb = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::balance, 1.0f } });
    auto twin = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::balance, 1.0f } });
    settle (*reverb);
    settle (*twin);
    // Fills both tanks with the same tail. The output is not needed, only the state left behind.
    run (*reverb, impulse (8820));
    run (*twin, impulse (8820));

    reverb->setParameter (PlateReverb::size, 0.0f);
    EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::tankDelay1), 3472); // not yet
    // Both reverbs now get silence, so whatever comes out is tail. The twin kept its size and
    // shows how much energy would have remained without the change.
    const auto after = run (*reverb, Stereo (4410));
    const auto continued = run (*twin, Stereo (4410));
    EXPECT_EQ (reverb->getLineLength (PlateReverb::LineId::tankDelay1), 330);

    // Only the input diffusers' faint ringing is left to enter the emptied tank.
    EXPECT_GT (continued.energy (0, 4410), 1e-3);
    EXPECT_LT (after.energy (0, 4410), 1e-3 * continued.energy (0, 4410));
    EXPECT_TRUE (reverb->linesAreConsistent());
}

TEST (PlateReverbTest, PrepareClearsTheTailButKeepsSettings)
{
    auto reverb = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f } });
    settle (*reverb);
    run (*reverb, noise (4410, 9));
    reverb->prepare();
    // Silence in after prepare() must give practically silence out, so nothing of the noise is
    // left in the lines or filters.
    const auto out = run (*reverb, Stereo (4410));
    EXPECT_LT (out.energy (0, 4410), 1e-12);
    EXPECT_EQ (reverb->getSmoothedWet(), 1.0f);
}

// "Reverb Size" arrives on another thread while the audio thread runs.
TEST (PlateReverbTest, SizeChangesFromAnotherThreadStaySafe)
{
    auto reverb = makeReverb (44100.0f, { { PlateReverb::wet, 1.0f }, { PlateReverb::decay, 1.0f } });
    std::atomic<bool> done { false };
    std::atomic<int> changes { 0 };

    // Changes the size and predelay as fast as it can until done is set. It holds references to
    // locals of this test, so it must be joined before they go out of scope. It has its own random
    // generator, because std::mt19937 may not be shared between threads without a lock.
    std::thread automation ([&] {
        std::mt19937 rng (99);
        std::uniform_real_distribution<float> dist (0.0f, 1.0f);
        while (! done.load())
        {
            reverb->setParameter (PlateReverb::size, dist (rng));
            reverb->setParameter (PlateReverb::predelay, dist (rng));
            changes.fetch_add (1);
            std::this_thread::yield();
        }
    });

    const auto in = noise (44100, 13);
    std::vector<float> l (512), r (512);
    std::mt19937 rng (5);
    // Random block lengths from 1 to 512 let the changes arrive at varying points relative to the
    // block boundaries.
    std::uniform_int_distribution<int> blockSizes (1, 512);
    std::set<int> lengthsSeen;
    // Results are collected and checked after the join. A failing ASSERT inside the loop would
    // leave the function with the thread still joinable, and destroying such a std::thread ends
    // the whole program.
    bool finite = true, consistent = true;
    std::size_t position = 0;

    // Runs for at least three seconds of audio at 44.1 kHz, looping over one second of noise
    // through the wrapping position.
    for (std::size_t processed = 0; processed < 3 * 44100;)
    {
        const int n = blockSizes (rng);
        for (int i = 0; i < n; ++i, position = (position + 1) % in.size())
        {
            l[(std::size_t) i] = in.l[position];
            r[(std::size_t) i] = in.r[position];
        }
        reverb->process (l.data(), r.data(), l.data(), r.data(), n);
        for (int i = 0; i < n; ++i)
            finite = finite && std::isfinite (l[(std::size_t) i]) && std::isfinite (r[(std::size_t) i]);
        // Checked between two blocks on the processing thread, after the block has applied any
        // pending size.
        consistent = consistent && reverb->linesAreConsistent();
        lengthsSeen.insert (reverb->getLineLength (PlateReverb::LineId::tankDelay1));
        processed += (std::size_t) n;
    }

    done.store (true);
    automation.join();

    EXPECT_TRUE (finite);
    EXPECT_TRUE (consistent);
    // These two make sure the test did its job: the other thread made changes, and the processing
    // side saw the tank delay take more than one length.
    EXPECT_GT (changes.load(), 0);
    EXPECT_GT (lengthsSeen.size(), 1u);
}
