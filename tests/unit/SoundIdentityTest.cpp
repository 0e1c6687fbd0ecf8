// Work on the engine's speed must not change its sound: every render scenario, with
// fixed seeds, still gives the output recorded under tests/references/sound within
// 1e-6 of full scale per sample. The references keep every seventh frame of each
// channel plus the sum of each block, so a change anywhere in a block shows (zlib-packed).
//
// To record them anew (only when the sound is meant to change), run the test with
// VEMO_RECORD_SOUND_REFERENCES=1 in the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderScenarios.h"

namespace
{
constexpr int frameStride = 7;
constexpr float sampleTolerance = 1.0e-6f;
constexpr juce::int64 voiceSeed = 4242;
constexpr int fileMagic = 0x56534e44; // what a reference file starts with
constexpr int fileVersion = 1;

struct Grid
{
    double sampleRate;
    int blockSize;
    double seconds;
};

// What the benchmark and the idle-skipping paths meet: a host-sized block, and short
// blocks in which voices go quiet and come back between retriggers.
constexpr Grid grids[] = { { 48000.0, 128, 1.0 }, { 44100.0, 32, 0.6 } };

struct Fingerprint
{
    int numFrames = 0;
    int blockSize = 0;
    std::vector<float> strided;    // frames 0, 7, 14, ..., channels interleaved
    std::vector<double> blockSums; // per block, per channel
};

// The benchmark's own loop: the first block's MIDI again whenever the hits have faded.
Fingerprint renderScenario (const RenderScenarios::Scenario& scenario, const Grid& grid)
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setRateAndBufferSizeDetails (grid.sampleRate, grid.blockSize);
    processor->prepareToPlay (grid.sampleRate, grid.blockSize);

    juce::MidiBuffer firstBlock, midi;
    scenario.setUp (*processor, firstBlock);
    processor->seedVoiceRandomness (voiceSeed);
    midi = firstBlock;

    const int retriggerEvery = (int) (grid.sampleRate * 0.5) / grid.blockSize + 1;
    const int numBlocks = (int) (grid.seconds * grid.sampleRate) / grid.blockSize;

    Fingerprint print;
    print.numFrames = numBlocks * grid.blockSize;
    print.blockSize = grid.blockSize;
    juce::AudioBuffer<float> buffer (2, grid.blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
        if (scenario.retrigger && (block + 1) % retriggerEvery == 0)
            midi = firstBlock;

        for (int channel = 0; channel < 2; ++channel)
        {
            double sum = 0.0;
            for (int i = 0; i < grid.blockSize; ++i)
                sum += buffer.getSample (channel, i);
            print.blockSums.push_back (sum);
        }
        for (int i = 0; i < grid.blockSize; ++i)
            if ((block * grid.blockSize + i) % frameStride == 0)
                for (int channel = 0; channel < 2; ++channel)
                    print.strided.push_back (buffer.getSample (channel, i));
    }
    return print;
}

juce::File referenceFile (const RenderScenarios::Scenario& scenario, const Grid& grid)
{
    return juce::File (VEMO_SOUND_REFERENCE_DIR)
        .getChildFile (juce::String (scenario.name) + "-" + juce::String ((int) grid.sampleRate) + "-"
                       + juce::String (grid.blockSize) + ".z");
}

void writeFingerprint (const Fingerprint& print, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::GZIPCompressorOutputStream out (new juce::FileOutputStream (file), 9, true);
    out.writeInt (fileMagic);
    out.writeInt (fileVersion);
    out.writeInt (print.numFrames);
    out.writeInt (print.blockSize);
    out.writeInt ((int) print.strided.size());
    out.writeInt ((int) print.blockSums.size());
    for (float s : print.strided)
        out.writeFloat (s);
    for (double s : print.blockSums)
        out.writeDouble (s);
}

bool readFingerprint (const juce::File& file, Fingerprint& print)
{
    juce::FileInputStream raw (file);
    if (! raw.openedOk())
        return false;
    juce::GZIPDecompressorInputStream in (raw);
    if (in.readInt() != fileMagic || in.readInt() != fileVersion)
        return false;
    print.numFrames = in.readInt();
    print.blockSize = in.readInt();
    const int numStrided = in.readInt();
    const int numSums = in.readInt();
    if (numStrided < 0 || numSums < 0 || numStrided > (1 << 22) || numSums > (1 << 22))
        return false;
    bool truncated = false;
    for (int i = 0; i < numStrided; ++i)
    {
        truncated = truncated || in.isExhausted();
        print.strided.push_back (in.readFloat());
    }
    for (int i = 0; i < numSums; ++i)
    {
        truncated = truncated || in.isExhausted();
        print.blockSums.push_back (in.readDouble());
    }
    return ! truncated;
}

