// The peer of the plate reverb: Debian's Dragonfly Plate (VST2) hosted through the
// project's headless host, timed the way vemo_bench times its own plate.
// Run by `vemo_bench --round-robin`; alone: vemo_bench_peer --measure=DragonflyPlate
#include <cstdlib>

#include <juce_events/juce_events.h>

#include "BenchTiming.h"
#include "HeadlessHost.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
const char* const pluginPath = "/usr/lib/lxvst/DragonflyPlateReverb-vst.so";

double dragonflyPlate (double cpuSeconds)
{
    HeadlessHost host;
    if (host.load (juce::File (pluginPath), sampleRate, blockSize).isNotEmpty())
        return 0.0;
    auto* plugin = host.getInstance();
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    const int channels = juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> noise (2, blockSize), buffer (channels, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;

    const auto renderOneBlock = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, 0, blockSize);
        plugin->processBlock (buffer, midi);
    };
    const double factor = BenchTiming::realtimeFactor (renderOneBlock, blockSize, sampleRate, cpuSeconds);
    plugin->releaseResources();
    return factor;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = BenchTiming::runMeasureMode (argc, argv, { { "DragonflyPlate", dragonflyPlate } });
    return result < 0 ? 2 : result;
}
