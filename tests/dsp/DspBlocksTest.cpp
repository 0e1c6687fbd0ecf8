/*
 * Exercises the envelope, oscillator, LFO, biquad filter and envelope follower in isolation,
 * stepping them sample by sample with no audio device or plug-in around them. Expected results
 * come from closed formulas, from a slow direct transform, or from a second instance driven one
 * sample at a time beside the one under test. Small helpers count steps until a state or level is
 * reached, and the parametrised suites feed them their cases. The tests build their own objects
 * and share nothing but constants and pure functions, so they can run in any order. The last test
 * differs: it changes settings from a second thread while the blocks run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/dsp/AdsrEnvelope.h"
#include "engine/dsp/BandLimitedOscillator.h"
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/LfoRunCache.h"
#include "engine/dsp/WavetableLfo.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

// GoogleTest accepts only letters, digits and underscores in the name of a parametrised case, so
// everything else becomes an underscore: "ratio_0.010000_length_441" turns into
// "ratio_0_010000_length_441". Names that differ only in punctuation would become equal, and
// duplicate names within a suite are rejected.
std::string sanitise (std::string name)
{
    // std::isalnum is undefined for negative values other than EOF, and plain char may be signed,
    // hence the cast.
    for (char& c : name)
        if (! std::isalnum ((unsigned char) c))
            c = '_';
    return name;
}

// Equal levels give 0 dB and half the level about -6 dB. A silent output gives minus infinity, so
// a finite lower bound in a test also catches a block that outputs nothing. The input level must
// not be zero.
double gainDb (double outRms, double inRms)
{
    return 20.0 * std::log10 (outRms / inRms);
}

//==============================================================================
// AdsrEnvelope

// Steps until the envelope leaves `state`, or -1 when it does not within `limit`.
int stepsWhileIn (AdsrEnvelope& env, AdsrEnvelope::State state, int limit = 1000000)
{
    // The step that leaves the state is counted too, so a segment that finishes on its first step
    // gives 1. An envelope that is not in the state to begin with gives 0 without being stepped,
    // which is why callers often assert a result above zero.
    int steps = 0;
    while (env.getState() == state)
    {
        if (steps >= limit)
            return -1;
        env.process();
        ++steps;
    }
    return steps;
}

TEST (AdsrEnvelope, StartsIdleAndSilent)
{
    AdsrEnvelope env;
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (env.process(), 0.0f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
}

TEST (AdsrEnvelope, DefaultOneSampleSegmentsRunAWholeNoteInFourSteps)
{
    AdsrEnvelope env;
    env.setSustainLevel (0.5f);

    env.gate (true);
    EXPECT_EQ (env.process(), 1.0f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::decay);
    EXPECT_EQ (env.process(), 0.5f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::sustain);
    EXPECT_EQ (env.process(), 0.5f);

    env.gate (false);
    EXPECT_EQ (env.process(), 0.0f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
}

// A zero attack still takes one step, and that step must not run into the decay: it returns the
// full 1. The first decay step of 100 then falls strictly between 1 and the sustain level of 0.5.
TEST (AdsrEnvelope, ZeroAttackReachesFullOnFirstStepThenDecays)
{
    AdsrEnvelope env;
    env.setSustainLevel (0.5f);
    env.setDecayRate (100.0f);
    env.setAttackRate (0.0f);

    env.enterAttack();
    EXPECT_EQ (env.process(), 1.0f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::decay);

    const float next = env.process();
    EXPECT_LT (next, 1.0f);
    EXPECT_GT (next, 0.5f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::decay);
}

// The comparisons with zero are exact on purpose: the decay has to land on the sustain level, not
// stop at a small remainder near it. The ratios run from an almost straight line (100) to a strong
// curve (0.0001), since the way the level approaches its end differs between them.
TEST (AdsrEnvelope, DecayToZeroSustainEndsExactlyAtZero)
{
    for (const float ratio : { 100.0f, 0.01f, 0.0001f })
    {
        SCOPED_TRACE (ratio);
        AdsrEnvelope env;
        env.setTargetRatioDR (ratio);
        env.setSustainLevel (0.0f);
        env.setDecayRate (200.0f);
        env.setAttackRate (0.0f);

        // With a zero attack, one step takes the level to 1 and the state to decay. Without that
        // step the count below would start in the attack state and return 0.
        env.enterAttack();
        env.process();
        ASSERT_GT (stepsWhileIn (env, AdsrEnvelope::decay), 0);
        EXPECT_EQ (env.getState(), AdsrEnvelope::sustain);
        EXPECT_EQ (env.getOutput(), 0.0f);
        EXPECT_EQ (env.process(), 0.0f);
        EXPECT_EQ (env.getState(), AdsrEnvelope::sustain);
    }
}

// The release length is 10000 steps, but it describes a fall from full level. With the output
// already at zero there is nothing to fall, so the first step must end the note instead of holding
// the envelope busy for the whole length.
TEST (AdsrEnvelope, ReleaseFromZeroEndsOnFirstStep)
{
    AdsrEnvelope env;
    env.setReleaseRate (10000.0f);
    env.enterAttack(); // output still 0
    env.enterRelease();
    ASSERT_EQ (env.getState(), AdsrEnvelope::release);

    EXPECT_EQ (env.process(), 0.0f);
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
}

// A release without a running note must not wake the envelope, whether it is asked for directly or
// through the gate. Tests that want to measure a release therefore have to put the envelope into
// another state first.
TEST (AdsrEnvelope, ReleaseLeavesAnIdleEnvelopeIdle)
{
    AdsrEnvelope env;
    env.enterRelease();
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
    env.gate (false);
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
}

// 300 steps into a 1000-step attack the level is well above zero, so the cut is a real jump.
// Unlike a release, it clears both state and output without waiting for another process() call.
TEST (AdsrEnvelope, CutToIdleSilencesAtOnce)
{
    AdsrEnvelope env;
    env.setAttackRate (1000.0f);
    env.enterAttack();
    for (int k = 0; k < 300; ++k)
        env.process();
    ASSERT_GT (env.getOutput(), 0.0f);

    env.cutToIdle();
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
    EXPECT_EQ (env.getOutput(), 0.0f);
    EXPECT_EQ (env.process(), 0.0f);
}

// A retriggered note must not restart from zero, which would be heard as a click. Starting at 0.5,
// the first step has to rise above 0.5 and the attack has to take fewer steps than one from zero.
TEST (AdsrEnvelope, AttackContinuesFromTheCurrentOutput)
{
    AdsrEnvelope fromZero, fromHalf;
    for (AdsrEnvelope* env : { &fromZero, &fromHalf })
        env->setAttackRate (1000.0f);
    fromHalf.setOutput (0.5f);

    fromZero.enterAttack();
    fromHalf.enterAttack();
    const int fullLength = stepsWhileIn (fromZero, AdsrEnvelope::attack);
    const float firstStep = fromHalf.process();
    // The added 1 is the step already taken to read firstStep.
    const int restLength = stepsWhileIn (fromHalf, AdsrEnvelope::attack) + 1;

    EXPECT_GT (firstStep, 0.5f);
    EXPECT_LT (restLength, fullLength);
}

// Envelopes stepped side by side, a block at a time, give exactly the outputs and states
// of each stepped alone: through every segment, crossings inside and at the edges of
// blocks, a sustain above zero, zero lengths, resting lanes and a release asked for from
// outside.
TEST (AdsrEnvelope, SideBySideBlocksMatchSingleSteps)
{
    struct Shape
    {
        float attack, decay, sustain, release, ratio;
    };
    // The rows reach different edges. The third and fourth have zero lengths, the sixth has an
    // attack so long that the release arrives around its end, and the last, with one-step
    // segments, is the lane that rests at first.
    const Shape shapes[] = {
        { 48.0f, 1000.0f, 0.0f, 2880.0f, 100.0f },
        { 48.0f, 5280.0f, 0.0f, 2880.0f, 0.01f },
        { 0.0f, 7.0f, 0.4f, 13.0f, 0.3f },
        { 3.0f, 0.0f, 0.6f, 0.0f, 100.0f },
        { 200.0f, 300.0f, 0.2f, 64.0f, 0.01f },
        { 9000.0f, 10.0f, 0.5f, 10.0f, 100.0f },
        { 1.0f, 1.0f, 1.0f, 1.0f, 0.01f },
    };
    // The count must fit the fixed lane width, because each row of the block buffer below has room
    // for exactly maxSideBySide envelopes.
    constexpr int count = (int) std::size (shapes);
    static_assert (count <= AdsrEnvelope::maxSideBySide);

    // The block size decides where state changes fall. With 1 each step is a block edge, while
    // with 5 and 64 segments also begin and end inside a block.
    for (const int blockSize : { 1, 5, 64 })
    {
        SCOPED_TRACE (blockSize);
        std::array<AdsrEnvelope, count> single, blocked;
        std::array<AdsrEnvelope*, count> side {};
        for (int e = 0; e < count; ++e)
        {
            const auto& shape = shapes[e];
            for (auto* env : { &single[(size_t) e], &blocked[(size_t) e] })
            {
                env->setTargetRatioA (shape.ratio);
                env->setTargetRatioDR (shape.ratio);
                env->setAttackRate (shape.attack);
                env->setDecayRate (shape.decay);
                env->setSustainLevel (shape.sustain);
                env->setReleaseRate (shape.release);
                // The last one rests until the release of the others.
                if (e + 1 < count)
                    env->enterAttack();
            }
            side[(size_t) e] = &blocked[(size_t) e];
        }

        // One row per sample and one column per envelope. Rows keep the full width of
        // maxSideBySide although only the first count columns are filled and compared.
        std::vector<std::array<float, AdsrEnvelope::maxSideBySide>> block ((size_t) blockSize);
        // The run has to outlast the slowest note: the release is asked for near sample 9000 and
        // the longest one takes 2880 steps, so it ends near 11880, inside the 13000 samples
        // covered here.
        for (int b = 0; b < 13000 / blockSize + 2; ++b)
        {
            // The change is made between blocks and to both copies before either is stepped, so
            // they see it at the same sample. The resting last envelope starts its attack here
            // while the others let go.
            if (b == 9000 / blockSize)
                for (int e = 0; e < count; ++e)
                    for (auto* env : { &single[(size_t) e], &blocked[(size_t) e] })
                        e + 1 < count ? env->requestRelease() : env->enterAttack();
            AdsrEnvelope::processSideBySide (side.data(), count,
                                             reinterpret_cast<float (*)[AdsrEnvelope::maxSideBySide]> (block.data()), blockSize);
            // Exact equality is intended: the side-by-side path has to give the same floats as
            // process(), since a tiny difference would feed back into the following steps and
            // could move a state change.
            for (int i = 0; i < blockSize; ++i)
                for (int e = 0; e < count; ++e)
                    ASSERT_EQ (block[(size_t) i][(size_t) e], single[(size_t) e].process())
                        << "block " << b << " sample " << i << " envelope " << e;
            // State and output are compared as well as the samples, because the next block
            // continues from them.
            for (int e = 0; e < count; ++e)
            {
                ASSERT_EQ (blocked[(size_t) e].getState(), single[(size_t) e].getState()) << "block " << b << " envelope " << e;
                ASSERT_EQ (blocked[(size_t) e].getOutput(), single[(size_t) e].getOutput());
            }
        }
        // The last envelope is left out: it was started when the others were released, so it is
        // holding its sustain level of 1 at this point.
        for (int e = 0; e + 1 < count; ++e)
            EXPECT_EQ (single[(size_t) e].getState(), AdsrEnvelope::idle) << e;
    }
}

// The ratio sets the curve of a segment and the length is its duration in samples.
struct SegmentCase
{
    float ratio;
    float length;
};

std::string segmentCaseName (const testing::TestParamInfo<SegmentCase>& info)
{
    return sanitise ("ratio_" + std::to_string (info.param.ratio) + "_length_" + std::to_string ((int) info.param.length));
}

// Runs the same ratio and length through attack, decay and release. The tolerance is 2 percent of
// the length but at least one step: 441 samples may be off by 8.82 and 44100 by 882, while 10
// samples may be off by 1.
class AdsrSegmentTime : public testing::TestWithParam<SegmentCase>
{
protected:
    // Rounding in the 32-bit coefficients grows with the length.
    double tolerance() const { return std::max (1.0, 0.02 * GetParam().length); }
};

TEST_P (AdsrSegmentTime, AttackReachesFullInItsLength)
{
    AdsrEnvelope env;
    env.setTargetRatioA (GetParam().ratio);
    env.setAttackRate (GetParam().length);
    env.enterAttack();

    const int steps = stepsWhileIn (env, AdsrEnvelope::attack);
    EXPECT_NEAR (steps, GetParam().length, tolerance());
    EXPECT_EQ (env.getOutput(), 1.0f);
}

// The zero attack and the single process() bring the envelope to full level at the start of the
// decay. That step is taken before counting begins, so the result holds decay steps alone.
TEST_P (AdsrSegmentTime, DecayReachesZeroSustainInItsLength)
{
    AdsrEnvelope env;
    env.setTargetRatioDR (GetParam().ratio);
    env.setSustainLevel (0.0f);
    env.setDecayRate (GetParam().length);
    env.setAttackRate (0.0f);
    env.enterAttack();
    env.process();

    const int steps = stepsWhileIn (env, AdsrEnvelope::decay);
    EXPECT_NEAR (steps, GetParam().length, tolerance());
}

TEST_P (AdsrSegmentTime, ReleaseFromFullReachesZeroInItsLength)
{
    AdsrEnvelope env;
    env.setTargetRatioDR (GetParam().ratio);
    env.setReleaseRate (GetParam().length);
    env.setOutput (1.0f);
    // Setting level and state by hand gives an exact start at 1 without playing an attack. The
    // state is needed because enterRelease() does nothing on an idle envelope.
    env.setState (AdsrEnvelope::sustain);
    env.enterRelease();

    const int steps = stepsWhileIn (env, AdsrEnvelope::release);
    EXPECT_NEAR (steps, GetParam().length, tolerance());
    EXPECT_EQ (env.getState(), AdsrEnvelope::idle);
}

INSTANTIATE_TEST_SUITE_P (LinearAndCurved,
                          AdsrSegmentTime,
                          testing::Values (SegmentCase { 100.0f, 1.0f },
                                           SegmentCase { 100.0f, 10.0f },
                                           SegmentCase { 100.0f, 441.0f },
                                           SegmentCase { 100.0f, 4410.0f },
                                           SegmentCase { 0.01f, 1.0f },
                                           SegmentCase { 0.01f, 10.0f },
                                           SegmentCase { 0.01f, 441.0f },
                                           SegmentCase { 0.01f, 4410.0f },
                                           SegmentCase { 0.01f, 44100.0f },
                                           SegmentCase { 0.0001f, 2646.0f }),
                          segmentCaseName);

// The attack follows (1 + r)(1 - c^n) with c^length = r / (1 + r), so halfway c^n is the square
// root of that. For r = 100 this gives 101 * (1 - 0.99504), about 0.501, nearly a straight line.
// For r = 0.01 it gives 1.01 * (1 - 0.0995), about 0.9095, a steep start that flattens.
TEST (AdsrEnvelope, RatioSetsTheCurvature)
{
    struct Case
    {
        float ratio;
        float midpoint; // output halfway through the attack
        float tolerance;
    };
    // Halfway, the attack has covered (1 + r)(1 - sqrt (r / (1 + r))).
    for (const Case c : { Case { 100.0f, 0.5012f, 0.005f }, Case { 0.01f, 0.9095f, 0.005f } })
    {
        SCOPED_TRACE (c.ratio);
        AdsrEnvelope env;
        env.setTargetRatioA (c.ratio);
        env.setAttackRate (1000.0f);
        env.enterAttack();
        for (int k = 0; k < 500; ++k)
            env.process();
        EXPECT_NEAR (env.getOutput(), c.midpoint, c.tolerance);
    }
}

// Changing the ratio alone recomputes the base from the kept coefficient and leaves the stored
// length untouched. The duration matches the stored length again only after setAttackRate() has
// been called with it, so the two setters are not independent and their order matters.
TEST (AdsrEnvelope, TargetRatioAloneKeepsTheAttackLengthUntilTheNextRate)
{
    AdsrEnvelope env;
    env.setTargetRatioA (0.01f);
    env.setAttackRate (441.0f);
    const float curvedCoefficient = env.getAttackCoefficient();

    env.setTargetRatioA (100.0f);
    EXPECT_EQ (env.getAttackLength(), 441.0f);
    EXPECT_EQ (env.getAttackCoefficient(), curvedCoefficient);
    // The base is (1 + ratio) * (1 - coefficient), here with the new ratio of 100 and the
    // coefficient that was fitted to 0.01.
    EXPECT_FLOAT_EQ (env.getAttackBase(), 101.0f * (1.0f - curvedCoefficient));

    // Re-applying the length fits the coefficient to the new ratio: still 441
    // samples, now along a straight line.
    env.setAttackRate (env.getAttackLength());
    EXPECT_NE (env.getAttackCoefficient(), curvedCoefficient);
    env.enterAttack();
    for (int k = 0; k < 220; ++k)
        env.process();
    EXPECT_NEAR (env.getOutput(), 0.5f, 0.01f);
    // The 220 steps already taken are added back before comparing with the whole length. At that
    // point a straight attack stands at 220 / 441, about 0.499.
    EXPECT_NEAR (stepsWhileIn (env, AdsrEnvelope::attack) + 220, 441, 1);
}

// The decay rate is set before the sustain level, so the level setter must renew what the decay
// aims for. With a stale target the decay would not end exactly on 0.25.
TEST (AdsrEnvelope, SustainChangeMovesTheDecayTarget)
{
    AdsrEnvelope env;
    env.setDecayRate (100.0f);
    env.setAttackRate (0.0f);
    env.setSustainLevel (0.25f);
    env.enterAttack();
    env.process();
    ASSERT_GT (stepsWhileIn (env, AdsrEnvelope::decay), 0);
    EXPECT_EQ (env.getOutput(), 0.25f);
}

// A ratio of zero would aim the release at its end level itself, which an exponential only
// approaches. The setter therefore keeps the ratio above zero. The limit makes an endless release
// return -1, which fails the check for more than zero steps.
TEST (AdsrEnvelope, ZeroRatioStillLetsTheReleaseFinish)
{
    AdsrEnvelope env;
    env.setTargetRatioDR (0.0f);
    EXPECT_GT (env.getTargetRatioDR(), 0.0f);
    env.setReleaseRate (100.0f);
    env.setOutput (1.0f);
    env.setState (AdsrEnvelope::sustain);
    env.enterRelease();

    const int steps = stepsWhileIn (env, AdsrEnvelope::release, 100000);
    EXPECT_GT (steps, 0);
    EXPECT_LE (steps, 200);
}

//==============================================================================
// BandLimitedOscillator

using Cycle = std::array<double, BandLimitedOscillator::cycleLength>;

// A plain step at half the cycle: as many samples at 1 as at -1, so it has no DC, and its
// harmonics are the odd ones.
Cycle squareCycle()
{
    Cycle w {};
    for (int k = 0; k < BandLimitedOscillator::cycleLength; ++k)
        w[(size_t) k] = k < BandLimitedOscillator::cycleLength / 2 ? 1.0 : -1.0;
    return w;
}

// A whole number of periods fits the cycle, so the energy sits in that one harmonic with no
// leakage into its neighbours.
Cycle sineCycle (int harmonic)
{
    Cycle w {};
    for (int k = 0; k < BandLimitedOscillator::cycleLength; ++k)
        w[(size_t) k] = std::sin (2.0 * pi * harmonic * k / BandLimitedOscillator::cycleLength);
    return w;
}

// The ramp runs from -1 to one step below 1, so its mean is -1 / cycleLength and not zero. The
// test that wants no DC in the tables thus also covers its removal during the build.
Cycle sawCycle()
{
    Cycle w {};
    for (int k = 0; k < BandLimitedOscillator::cycleLength; ++k)
        w[(size_t) k] = 2.0 * k / BandLimitedOscillator::cycleLength - 1.0;
    return w;
}

// The plain sum over all pairs of bins and samples: slow, but simple enough to serve as a
// reference for the fast transform. It is the forward transform without scaling. Reducing k * m
// modulo n keeps the angle within one turn and so keeps its precision: for n = 8, 7 * 7 becomes 1.
std::vector<std::complex<double>> directDft (const std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> out (n);
    for (size_t k = 0; k < n; ++k)
        for (size_t m = 0; m < n; ++m)
            out[k] += x[m] * std::polar (1.0, -2.0 * pi * (double) (k * m % n) / (double) n);
    return out;
}

// Magnitude of each harmonic 0..128 of one table cycle.
std::vector<double> harmonicMagnitudes (const float* table, int length)
{
    std::vector<std::complex<double>> x ((size_t) length);
    for (int k = 0; k < length; ++k)
        x[(size_t) k] = table[k];
    const auto spectrum = directDft (x);
    // Real input has a mirrored upper half, so length / 2 + 1 bins say everything: 129 of them for
    // a table of 256.
    std::vector<double> magnitudes ((size_t) length / 2 + 1);
    // Dividing by the length makes the numbers independent of the table size. A sine of amplitude
    // 1 reads 0.5, since its other half is in the mirrored bin, while DC reads its own value.
    for (size_t h = 0; h < magnitudes.size(); ++h)
        magnitudes[h] = std::abs (spectrum[h]) / length;
    return magnitudes;
}

class BandLimitedOscillatorFft : public testing::TestWithParam<int>
{
};

TEST_P (BandLimitedOscillatorFft, MatchesTheDirectTransform)
{
    const int n = GetParam();
    // A fixed seed per size keeps a failure repeatable.
    std::mt19937 rng (1234u + (unsigned) n);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);

    std::vector<double> re ((size_t) n), im ((size_t) n);
    std::vector<std::complex<double>> x ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        re[(size_t) k] = dist (rng);
        im[(size_t) k] = dist (rng);
        x[(size_t) k] = { re[(size_t) k], im[(size_t) k] };
    }

    // fft() writes its result over re and im, so the input was copied to x beforehand for the
    // reference. The tolerance below grows with the size because each bin sums n products: 2.56e-8
    // for 256.
    BandLimitedOscillator::fft (n, re.data(), im.data());
    const auto expected = directDft (x);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR (re[(size_t) k], expected[(size_t) k].real(), 1.0e-10 * n) << "bin " << k;
        EXPECT_NEAR (im[(size_t) k], expected[(size_t) k].imag(), 1.0e-10 * n) << "bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (PowersOfTwo, BandLimitedOscillatorFft, testing::Values (2, 8, 64, 256));

// One input cycle and what it should produce. The tables halve the highest harmonic until it
// reaches 1, rounding down: 127, 63, 31, 15, 7, 3, 1 makes seven tables, and 5, 2, 1 makes three.
// The cycle maker is a plain function pointer, so lambdas in the list must not capture anything.
struct CycleCase
{
    const char* name;
    Cycle (*make)();
    int tables;
    int highestHarmonic;
};

class BandLimitedOscillatorBuild : public testing::TestWithParam<CycleCase>
{
protected:
    void SetUp() override
    {
        const Cycle w = GetParam().make();
        // The source cycle is a local that ends with SetUp(), so the tests depend on the tables
        // holding their own samples.
        osc.buildFromCycle (w.data());
    }

    BandLimitedOscillator osc;
};

// The top frequency is in cycles per sample. Table 0 of the square ends at (2/3) / 127, about
// 0.00525, where harmonic 127 lies at 2/3 of the sample rate and folds back to 1/3. The tops
// double from table to table as the harmonics halve.
TEST_P (BandLimitedOscillatorBuild, MakesOneTablePerOctaveOfHarmonics)
{
    ASSERT_EQ (osc.getTableCount(), GetParam().tables);
    for (int k = 0; k < osc.getTableCount(); ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_DOUBLE_EQ (osc.getTableTopFrequency (k), (2.0 / 3.0) / GetParam().highestHarmonic * std::pow (2.0, k));
        ASSERT_EQ (osc.getTableLength (k), 256);
        const float* t = osc.getTableSamples (k);
        ASSERT_NE (t, nullptr);
        // One sample past the end repeats the first, so a read between the last entry and the next
        // needs no wrap of its index. Losing it would put a step at the end of each cycle.
        EXPECT_EQ (t[256], t[0]);
    }
    // The index one past the last table is a valid question with an empty answer: frequency zero
    // and a null pointer.
    EXPECT_EQ (osc.getTableTopFrequency (osc.getTableCount()), 0.0);
    EXPECT_EQ (osc.getTableSamples (osc.getTableCount()), nullptr);
}

TEST_P (BandLimitedOscillatorBuild, EachTableHoldsOnlyTheHarmonicsOfItsOctave)
{
    int allowed = GetParam().highestHarmonic;
    // Integer halving mirrors the build. The lone fifth harmonic is the odd case: its first table
    // allows up to 5, the next up to 2 and the last up to 1, so those two hold nothing above the
    // threshold.
    for (int k = 0; k < osc.getTableCount(); ++k, allowed /= 2)
    {
        SCOPED_TRACE (k);
        const auto magnitudes = harmonicMagnitudes (osc.getTableSamples (k), osc.getTableLength (k));
        EXPECT_LT (magnitudes[0], 1.0e-6) << "DC";
        for (size_t h = (size_t) allowed + 1; h < magnitudes.size(); ++h)
            EXPECT_LT (magnitudes[h], 1.0e-6) << "harmonic " << h;
    }
}

// The tables may not be normalised one by one, or the loudness would jump when the pitch crosses
// from one to the next. A cycle with a single table passes without a comparison.
TEST_P (BandLimitedOscillatorBuild, EveryTableKeepsTheFundamentalLevel)
{
    const double first = harmonicMagnitudes (osc.getTableSamples (0), 256)[1];
    for (int k = 1; k < osc.getTableCount(); ++k)
        EXPECT_NEAR (harmonicMagnitudes (osc.getTableSamples (k), 256)[1], first, 1.0e-6) << "table " << k;
}

// The scale is taken from the table with the most harmonics, which peaks at 0.999. The other
// tables use that same scale and may therefore peak higher.
TEST_P (BandLimitedOscillatorBuild, FirstTablePeaksJustBelowOne)
{
    const float* t = osc.getTableSamples (0);
    float peak = 0.0f;
    for (int k = 0; k < 256; ++k)
        peak = std::max (peak, std::fabs (t[k]));
    EXPECT_NEAR (peak, 0.999f, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Cycles,
                          BandLimitedOscillatorBuild,
                          testing::Values (CycleCase { "square", squareCycle, 7, 127 },
                                           CycleCase { "saw", sawCycle, 7, 127 },
                                           CycleCase { "sine", [] { return sineCycle (1); }, 1, 1 },
                                           CycleCase { "fifthHarmonic", [] { return sineCycle (5); }, 3, 5 }),
                          [] (const testing::TestParamInfo<CycleCase>& info) { return std::string (info.param.name); });

struct TableChoiceCase
{
    const char* name;
    double increment;
    int table;
};

class BandLimitedOscillatorTableChoice : public testing::TestWithParam<TableChoiceCase>
{
};

// A top frequency belongs to the next table: an increment equal to it moves up by one. Past the
// last top there is nothing further to choose, so the last table stays in use, even for increments
// no oscillator can play.
TEST_P (BandLimitedOscillatorTableChoice, PicksTheFirstTableWhoseTopIsAbove)
{
    BandLimitedOscillator osc;
    const Cycle w = squareCycle();
    osc.buildFromCycle (w.data());

    osc.setIncrement (GetParam().increment);
    EXPECT_EQ (osc.getCurrentTable(), GetParam().table);
}

// The top of the square's first table, about 0.00525. The others follow by doubling, so the
// seventh and last ends at 64 times this, about 0.336, and 1.5 times this falls between the first
// two tops.
const double squareTop0 = (2.0 / 3.0) / 127.0;

INSTANTIATE_TEST_SUITE_P (SquareTables,
                          BandLimitedOscillatorTableChoice,
                          testing::Values (TableChoiceCase { "zero", 0.0, 0 },
                                           TableChoiceCase { "belowFirstTop", 0.5 * squareTop0, 0 },
                                           TableChoiceCase { "atFirstTop", squareTop0, 1 },
                                           TableChoiceCase { "secondOctave", 1.5 * squareTop0, 1 },
                                           TableChoiceCase { "belowLastTop", 63.0 * squareTop0, 6 },
                                           TableChoiceCase { "atLastTop", 64.0 * squareTop0, 6 },
                                           TableChoiceCase { "aboveLastTop", 0.45, 6 },
                                           TableChoiceCase { "beyondNyquist", 3.0, 6 }),
                          [] (const testing::TestParamInfo<TableChoiceCase>& info) { return std::string (info.param.name); });

// The octave tables share the first table's scale, so the upper ones, with less
// of the square's flat top, peak higher: the lone sine carries the square's
// fundamental, 4/pi of its height.
constexpr float highestTablePeak = 0.999f * 4.0f / (float) pi + 1.0e-3f;

struct PitchCase
{
    double increment;
    float maxPeak;
};

class BandLimitedOscillatorPitch : public testing::TestWithParam<PitchCase>
{
};

// Counting zero crossings over 50 cycles checks the pitch without a transform: two sign changes
// per cycle make 100, with 2 to spare for where the run starts and stops. The lower bound on the
// peak shows that the oscillator sounds at all.
TEST_P (BandLimitedOscillatorPitch, PlaysTheFundamentalWithinUnitRange)
{
    BandLimitedOscillator osc;
    const Cycle w = squareCycle();
    osc.buildFromCycle (w.data());
    const double increment = GetParam().increment;
    osc.setIncrement (increment);

    const int cycles = 50;
    // The run length follows the pitch: 50000 samples at an increment of 0.001, but 1000 at 0.05.
    const int samples = (int) std::lround (cycles / increment);
    int signChanges = 0;
    float previous = osc.getNextSample();
    float peak = std::fabs (previous);
    for (int k = 1; k < samples; ++k)
    {
        const float s = osc.getNextSample();
        if ((s >= 0.0f) != (previous >= 0.0f))
            ++signChanges;
        peak = std::max (peak, std::fabs (s));
        previous = s;
    }

    EXPECT_NEAR (signChanges, 2 * cycles, 2);
    EXPECT_LE (peak, GetParam().maxPeak);
    EXPECT_GT (peak, 0.8f);
}

// With tops near 0.0052, 0.0105, 0.021, 0.042 and 0.084, the first two increments use table 0,
// 0.01 uses table 1 and 0.05 uses table 4. That is why the last two are allowed the higher peak.
INSTANTIATE_TEST_SUITE_P (Increments,
                          BandLimitedOscillatorPitch,
                          testing::Values (PitchCase { 0.001, 1.0f }, // first table
                                           PitchCase { 0.0037, 1.0f },
                                           PitchCase { 0.01, highestTablePeak },
                                           PitchCase { 0.05, highestTablePeak }),
                          [] (const testing::TestParamInfo<PitchCase>& info) {
                              return sanitise ("inc_" + std::to_string (info.param.increment));
                          });

class BandLimitedOscillatorExtremeIncrement : public testing::TestWithParam<double>
{
};

// The tables live on the heap, so an address-sanitised run also proves that no
// read leaves them.
TEST_P (BandLimitedOscillatorExtremeIncrement, NeverReadsOutsideTheTable)
{
    BandLimitedOscillator osc;
    const Cycle w = squareCycle();
    osc.buildFromCycle (w.data());
    // Starting just before the end of the cycle makes the wrap happen within the first steps, for
    // all but the smallest increments.
    osc.setPhase (0.999);
    osc.setIncrement (GetParam());

    // Whatever is requested, the stored increment has to lie from 0 up to but not including 0.5.
    // These checks also reject NaN, because any comparison with it is false, so a NaN request must
    // have been replaced by a number.
    EXPECT_GE (osc.getIncrement(), 0.0);
    EXPECT_LT (osc.getIncrement(), 0.5);
    for (int k = 0; k < 10000; ++k)
    {
        const float s = osc.getNextSample();
        ASSERT_TRUE (std::isfinite (s));
        ASSERT_LE (std::fabs (s), highestTablePeak);
        ASSERT_GE (osc.getPhase(), 0.0);
        ASSERT_LT (osc.getPhase(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Increments,
                          BandLimitedOscillatorExtremeIncrement,
                          testing::Values (0.4999, 0.5, 0.75, 1.0, 1.5, 17.0, 1.0e12, -0.25,
                                           std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

TEST (BandLimitedOscillator, PhaseStaysBelowOne)
{
    BandLimitedOscillator osc;
    osc.setIncrement (0.3);
    osc.setPhase (0.9);
    osc.advancePhase();
    EXPECT_NEAR (osc.getPhase(), 0.2, 1.0e-12);

    struct Case
    {
        double set, expected;
    };
    // The last case is about rounding: -1e-20 minus its floor is 1 - 1e-20, which a double rounds
    // to exactly 1. The phase must then be 0, since a phase of 1 would read beyond the end of a
    // table.
    for (const Case c : { Case { 3.25, 0.25 }, Case { -0.25, 0.75 }, Case { 1.0, 0.0 }, Case { -1.0e-20, 0.0 } })
    {
        osc.setPhase (c.set);
        EXPECT_NEAR (osc.getPhase(), c.expected, 1.0e-12) << c.set;
        EXPECT_LT (osc.getPhase(), 1.0);
    }
}

// A voice that is not heard may skip the table reads and still stay in step. The phases are
// compared exactly, so advancePhase() has to do the same arithmetic as getNextSample(), including
// the wrap.
TEST (BandLimitedOscillator, AdvancingByTheIncrementMatchesPlaying)
{
    BandLimitedOscillator played, advanced;
    const Cycle w = squareCycle();
    played.buildFromCycle (w.data());
    advanced.buildFromCycle (w.data());
    played.setIncrement (0.0123);
    advanced.setIncrement (0.0123);

    for (int k = 0; k < 500; ++k)
    {
        played.getNextSample();
        advanced.advancePhase();
    }
    EXPECT_EQ (played.getPhase(), advanced.getPhase());
    EXPECT_EQ (played.getNextSample(), advanced.getNextSample());
}

// A silent cycle has no harmonics, so no table is made. The current table index is still 0
// although that table does not exist, which means playing has to notice the empty set and return
// zero.
TEST (BandLimitedOscillator, WithoutTablesIsSilent)
{
    BandLimitedOscillator osc;
    const Cycle silence {};
    osc.buildFromCycle (silence.data());
    EXPECT_EQ (osc.getTableCount(), 0);
    osc.setIncrement (0.01);
    EXPECT_EQ (osc.getCurrentTable(), 0);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ (osc.getNextSample(), 0.0f);
}

//==============================================================================
// WavetableLfo

TEST (WavetableLfo, StartsAtOneHertz)
{
    // The LFO phase counts table entries, 1024 to a cycle. At 1 Hz and the initial rate of 44100
    // samples per second it moves 1024 / 44100, about 0.023 entries per sample.
    WavetableLfo lfo;
    EXPECT_EQ (lfo.getRate(), 1.0f);
    EXPECT_FLOAT_EQ (lfo.getPhaseIncrement(), 1024.0f / 44100.0f);
}

// The floor keeps the LFO moving for zero and negative requests. The increment has to follow the
// limited rate: 2.5 Hz at 48000 gives 2.5 * 1024 / 48000, about 0.053 entries per sample.
TEST (WavetableLfo, RateIsAtLeastOneHundredthHertz)
{
    struct Case
    {
        float requested, expected;
    };
    for (const Case c : { Case { 0.0f, 0.01f }, Case { -3.0f, 0.01f }, Case { 0.005f, 0.01f }, Case { 2.5f, 2.5f } })
    {
        WavetableLfo lfo;
        lfo.prepare (48000.0);
        lfo.setRate (c.requested);
        EXPECT_EQ (lfo.getRate(), c.expected) << c.requested;
        EXPECT_FLOAT_EQ (lfo.getPhaseIncrement(), c.expected * 1024.0f / 48000.0f) << c.requested;
    }
}

TEST (WavetableLfo, FadesInOverTheFirst441ValuesBeforePrepare)
{
    WavetableLfo lfo;
    // Over 441 values at 1 Hz the phase moves by about 10 of 1024 entries, so the sine stays above
    // 0.99 near its crest and what the values show is almost purely the fade.
    lfo.setPhase (256.0f); // the crest of the sine

    std::vector<float> v;
    for (int k = 0; k < 442; ++k)
        v.push_back (lfo.getNextValue());

    EXPECT_LT (v[0], 0.05f);
    EXPECT_LT (v[100], 0.3f);
    for (int k = 2; k < 441; ++k)
        EXPECT_GT (v[(size_t) k], v[(size_t) k - 1]) << k;
    // Index 440 is the 441st value, the last of the fade. The next one must join without a jump.
    EXPECT_GT (v[440], 0.99f);
    EXPECT_NEAR (v[441], v[440], 1.0e-3f);
}

// A block of values is the same as that many single values: through the fade-in (an
// unprepared LFO), at an ordinary rate and at rates that wrap the phase every sample.
TEST (WavetableLfo, BlocksOfValuesMatchSingleValues)
{
    struct Case
    {
        bool prepared;
        float rate;
        int blockSize;
    };
    // 1000 Hz at 48000 moves about 21 entries per sample, and 70000 Hz about 1493, more than a
    // whole table each time. In the first case the 441-value fade ends inside the fourth block of
    // 128, so one block has to hold both parts.
    for (const auto& c : { Case { false, 3.0f, 128 }, Case { true, 1000.0f, 64 }, Case { true, 70000.0f, 7 },
                           Case { false, 0.01f, 1 } })
    {
        SCOPED_TRACE (c.rate);
        WavetableLfo single, blocked;
        for (auto* lfo : { &single, &blocked })
        {
            if (c.prepared)
                lfo->prepare (48000.0);
            lfo->setRate (c.rate);
        }
        std::vector<float> block ((size_t) c.blockSize);
        for (int b = 0; b < 2000 / c.blockSize + 1; ++b)
        {
            blocked.fillNextValues (block.data(), c.blockSize);
            for (int i = 0; i < c.blockSize; ++i)
                ASSERT_EQ (block[(size_t) i], single.getNextValue()) << "block " << b << " sample " << i;
            // The held value and the phase must match after each block, so that block and single
            // calls can be mixed freely.
            ASSERT_EQ (blocked.getCurrentValue(), single.getCurrentValue());
            ASSERT_EQ (blocked.getPhase(), single.getPhase());
        }
    }
}

// LFOs run through one cache give exactly what each gives stepping alone, whether
// they share a state (the cache hands over its run) or not (each steps its own).
TEST (LfoRunCache, RunsMatchEachLfoSteppingAlone)
{
    struct Case
    {
        const char* name;
        float rates[3];
        int startOffsets[3]; // samples each LFO steps before the shared runs
        bool prepared;
    };
    // "Apart" has equal rates but one LFO five samples ahead, so comparing rates alone would
    // wrongly share a run. "OtherRate" starts from equal phases with a rate of 999 against 1000.
    // "FadingIn" shares runs while the fade is still under way.
    for (const auto& c : { Case { "InStep", { 1000.0f, 1000.0f, 1000.0f }, { 0, 0, 0 }, true },
                           Case { "Apart", { 1000.0f, 1000.0f, 1000.0f }, { 0, 5, 0 }, true },
                           Case { "OtherRate", { 1000.0f, 999.0f, 1000.0f }, { 0, 0, 0 }, true },
                           Case { "FadingIn", { 3.0f, 3.0f, 3.0f }, { 0, 0, 0 }, false } })
    {
        SCOPED_TRACE (c.name);
        WavetableLfo cached[3], alone[3];
        LfoRunCache cache;
        for (int k = 0; k < 3; ++k)
            for (auto* lfo : { &cached[k], &alone[k] })
            {
                if (c.prepared)
                    lfo->prepare (48000.0);
                lfo->setRate (c.rates[k]);
                for (int n = 0; n < c.startOffsets[k]; ++n)
                    lfo->getNextValue();
            }

        std::array<float, LfoRunCache::capacity> expected {};
        for (int run = 0; run < 40; ++run)
        {
            // Each third run is 17 values long, so a run kept from an earlier call with another
            // length must not be handed out by mistake.
            const int length = run % 3 == 2 ? 17 : LfoRunCache::capacity;
            for (int k = 0; k < 3; ++k)
            {
                alone[k].fillNextValues (expected.data(), length);
                const float* values = cache.run (cached[k], length);
                for (int n = 0; n < length; ++n)
                    ASSERT_EQ (values[n], expected[(size_t) n]) << "run " << run << " LFO " << k << " value " << n;
                // An LFO that was given a shared run has not stepped itself, yet it must end up
                // where stepping would have left it. Otherwise its next run would start from an
                // old phase.
                ASSERT_EQ (cached[k].getPhase(), alone[k].getPhase());
                ASSERT_EQ (cached[k].getCurrentValue(), alone[k].getCurrentValue());
            }
        }
    }
}

// The fade acts on the two-sided value before it is mapped to 0..1, so it starts from 0.5. With
// the phase at the crest, a missing fade would show as a value near 1.
TEST (WavetableLfo, UnipolarValueFadesInFromTheMiddle)
{
    WavetableLfo lfo;
    lfo.setPhase (256.0f);
    EXPECT_NEAR (lfo.getNextUnipolarValue(), 0.5f, 0.01f);
}

struct LfoPeriodCase
{
    double sampleRate;
    float rate;
};

class WavetableLfoPeriod : public testing::TestWithParam<LfoPeriodCase>
{
};

// Measures the period between interpolated upward zero crossings and averages over several cycles,
// which resolves far finer than whole samples.
TEST_P (WavetableLfoPeriod, OneCycleTakesSampleRateOverRateSamples)
{
    const auto [sampleRate, rate] = GetParam();
    WavetableLfo lfo;
    lfo.prepare (sampleRate);
    lfo.setRate (rate);

    // Lets the fade-in and the smoothing settle, so the start does not disturb the measured
    // crossings or extremes.
    const int settle = 2000;
    for (int k = 0; k < settle; ++k)
        lfo.getNextValue();

    const double expectedPeriod = sampleRate / rate;
    // Slightly more than four periods hold at least four upward crossings wherever in its cycle
    // the LFO stands after settling.
    const int samples = (int) (4.2 * expectedPeriod);
    std::vector<double> upwardCrossings;
    float previous = lfo.getNextValue();
    float lowest = previous, highest = previous;
    for (int k = 1; k < samples; ++k)
    {
        const float v = lfo.getNextValue();
        // Places the crossing between two samples on a straight line: previous = -0.25 and v =
        // 0.75 give -0.25 / -1, so the crossing lies a quarter of a sample after k - 1.
        if (previous < 0.0f && v >= 0.0f)
            upwardCrossings.push_back ((double) (k - 1) + previous / (previous - v));
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
        previous = v;
    }

    ASSERT_GE (upwardCrossings.size(), 4u);
    const double period = (upwardCrossings.back() - upwardCrossings.front()) / (double) (upwardCrossings.size() - 1);
    EXPECT_NEAR (period, expectedPeriod, 1.0e-3 * expectedPeriod);
    // The tolerance makes room for the smoothing, which takes about 0.5 percent off the height at
    // 10 Hz, the fastest rate in the list.
    EXPECT_NEAR (highest, 1.0f, 6.0e-3f);
    EXPECT_NEAR (lowest, -1.0f, 6.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          WavetableLfoPeriod,
                          testing::Values (LfoPeriodCase { 44100.0, 1.0f },
                                           LfoPeriodCase { 48000.0, 1.0f },
                                           LfoPeriodCase { 96000.0, 2.0f },
                                           LfoPeriodCase { 44100.0, 10.0f }),
                          [] (const testing::TestParamInfo<LfoPeriodCase>& info) {
                              return sanitise (std::to_string ((int) info.param.sampleRate) + "Hz_rate_"
                                               + std::to_string ((int) info.param.rate));
                          });

class WavetableLfoSmoothing : public testing::TestWithParam<float>
{
};

TEST_P (WavetableLfoSmoothing, AttenuatesLikeAOnePoleAt100Hz)
{
    const double sampleRate = 44100.0;
    const float rate = GetParam();
    WavetableLfo lfo;
    lfo.prepare (sampleRate);
    lfo.setRate (rate);

    for (int k = 0; k < 4000; ++k)
        lfo.getNextValue();
    float peak = 0.0f;
    // 8000 samples are about 1.8 cycles at 10 Hz, the slowest rate here, so at least one full peak
    // is seen.
    for (int k = 0; k < 8000; ++k)
        peak = std::max (peak, std::fabs (lfo.getNextValue()));

    // The gain of a one-pole low-pass with coefficient a at angular frequency w. With a corner of
    // 100 Hz it comes to about 0.995 at 10 Hz, 0.707 at 100 Hz and 0.24 at 400 Hz.
    const double a = std::exp (-2.0 * pi * 100.0 / sampleRate);
    const double w = 2.0 * pi * rate / sampleRate;
    const double expected = (1.0 - a) / std::abs (1.0 - a * std::polar (1.0, -w));
    EXPECT_NEAR (peak, expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Rates, WavetableLfoSmoothing, testing::Values (10.0f, 100.0f, 400.0f));

// Two instances are needed because both calls advance the phase. The mapping is (b + 1) / 2, so
// -1, 0 and 1 become 0, 0.5 and 1.
TEST (WavetableLfo, UnipolarValueIsTheSineMappedToZeroOne)
{
    WavetableLfo bipolar, unipolar;
    for (WavetableLfo* lfo : { &bipolar, &unipolar })
    {
        lfo->prepare (44100.0);
        lfo->setRate (7.0f);
    }
    for (int k = 0; k < 20000; ++k)
    {
        const float b = bipolar.getNextValue();
        const float u = unipolar.getNextUnipolarValue();
        ASSERT_NEAR (u, 0.5f * (b + 1.0f), 1.0e-6f) << k;
        ASSERT_GE (u, 0.0f);
        ASSERT_LE (u, 1.0f);
    }
}

// The start phases are one, two and five whole turns of 1024 entries. The first read must already
// be wrapped, not just the phase after the first step.
TEST (WavetableLfo, WholeTableTurnsReadLikePhaseZero)
{
    for (const float start : { 1024.0f, 2048.0f, 5120.0f })
    {
        WavetableLfo reference, wrapped;
        reference.prepare (44100.0);
        wrapped.prepare (44100.0);
        wrapped.setPhase (start);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ (wrapped.getNextValue(), reference.getNextValue()) << start;
    }
}

struct LfoRangeCase
{
    float rate;
    float startPhase;
};

class WavetableLfoRange : public testing::TestWithParam<LfoRangeCase>
{
};

// Table reads are checked when built with -D_GLIBCXX_ASSERTIONS; the values
// themselves must stay on the sine's range at any rate.
TEST_P (WavetableLfoRange, StaysInsideTheTableAtAnyRate)
{
    const auto [rate, startPhase] = GetParam();
    WavetableLfo bipolar, unipolar;
    for (WavetableLfo* lfo : { &bipolar, &unipolar })
    {
        lfo->prepare (44100.0);
        lfo->setRate (rate);
        lfo->setPhase (startPhase);
    }

    for (int k = 0; k < 20000; ++k)
    {
        const float b = bipolar.getNextValue();
        ASSERT_TRUE (std::isfinite (b)) << k;
        ASSERT_LE (std::fabs (b), 1.0f) << k;
        const float u = unipolar.getNextUnipolarValue();
        ASSERT_TRUE (std::isfinite (u)) << k;
        ASSERT_GE (u, 0.0f) << k;
        ASSERT_LE (u, 1.0f) << k;
    }
}

// The last two cases test the start phase itself. At -1 the read begins before the table, and at
// 1e9 neighbouring floats are 64 apart, so a step of 0.023 would be lost unless the phase is
// wrapped first.
INSTANTIATE_TEST_SUITE_P (RatesAndPhases,
                          WavetableLfoRange,
                          testing::Values (LfoRangeCase { 1500.0f, 0.0f },
                                           LfoRangeCase { 5000.0f, 0.0f },
                                           LfoRangeCase { 1.0f, 1024.0f },
                                           LfoRangeCase { 1.0f, 2048.0f },
                                           LfoRangeCase { 44100.0f, 0.0f }, // a whole table per sample
                                           LfoRangeCase { 88200.0f, 0.0f }, // two whole tables per sample
                                           LfoRangeCase { 1.0e6f, 0.0f },
                                           LfoRangeCase { 1.0f, -1.0f },
                                           LfoRangeCase { 1.0f, 1.0e9f }));

//==============================================================================
// BiquadFilter

struct LimitCase
{
    double sampleRate, requested, expected;
};

class BiquadFrequencyLimit : public testing::TestWithParam<LimitCase>
{
};

// The upper limit is the smaller of 22000 Hz and half the sample rate less 2 Hz: 32000 gives 15998
// and 22050 gives 11023, while 44100 would give 22048 and so stays at 22000. Requests below 1 Hz,
// negative ones included, become 1 Hz.
TEST_P (BiquadFrequencyLimit, KeepsTheFrequencyBetweenOneHertzAndTheLimit)
{
    BiquadFilter filter;
    filter.prepare (GetParam().sampleRate, 0.01);
    filter.setFrequency (GetParam().requested);
    EXPECT_DOUBLE_EQ (filter.getFrequency(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          BiquadFrequencyLimit,
                          testing::Values (LimitCase { 44100.0, 30000.0, 22000.0 },
                                           LimitCase { 32000.0, 30000.0, 15998.0 },
                                           LimitCase { 48000.0, 30000.0, 22000.0 },
                                           LimitCase { 22050.0, 20000.0, 11023.0 },
                                           LimitCase { 44100.0, 1000.0, 1000.0 },
                                           LimitCase { 44100.0, 0.5, 1.0 },
                                           LimitCase { 44100.0, -10.0, 1.0 }));

TEST (BiquadFilter, UnpreparedLimitIs22kHz)
{
    BiquadFilter filter;
    filter.setFrequency (30000.0);
    EXPECT_EQ (filter.getFrequency(), 22000.0);
}

// Type 0 is the low-pass and type 1 the high-pass. The gain at the probe frequency must lie
// between the two dB bounds; the -200 in the stop-band cases rejects a filter that outputs nothing
// at all.
struct ResponseCase
{
    const char* name;
    int type;
    double cutoff, probe, minDb, maxDb;
};

class BiquadResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P (BiquadResponse, GainAtProbeFrequency)
{
    const ResponseCase& c = GetParam();
    const double sampleRate = 44100.0;
    BiquadFilter filter;
    filter.setType (c.type);
    filter.prepare (sampleRate, 0.01);
    filter.setFrequency (c.cutoff);
    // The ramp of 0.01 s is 441 steps, and it moves only while samples are processed. Silence is
    // used so that nothing rings on into the measurement.
    for (int k = 0; k < 1000; ++k) // lets the frequency ramp finish
        filter.processSample (0.0);
    ASSERT_FALSE (filter.isRamping());

    // The first tenth of a second is dropped while the filter settles. The measured second then
    // holds a whole number of periods of the probe tones, so both RMS values are free of partial
    // cycles.
    const int skip = 4410, length = 44100;
    double in2 = 0.0, out2 = 0.0;
    for (int k = 0; k < skip + length; ++k)
    {
        const double x = std::sin (2.0 * pi * c.probe * k / sampleRate);
        const double y = filter.processSample (x);
        if (k >= skip)
        {
            in2 += x * x;
            out2 += y * y;
        }
    }
    const double db = gainDb (std::sqrt (out2 / length), std::sqrt (in2 / length));
    EXPECT_GE (db, c.minDb);
    EXPECT_LE (db, c.maxDb);
}

INSTANTIATE_TEST_SUITE_P (LowAndHighPass,
                          BiquadResponse,
                          testing::Values (ResponseCase { "lowPassStops10k", 0, 1000.0, 10000.0, -200.0, -30.0 },
                                           ResponseCase { "lowPassPasses100", 0, 1000.0, 100.0, -1.0, 0.1 },
                                           ResponseCase { "lowPassHalfPowerAtCutoff", 0, 1000.0, 1000.0, -3.3, -2.7 },
                                           ResponseCase { "highPassStops100", 1, 1000.0, 100.0, -200.0, -30.0 },
                                           ResponseCase { "highPassPasses10k", 1, 1000.0, 10000.0, -1.0, 0.1 },
                                           ResponseCase { "highPassHalfPowerAtCutoff", 1, 1000.0, 1000.0, -3.3, -2.7 },
                                           ResponseCase { "highPassAt5kStops500", 1, 5000.0, 500.0, -200.0, -30.0 }),
                          [] (const testing::TestParamInfo<ResponseCase>& info) { return std::string (info.param.name); });

// Until a frequency is set the filter has to return its input bit for bit, so an unused one costs
// no precision.
TEST (BiquadFilter, PassesSignalUnchangedUntilFirstTuned)
{
    BiquadFilter filter;
    std::mt19937 rng (7u);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (int k = 0; k < 1000; ++k)
    {
        const double x = dist (rng);
        ASSERT_EQ (filter.processSample (x), x);
    }
}

// The glide starts from 20000 Hz and takes one step per processed sample. After 440 of 441 steps
// it must be close to but still above the target, and the last step must land on it exactly, not
// within rounding, so that the ramp can end.
TEST (BiquadFilter, FrequencyGlidesOverTheRampLength)
{
    BiquadFilter filter;
    filter.prepare (44100.0, 0.01); // 441 steps
    EXPECT_DOUBLE_EQ (filter.getNormalisedFrequency(), 20000.0 / 44100.0);

    filter.setFrequency (1000.0);
    for (int k = 0; k < 440; ++k)
        filter.processSample (0.0);
    EXPECT_GT (filter.getNormalisedFrequency(), 1000.0 / 44100.0);
    EXPECT_LT (filter.getNormalisedFrequency(), 2000.0 / 44100.0);

    filter.processSample (0.0);
    EXPECT_DOUBLE_EQ (filter.getNormalisedFrequency(), 1000.0 / 44100.0);
    EXPECT_FALSE (filter.isRamping());
}

// A ramp length of zero must not lead to a division by zero steps: the new frequency holds from
// the next sample.
TEST (BiquadFilter, WithoutRampTheFrequencyJumps)
{
    BiquadFilter filter;
    filter.prepare (44100.0, 0.0);
    filter.setFrequency (1000.0);
    filter.processSample (0.0);
    EXPECT_DOUBLE_EQ (filter.getNormalisedFrequency(), 1000.0 / 44100.0);
}

// The type is not ramped like the frequency. A constant input tells the types apart, since the
// low-pass settles at 1 and the high-pass at 0. The 5000 samples after the switch let what the
// filter still remembers die away.
TEST (BiquadFilter, TypeChangeTakesEffectAtOnce)
{
    BiquadFilter filter;
    filter.prepare (44100.0, 0.01);
    filter.setFrequency (1000.0);
    double y = 0.0;
    for (int k = 0; k < 5000; ++k)
        y = filter.processSample (1.0);
    EXPECT_NEAR (y, 1.0, 1.0e-6); // a low-pass passes DC

    filter.setType (BiquadFilter::highPass);
    for (int k = 0; k < 5000; ++k)
        y = filter.processSample (1.0);
    EXPECT_NEAR (y, 0.0, 1.0e-6);
    EXPECT_EQ (filter.getType(), BiquadFilter::highPass);
}

// The constant input leaves a remembered signal that would ring on into silence. An exact zero
// afterwards shows that it is gone.
TEST (BiquadFilter, ResetClearsTheState)
{
    BiquadFilter filter;
    filter.prepare (44100.0, 0.01);
    filter.setFrequency (500.0);
    for (int k = 0; k < 2000; ++k)
        filter.processSample (1.0);

    filter.reset();
    EXPECT_EQ (filter.processSample (0.0), 0.0);
}

// At 1 Hz and at 22000 Hz of a possible 22050 the filter runs at the edges of its permitted range,
// where rounding matters most. Five seconds of noise within -1..1 give a slow build-up time to
// show, and the bound of 2 would catch it.
TEST (BiquadFilter, StaysStableAtTheEndsOfItsRange)
{
    for (const int type : { 0, 1 })
        for (const double hz : { 1.0, 22000.0 })
        {
            BiquadFilter filter;
            filter.setType (type);
            filter.prepare (44100.0, 0.01);
            filter.setFrequency (hz);
            for (int k = 0; k < 1000; ++k) // glide on silence
                filter.processSample (0.0);
            std::mt19937 rng (3u);
            std::uniform_real_distribution<double> dist (-1.0, 1.0);
            for (int k = 0; k < 5 * 44100; ++k)
            {
                const double y = filter.processSample (dist (rng));
                ASSERT_TRUE (std::isfinite (y));
                ASSERT_LT (std::fabs (y), 2.0) << type << " " << hz;
            }
        }
}

//==============================================================================
// EnvelopeFollower

int samplesUntil (EnvelopeFollower& follower, double input, bool rising, double threshold)
{
    // Counting starts at 1 because the call that reaches the threshold is included. The cap turns
    // a level that is not reached into -1, which no caller's expected time comes near.
    for (int k = 1; k < 10000000; ++k)
    {
        const double e = follower.process (input);
        if (rising ? e >= threshold : e <= threshold)
            return k;
    }
    return -1;
}

// Both signs must give the same positive result, since the follower tracks the magnitude of its
// input.
TEST (EnvelopeFollower, ZeroAttackIsPracticallyInstant)
{
    for (const double x : { 1.0, -1.0 })
    {
        EnvelopeFollower follower;
        follower.prepare (44100, 0.0, 100.0);
        EXPECT_GT (follower.process (x), 0.9999f) << x;
    }
}

TEST (EnvelopeFollower, ReturnsTheEnvelopeItHolds)
{
    EnvelopeFollower follower;
    for (int k = 0; k < 100; ++k)
    {
        const float returned = follower.process (0.3 * std::sin (k * 0.1));
        EXPECT_EQ (returned, (float) follower.getEnvelope());
    }
}

struct FollowerCase
{
    int sampleRate;
    double attackMs, releaseMs;
};

class EnvelopeFollowerTimes : public testing::TestWithParam<FollowerCase>
{
};

// The times mean 99 percent of a step: 5 ms at 44100 is 220.5 samples until the level passes 0.99,
// and 100 ms is 4410 samples until it has fallen to 0.01.
TEST_P (EnvelopeFollowerTimes, CoversNinetyNinePercentOfAStepInTheSetTime)
{
    const auto [sampleRate, attackMs, releaseMs] = GetParam();
    EnvelopeFollower follower;
    follower.prepare (sampleRate, attackMs, releaseMs);

    EXPECT_NEAR (samplesUntil (follower, 1.0, true, 0.99), sampleRate * attackMs * 0.001, 1.0);
    // A hundred attack times bring the level from 0.99 practically to 1. Starting the release from
    // 0.99 would make it a little too short.
    for (int k = 0; k < 100 * sampleRate * attackMs * 0.001; ++k)
        follower.process (1.0);
    EXPECT_NEAR (samplesUntil (follower, 0.0, false, 0.01), sampleRate * releaseMs * 0.001, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Settings,
                          EnvelopeFollowerTimes,
                          testing::Values (FollowerCase { 44100, 5.0, 100.0 },
                                           FollowerCase { 48000, 1.0, 250.0 },
                                           FollowerCase { 96000, 20.0, 1000.0 },
                                           FollowerCase { 44100, 0.5, 7000.0 }));

// The expected counts are 5 ms and 100 ms at 44100, the settings in force without a call to
// prepare().
TEST (EnvelopeFollower, DefaultsToFiveMsAttackAndHundredMsRelease)
{
    EnvelopeFollower follower;
    EXPECT_NEAR (samplesUntil (follower, 1.0, true, 0.99), 220.5, 1.0);
    for (int k = 0; k < 10000; ++k)
        follower.process (1.0);
    EXPECT_NEAR (samplesUntil (follower, 0.0, false, 0.01), 4410.0, 1.0);
}

// A meter left to release in double precision, outside any denormal guard, used to
// settle on a denormal (about 7e-321) and stay there; it reaches exact zero instead.
TEST (EnvelopeFollower, ReleaseEndsOnExactZeroNotADenormal)
{
    for (const bool perBlock : { false, true })
    {
        EnvelopeFollower follower;
        follower.prepare (48000, 1.0, 100.0);
        follower.process (1.0);
        // 20000 blocks of 128 are about 53 seconds. With a hundredfold fall every 4800 samples,
        // the exact value would be far below the smallest double, so a level that is still above
        // zero has stuck.
        for (int block = 0; block < 20000; ++block)
        {
            if (perBlock)
                follower.processSilence (128);
            else
                for (int i = 0; i < 128; ++i)
                    follower.process (0.0);
        }
        EXPECT_EQ (follower.getEnvelope(), 0.0) << (perBlock ? "per block" : "per sample");
    }
}

// One step for a silent block lands where as many single steps would.
TEST (EnvelopeFollower, SilentBlockMatchesItsSamples)
{
    for (const int length : { 1, 32, 128, 1000 })
    {
        EnvelopeFollower perSample, perBlock;
        for (auto* f : { &perSample, &perBlock })
        {
            f->prepare (44100, 2.0, 300.0);
            f->process (0.8);
        }
        for (int block = 0; block < 50; ++block)
        {
            for (int i = 0; i < length; ++i)
                perSample.process (0.0);
            perBlock.processSilence (length);
            // The tolerance is relative, so it stays strict as the level falls. The tiny constant
            // keeps it from becoming zero should both levels reach zero.
            ASSERT_NEAR (perBlock.getEnvelope(), perSample.getEnvelope(), 1.0e-9 * perSample.getEnvelope() + 1.0e-300)
                << "length " << length << ", block " << block;
        }
    }
}

//==============================================================================
// Settings written from another thread while the audio thread runs. Meaningful
// mostly under a thread-sanitised build, which reports any unguarded field.

TEST (DspBlocksThreading, SettingsMayChangeWhileProcessing)
{
    // The blocks are built and prepared before the second thread starts, so the tables are not
    // rebuilt while they are being read. What overlaps is the setters, and the follower's
    // prepare(), with the per-sample calls below.
    AdsrEnvelope env;
    WavetableLfo lfo;
    BiquadFilter filter;
    EnvelopeFollower follower;
    BandLimitedOscillator osc;
    const Cycle w = squareCycle();
    osc.buildFromCycle (w.data());
    lfo.prepare (44100.0);
    filter.prepare (44100.0, 0.01);

    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int k = 0; ! done.load(); ++k)
        {
            // Runs from 0 to 0.99 in steps of 0.01 and then starts over, so the settings sweep
            // their ranges. The oscillator is asked for up to 0.594, beyond the increment it
            // accepts, so its limiting is used here too.
            const float x = (float) (k % 100) / 100.0f;
            env.setAttackRate (10.0f + 500.0f * x);
            env.setDecayRate (10.0f + 2000.0f * x);
            env.setReleaseRate (100.0f);
            env.setSustainLevel (x);
            env.setTargetRatioA (k % 2 ? 100.0f : 0.01f);
            env.setTargetRatioDR (k % 2 ? 100.0f : 0.01f);
            lfo.setRate (1.0f + 999.0f * x);
            filter.setFrequency (100.0 + 15000.0 * x);
            filter.setType (k % 2);
            follower.prepare (44100, 0.0, 250.0 + 500.0 * x);
            osc.setIncrement (0.6 * x);
            std::this_thread::yield();
        }
    });

    for (int k = 0; k < 200000; ++k)
    {
        // The gate opens at 0, 2000, 4000 and so on, and closes 1000 samples after each opening,
        // so the envelope passes through attacks and releases while their rates change.
        if (k % 1000 == 0)
            env.gate (k % 2000 == 0);
        // The blocks are chained as in a voice: the oscillator is shaped by the envelope and the
        // LFO, then filtered, then followed. A bad number from an early block would therefore
        // reach the checks at the end.
        const float s = osc.getNextSample() * env.process() * (0.5f + 0.5f * lfo.getNextUnipolarValue());
        const double y = filter.processSample (s);
        const float e = follower.process (y);
        ASSERT_TRUE (std::isfinite (y));
        ASSERT_TRUE (std::isfinite (e));
    }
    // Ends the writer's loop; without it the join would wait forever.
    done = true;
    writer.join();
}

} // namespace