struct IdentityCase
{
    RenderScenarios::Scenario scenario;
    Grid grid;
};

// Single hits that fade to silence before the next one, with the LFO on a voice's own
// destination: the voices' LFOs run on through the silence, and the next hit hears
// where they have got to.
void grainLfoBetweenHits (VemoProcessor& p, juce::MidiBuffer& midi)
{
    RenderScenarios::oneHit (p, midi);
    RenderScenarios::set (p, ParameterIndex::lfoDestination, 0.01f);
    RenderScenarios::set (p, ParameterIndex::lfoRate, 0.4f);
    RenderScenarios::set (p, ParameterIndex::lfoDepth, 0.8f);
}

void samplePitchLfoBetweenHits (VemoProcessor& p, juce::MidiBuffer& midi)
{
    RenderScenarios::allSampleVoicesLoopingPitchLfo (p, midi);
    midi.clear();
    RenderScenarios::oneHit (p, midi);
    p.setSampleLoop (false, 0);
    p.setSampleLoop (false, 1);
    p.setOneShot (true);
    RenderScenarios::set (p, ParameterIndex::noisePower, 1.0f);
    RenderScenarios::set (p, ParameterIndex::decayShort, 0.2f);
    RenderScenarios::set (p, ParameterIndex::lfoRate, 0.4f);
}

std::vector<IdentityCase> identityCases()
{
    auto scenarios = RenderScenarios::all();
    scenarios.push_back ({ "GrainLfoBetweenHits", grainLfoBetweenHits, true });
    scenarios.push_back ({ "SamplePitchLfoBetweenHits", samplePitchLfoBetweenHits, true });

    std::vector<IdentityCase> cases;
    for (const auto& grid : grids)
        for (const auto& scenario : scenarios)
            cases.push_back ({ scenario, grid });
    return cases;
}

class SoundIdentity : public testing::TestWithParam<IdentityCase>
{
};
} // namespace

TEST_P (SoundIdentity, RenderMatchesTheRecordedOutput)
{
    const auto& c = GetParam();
    const auto rendered = renderScenario (c.scenario, c.grid);
    const auto file = referenceFile (c.scenario, c.grid);

    if (std::getenv ("VEMO_RECORD_SOUND_REFERENCES") != nullptr)
    {
        writeFingerprint (rendered, file);
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    Fingerprint recorded;
    ASSERT_TRUE (readFingerprint (file, recorded)) << "no readable reference at " << file.getFullPathName();
    ASSERT_EQ (recorded.numFrames, rendered.numFrames);
    ASSERT_EQ (recorded.strided.size(), rendered.strided.size());
    ASSERT_EQ (recorded.blockSums.size(), rendered.blockSums.size());

    int worstIndex = 0;
    float worst = 0.0f;
    for (size_t i = 0; i < rendered.strided.size(); ++i)
    {
        const float difference = std::abs (rendered.strided[i] - recorded.strided[i]);
        if (! (difference <= worst))
        {
            worst = difference;
            worstIndex = (int) i;
        }
    }
    EXPECT_LE (worst, sampleTolerance) << "frame " << (worstIndex / 2) * frameStride << ", channel " << worstIndex % 2;

    // A block's sum moves by at most the block length times the per-sample tolerance.
    const double sumTolerance = (double) c.grid.blockSize * sampleTolerance;
    for (size_t i = 0; i < rendered.blockSums.size(); ++i)
        ASSERT_NEAR (rendered.blockSums[i], recorded.blockSums[i], sumTolerance)
            << "block " << i / 2 << ", channel " << i % 2;

    // The references are not silence, unless the scenario is.
    float loudest = 0.0f;
    for (float s : recorded.strided)
        loudest = std::max (loudest, std::abs (s));
    if (std::string (c.scenario.name) != "Idle")
        EXPECT_GT (loudest, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Scenarios, SoundIdentity, testing::ValuesIn (identityCases()),
                          [] (const testing::TestParamInfo<IdentityCase>& info) {
                              return std::string (info.param.scenario.name) + "At" + std::to_string ((int) info.param.grid.sampleRate)
                                     + "Block" + std::to_string (info.param.grid.blockSize);
                          });
