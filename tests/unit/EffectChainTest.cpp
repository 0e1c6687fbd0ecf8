// The four effect slots as processBlock runs them, measured from the output.
#include <cmath>
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "TestAudio.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Each test renders a drum hit and judges it by its samples, level or spectrum, except the last,
// which reads the ring modulator's oscillator directly. makeProcessor gives every test the same
// starting point, with no randomness, a fixed seed and all effects off. Two processors therefore
// produce the same hit, and any difference comes from what the test changed. Each hit gets a new
// processor, so no tail or voice from an earlier one leaks in.
constexpr double rate = 44100.0;

// The values do double duty: they are the codes written to moduleOrder and the positions in
// powerOf. Renumbering one means reordering that table as well.
enum Effect
{
    ringMod = 0,
    crusher = 1,
    filter = 2,
    reverbEffect = 3
};

const int powerOf[] = { ParameterIndex::ringModPower, ParameterIndex::crusherPower, ParameterIndex::filterPower,
                        ParameterIndex::reverbPower };

// The value is normalised, from 0 to 1, whatever unit the parameter has. setValue does not notify
// the host.
void setParameter (VemoProcessor& p, int index, float value)
{
    p.getParameters()[index]->setValue (value);
}

// A repeatable processor with every effect off; tests switch on what they measure.
std::unique_ptr<VemoProcessor> makeProcessor()
{
    auto p = std::make_unique<VemoProcessor>();
    // prepareToPlay does not store the rate and block size in the JUCE base class; a host does
    // that with this call first, and so does the test.
    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    setParameter (*p, ParameterIndex::randomness, 0.0f);
    for (int power : powerOf)
        setParameter (*p, power, 0.0f);
    p->seedVoiceRandomness (99);
    return p;
}

// Give one code for each of the four slots. A shorter list leaves the later slots as they were,
// and the length is not checked.
void setOrder (VemoProcessor& p, std::initializer_list<int> order)
{
    int slot = 0;
    for (int code : order)
        p.moduleOrder[(size_t) slot++] = code;
}

juce::AudioBuffer<float> hit (VemoProcessor& p, int numSamples = 16384, int note = 48)
{
    return TestAudio::render (p, TestAudio::noteOn (note), numSamples);
}

// The largest single deviation over both channels, so one wrong sample is enough to show. The
// second buffer must be at least as long as the first.
double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

// Power-weighted mean frequency over a grid, from the first samples of channel 0.
double spectralCentroid (const juce::AudioBuffer<float>& audio, int count)
{
    double weighted = 0.0, total = 0.0;
    // The grid runs from 200 to 19800 Hz, below the 22050 Hz limit of the sample rate. Equal power
    // at 1000 and 3000 Hz alone would give 2000.
    for (double f = 200.0; f < 20000.0; f += 200.0)
    {
        const double power = TestAudio::bandPower (audio.getReadPointer (0), count, f, rate);
        weighted += f * power;
        total += power;
    }
    // Silence has no centroid; 0 avoids dividing zero by zero.
    return total > 0.0 ? weighted / total : 0.0;
}
} // namespace

TEST (EffectChain, EachPowerSwitchTurnsItsEffectOnAndOff)
{
    struct Case
    {
        int effect;
        int parameter;
        float value;
    };
    // Settings at which each effect plainly changes the sound.
    const Case cases[] = {
        { ringMod, ParameterIndex::ringModDepth, 1.0f },
        { crusher, ParameterIndex::crusherBit, 0.1f },
        { filter, ParameterIndex::filterFrequency, 1.0f },
        { reverbEffect, ParameterIndex::reverbWet, 0.8f },
    };

    auto dryProcessor = makeProcessor();
    const auto dry = hit (*dryProcessor);

    for (const auto& c : cases)
    {
        auto off = makeProcessor();
        // The parameter is moved here too, so this shows that the power switch alone holds the
        // effect back.
        setParameter (*off, c.parameter, c.value);
        EXPECT_LT (maxDifference (hit (*off), dry), 1.0e-6) << "effect " << c.effect << " switched off passes the hit";

        auto on = makeProcessor();
        setParameter (*on, c.parameter, c.value);
        setParameter (*on, powerOf[c.effect], 1.0f);
        EXPECT_GT (maxDifference (hit (*on), dry), 0.01) << "effect " << c.effect << " switched on changes it";
    }
}

