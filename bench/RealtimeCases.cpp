/*
 * Fills the map from case name to measuring function that a `--measure=NAME` run picks from. The
 * render cases prepare their objects, wrap the work of one block in a lambda and hand it to
 * BenchTiming::realtimeFactor, so preparation stays out of the timed loop. The construction and
 * memory cases ignore the CPU time they are given and return milliseconds or megabytes.
 * FirstConstructionMs needs a process that has built no processor before it.
 */
#include "RealtimeCases.h"

#include <chrono>
#include <malloc.h>

#include "RenderScenarios.h"

namespace RealtimeCases
{
namespace
{
std::unique_ptr<VemoProcessor> preparedProcessor()
{
    // Several megabytes: never on the stack.
    auto processor = std::make_unique<VemoProcessor>();
    // prepareToPlay does not store these values in the base class, so they are set first for code
    // that asks getSampleRate() or getBlockSize().
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

double scenario (const RenderScenarios::Scenario& s, double cpuSeconds)
{
    auto processor = preparedProcessor();
    juce::MidiBuffer firstBlock, midi;
    s.setUp (*processor, firstBlock);
    midi = firstBlock;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // About half a second in whole blocks: 24000 / 128 gives 187, plus 1 makes 188 blocks or 24064
    // samples.
    const int retriggerEvery = (int) (sampleRate * 0.5) / blockSize + 1;
    std::int64_t blocks = 0;
    const auto renderOneBlock = [&] {
        processor->processBlock (buffer, midi);
        ++blocks;
        // The events belong to one block; left in place they would be played again in the next. On
        // a retrigger, firstBlock refills the buffer for the following block.
        midi.clear();
        if (s.retrigger && blocks % retriggerEvery == 0)
            midi = firstBlock;
    };
    return BenchTiming::realtimeFactor (renderOneBlock, blockSize, sampleRate, cpuSeconds);
}

// The instrument's plate at its largest size and full wet level on stereo noise.
double plateReverbAlone (double cpuSeconds)
{
    auto processor = preparedProcessor();
    RenderScenarios::set (*processor, ParameterIndex::reverbSize, 1.0f);
    RenderScenarios::set (*processor, ParameterIndex::reverbWet, 1.0f);
    auto& reverb = processor->reverb;

    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    // The fixed seed gives each run the same noise, with samples from -0.25 to 0.25, so builds are
    // compared on equal input.
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    // The reverb writes over its input, so each block starts from a fresh copy of the noise, not
    // from the last output. The copying is part of the timed work.
    const auto renderOneBlock = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, 0, blockSize);
        reverb.process (buffer.getReadPointer (0), buffer.getReadPointer (1), buffer.getWritePointer (0),
                        buffer.getWritePointer (1), blockSize);
    };
    return BenchTiming::realtimeFactor (renderOneBlock, blockSize, sampleRate, cpuSeconds);
}

class SilentVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
};

class AnySound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// Two framework synthesisers of 16 voices that render nothing: what the voice loop
// itself costs an idle instrument of the same shape.
double synthesiserVoiceLoopFloor (double cpuSeconds)
{
    std::array<juce::Synthesiser, 2> synths;
    for (auto& synth : synths)
    {
        for (int v = 0; v < 16; ++v)
            synth.addVoice (new SilentVoice());
        synth.addSound (new AnySound());
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto renderOneBlock = [&] {
        buffer.clear();
        for (auto& synth : synths)
            synth.renderNextBlock (buffer, midi, 0, blockSize);
    };
    return BenchTiming::realtimeFactor (renderOneBlock, blockSize, sampleRate, cpuSeconds);
}

std::size_t heapInUse()
{
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so a large
    // instance needs both.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double millisecondsToConstructAndPrepare()
{
    const auto start = std::chrono::steady_clock::now();
    auto processor = preparedProcessor();
    // Taken while the processor still lives, which leaves its destruction out of the figure.
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli> (end - start).count();
}

// The first instance of a process, which also builds whatever the instances share.
double firstConstructionMs (double) { return millisecondsToConstructAndPrepare(); }

// Milliseconds to construct and prepare one more instance (the best of a few).
double constructionMs (double)
{
    millisecondsToConstructAndPrepare();
    double best = 1.0e9;
    for (int i = 0; i < 8; ++i)
        best = std::min (best, millisecondsToConstructAndPrepare());
    return best;
}

// Heap megabytes one prepared instance holds, beyond a first one (which also pays for
// whatever the process sets up once).
double memoryMB (double)
{
    // Kept alive to the end, so that what instances share is not freed and built anew between the
    // two readings.
    auto first = preparedProcessor();
    const auto before = heapInUse();
    auto second = preparedProcessor();
    return (double) (heapInUse() - before) / (1024.0 * 1024.0);
}
} // namespace

BenchTiming::Cases all()
{
    BenchTiming::Cases cases;
    // Each function holds its own copy of the scenario, since it is called after the loop's
    // reference has ended.
    for (const auto& s : RenderScenarios::all())
        cases[s.name] = [s] (double cpuSeconds) { return scenario (s, cpuSeconds); };
    // RoundRobin.cpp goes by these names: it looks up PlateReverbAlone for the ratio to the peer
    // and tells costs from speeds by ConstructionMs and MemoryMB.
    cases["PlateReverbAlone"] = plateReverbAlone;
    cases["SynthesiserVoiceLoopFloor"] = synthesiserVoiceLoopFloor;
    cases["ConstructionMs"] = constructionMs;
    cases["FirstConstructionMs"] = firstConstructionMs;
    cases["MemoryMB"] = memoryMB;
    return cases;
}
} // namespace RealtimeCases
