#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

class VemoProcessor;

// Measuring helpers for the audio tests.
namespace TestAudio
{
// Renders numSamples through processBlock in blocks of blockSize, with the given
// events (timestamps in samples). The processor must already be prepared.
juce::AudioBuffer<float> render (VemoProcessor& processor, const juce::MidiBuffer& events, int numSamples,
                                 int blockSize = 512, int numChannels = 2);

// One block as every format's wrapper renders it: under the callback lock, silent
// while processing is suspended.
void renderLikeAHost (VemoProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

juce::MidiBuffer noteOn (int note, int samplePosition = 0, juce::uint8 velocity = 127);

double rms (const float* samples, int count);
double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int count);
float peak (const juce::AudioBuffer<float>& audio);

// Power of one frequency (Goertzel) over a range, normalised by the count.
double bandPower (const float* samples, int count, double frequency, double sampleRate);

// RMS per window of windowSize samples.
std::vector<double> envelope (const juce::AudioBuffer<float>& audio, int channel, int windowSize);

double toDecibels (double gain);

// Delivers the messages posted to the message thread (this thread, in the tests).
void pumpMessages (int milliseconds);
} // namespace TestAudio