TEST (EffectChain, FilterPassBandFollowsFilterFrequency)
{
    auto centroidAt = [] (float frequency) {
        auto p = makeProcessor();
        setParameter (*p, ParameterIndex::filterPower, 1.0f);
        setParameter (*p, ParameterIndex::filterFrequency, frequency);
        // 4096 samples are about 93 ms, within the time the hit still sounds.
        return spectralCentroid (hit (*p, 4096), 4096);
    };
    const double low = centroidAt (0.0f), high = centroidAt (1.0f);
    EXPECT_GT (high, low * 1.5) << low << " Hz at the bottom, " << high << " Hz at the top";
}

TEST (EffectChain, CrusherAtOneBitAndFullRate)
{
    auto p = makeProcessor();
    setOrder (*p, { ringMod, filter, reverbEffect, crusher }); // the crusher last: nothing after it but gain
    setParameter (*p, ParameterIndex::crusherPower, 1.0f);
    setParameter (*p, ParameterIndex::crusherBit, 0.0f);
    setParameter (*p, ParameterIndex::crusherRate, 1.0f);

    const auto audio = hit (*p, 8192);
    std::set<float> values;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        values.insert (audio.getSample (0, i));
    // Unity master gain lands a few parts in 10^8 below 1.
    for (float v : values)
        EXPECT_LT (std::min ({ std::abs (v + 1.0f), std::abs (v), std::abs (v - 1.0f) }), 1.0e-6f) << v;
    // Silence would pass the level check above, so at least two different values are required.
    EXPECT_GT (values.size(), 1u);

    // Held runs of 50 equal samples from the start of every block.
    const float* x = audio.getReadPointer (0);
    // Checks ten runs, starting at 0 to 450. Stopping at 500 stays inside the first block of 512,
    // where the last 12 samples do not fill a run.
    for (int run = 0; run + 50 <= 500; run += 50)
        for (int i = run + 1; i < run + 50; ++i)
            ASSERT_EQ (x[i], x[run]) << "sample " << i;
}

TEST (EffectChain, RingModulatorMovesEnergyToTheSidebands)
{
    auto folder = TestSamples::freshFolder ("ringmod");
    auto file = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (TestSamples::write (file, 1, rate, 44100, TestSamples::sine (1000.0, rate)));

    auto bands = [&file] (float depth) {
        auto p = makeProcessor();
        // With the noise off and the longest decay, the sample's tone is what remains, and it
        // still sounds in the stretch measured below.
        setParameter (*p, ParameterIndex::noisePower, 0.0f);
        setParameter (*p, ParameterIndex::decayShort, 1.0f);
        EXPECT_TRUE (p->loadSampleIntoSlot (file.getFullPathName(), 0));
        setParameter (*p, ParameterIndex::ringModPower, 1.0f);
        setParameter (*p, ParameterIndex::ringModDepth, depth); // carrier 6 kHz at the default
        const auto audio = hit (*p, 8192);
        // Skips the first 2048 samples, the onset of the hit. The window then ends at 6144, well
        // inside the 8192 rendered.
        const float* x = audio.getReadPointer (0, 2048);
        // The first number is the power at the tone's own 1 kHz, although the results below call
        // it carrier. The second adds the sidebands at 6000 - 1000 = 5000 and 6000 + 1000 = 7000
        // Hz.
        return std::make_pair (TestAudio::bandPower (x, 4096, 1000.0, rate),
                               TestAudio::bandPower (x, 4096, 5000.0, rate) + TestAudio::bandPower (x, 4096, 7000.0, rate));
    };

    const auto [carrierOff, sidebandsOff] = bands (0.0f);
    const auto [carrierOn, sidebandsOn] = bands (1.0f);
    EXPECT_GT (carrierOff, sidebandsOff * 1000.0);
    EXPECT_GT (sidebandsOn, carrierOn * 1000.0) << "at full depth the tone moves to 6 kHz -/+ 1 kHz";
}

