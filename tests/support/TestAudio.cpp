/*
 * Renders a processor offline into a buffer and turns the samples into numbers that tests can
 * compare: level, peak, power at one frequency and loudness over time. A test builds events with
 * noteOn, passes them to render and gives the result to the measuring functions, which only read
 * it. pumpMessages stands apart and drives the message loop of the calling thread.
 */
#include "TestAudio.h"

#include <cmath>

#include "engine/processor/VemoProcessor.h"

namespace juce
{
// The framework's own step of its message loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TestAudio
{
void renderLikeAHost (VemoProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Held over both the check and the render: suspendProcessing takes the same lock, so a
    // suspension cannot begin between them.
    const juce::ScopedLock sl (processor.getCallbackLock());
    if (processor.isSuspended())
        buffer.clear();
    else
        processor.processBlock (buffer, midi);
}

juce::AudioBuffer<float> render (VemoProcessor& processor, const juce::MidiBuffer& events, int numSamples, int blockSize, int numChannels)
{
    juce::AudioBuffer<float> output (numChannels, numSamples);
    output.clear();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    // The last block is shorter when the sizes do not divide: 1000 samples in blocks of 512 give
    // 512 and 488. Event times become relative to their block, so one at 600 lands at 88 in the
    // second.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int length = juce::jmin (blockSize, numSamples - start);
        block.setSize (numChannels, length, false, false, true);
        block.clear();
        midi.clear();
        for (const auto metadata : events)
            if (metadata.samplePosition >= start && metadata.samplePosition < start + length)
                midi.addEvent (metadata.getMessage(), metadata.samplePosition - start);

        processor.processBlock (block, midi);
        for (int channel = 0; channel < numChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }
    return output;
}

juce::MidiBuffer noteOn (int note, int samplePosition, juce::uint8 velocity)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), samplePosition);
    return midi;
}

double rms (const float* samples, int count)
{
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / count);
}

double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int count)
{
    count = juce::jmin (count, audio.getNumSamples() - start);
    return rms (audio.getReadPointer (channel, start), count);
}

float peak (const juce::AudioBuffer<float>& audio)
{
    float result = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        result = juce::jmax (result, audio.getMagnitude (channel, 0, audio.getNumSamples()));
    return result;
}

// A sine of amplitude A with whole periods in the range gives A * A / 4, so 0.5 reads 0.0625. The
// count must be above zero.
double bandPower (const float* samples, int count, double frequency, double sampleRate)
{
    const double coefficient = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return power / ((double) count * count);
}

std::vector<double> envelope (const juce::AudioBuffer<float>& audio, int channel, int windowSize)
{
    std::vector<double> windows;
    // Only full windows count: 1000 samples in windows of 300 give three values.
    for (int start = 0; start + windowSize <= audio.getNumSamples(); start += windowSize)
        windows.push_back (rms (audio, channel, start, windowSize));
    return windows;
}

double toDecibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -300.0; }

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // Sleeps only when the queue was empty, so waiting messages follow each other without delay.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace TestAudio