TEST (EffectChain, ReverbAddsADecayingTailOnTopOfTheDrySignal)
{
    auto dryProcessor = makeProcessor();
    setParameter (*dryProcessor, ParameterIndex::reverbPower, 1.0f); // wet 0: passes unchanged
    const auto dry = hit (*dryProcessor, 44100);
    auto reference = makeProcessor();
    // Exact equality: with no wet signal the reverb may not even round a sample differently.
    EXPECT_EQ (maxDifference (dry, hit (*reference, 44100)), 0.0);

    auto wetProcessor = makeProcessor();
    setParameter (*wetProcessor, ParameterIndex::reverbPower, 1.0f);
    setParameter (*wetProcessor, ParameterIndex::reverbWet, 0.7f);
    const auto wet = hit (*wetProcessor, 44100);

    // The hit itself is over after its 108 ms decay; the tail goes on and fades.
    const double dryLate = TestAudio::rms (dry, 0, 8820, 4410);
    // The early stretch begins at 8820 / 44100 = 200 ms and the late one at 700 ms, each 100 ms
    // long.
    const double tailEarly = TestAudio::rms (wet, 0, 8820, 4410);
    const double tailLate = TestAudio::rms (wet, 0, 30870, 4410);
    EXPECT_LT (dryLate, 1.0e-6);
    EXPECT_GT (tailEarly, 1.0e-3);
    EXPECT_LT (tailLate, tailEarly * 0.5);

    // The dry hit keeps its full level under the tail: what is added is the reverb alone.
    juce::AudioBuffer<float> added (wet);
    // Adding the dry hit with gain -1 subtracts it. This works because both processors play the
    // identical hit.
    for (int c = 0; c < 2; ++c)
        added.addFrom (c, 0, dry, c, 0, dry.getNumSamples(), -1.0f);
    // Compares the first 50 ms, where the hit is loud. A reverb that also changed the dry level
    // would leave part of the hit in the difference.
    EXPECT_LT (TestAudio::rms (added, 0, 0, 2205), TestAudio::rms (dry, 0, 0, 2205) * 0.5);
}

TEST (EffectChain, OrderDecidesWhatTheCrusherSees)
{
    auto distinctValues = [] (std::initializer_list<int> order) {
        auto p = makeProcessor();
        setOrder (*p, order);
        setParameter (*p, ParameterIndex::crusherPower, 1.0f);
        setParameter (*p, ParameterIndex::crusherBit, 0.0f);
        setParameter (*p, ParameterIndex::reverbPower, 1.0f);
        setParameter (*p, ParameterIndex::reverbWet, 0.5f);
        const auto audio = hit (*p, 8192);
        std::set<float> values;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            values.insert (audio.getSample (0, i));
        // Counts exact float values. A constant gain after the crusher does not raise the count,
        // as each level still maps to one value.
        return values.size();
    };

    EXPECT_LE (distinctValues ({ ringMod, filter, reverbEffect, crusher }), 3u) << "crushed last: three levels";
    EXPECT_GT (distinctValues ({ ringMod, crusher, filter, reverbEffect }), 100u) << "the reverb smooths a crushed hit";
}

TEST (EffectChain, AnUnknownCodeLeavesItsSlotEmpty)
{
    auto allOff = makeProcessor();
    const auto reference = hit (*allOff);

    auto p = makeProcessor();
    // Everything is switched on, so a slot that ran some effect for an unknown code would be
    // heard. All four codes lie outside 0 to 3.
    for (int power : powerOf)
        setParameter (*p, power, 1.0f);
    setParameter (*p, ParameterIndex::reverbWet, 0.5f);
    setOrder (*p, { 4, -1, 99, 7 });
    EXPECT_LT (maxDifference (hit (*p), reference), 1.0e-6);
}

TEST (EffectChain, RingModCarrierFollowsARateChange)
{
    // After a new rate with the same frequency the carrier keeps its pitch.
    auto p = makeProcessor();
    p->prepareToPlay (96000.0, 512);
    p->ringModOscillator.prepare (96000.0);
    // Passes over the first samples after the rate change, so that only the settled carrier is
    // counted.
    for (int i = 0; i < 2000; ++i)
        p->ringModOscillator.getNextSample();
    int crossings = 0;
    float previous = p->ringModOscillator.getNextSample();
    for (int i = 0; i < 96000; ++i)
    {
        const float now = p->ringModOscillator.getNextSample();
        // One upward crossing per cycle over 96000 samples, which is one second, so the count is
        // the frequency in Hz. A carrier still stepping as at 44100 Hz would give about 6000 x
        // 96000 / 44100 = 13061.
        crossings += previous < 0.0f && now >= 0.0f;
        previous = now;
    }
    EXPECT_NEAR (crossings, 6000, 3);
}
