/*
 * Turns a rendered buffer into figures and text, and carries audio to and from WAV files. The
 * buffer is scanned once, and the resulting Levels serve both the one-line description and the
 * fault message, so neither needs the audio again. NaN and infinite samples are counted apart from
 * the levels, and one of them is enough to replace the peak and RMS in the description with the
 * fault text.
 */
#include "WavSummary.h"

#include <cmath>

#include <juce_audio_formats/juce_audio_formats.h>

namespace WavSummary
{
Levels measure (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Levels levels;
    levels.channels = audio.getNumChannels();
    levels.seconds = sampleRate > 0.0 ? audio.getNumSamples() / sampleRate : 0.0;
    double sumOfSquares = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            if (! std::isfinite (samples[i]))
            {
                // The old count is zero only once, so the position kept is the first in scan
                // order, one whole channel after another.
                if (levels.nonFinite++ == 0)
                {
                    levels.firstNonFiniteChannel = channel;
                    levels.firstNonFiniteSample = i;
                }
                continue;
            }
            levels.peak = juce::jmax (levels.peak, std::abs (samples[i]));
            sumOfSquares += (double) samples[i] * samples[i];
        }
    }
    // One RMS covers all channels together: a constant 0.5 on one of two channels, the other
    // silent, gives sqrt (0.125), about 0.354. An empty buffer makes the count 0 and skips the
    // division.
    const double count = (double) audio.getNumSamples() * juce::jmax (1, audio.getNumChannels());
    levels.rms = count > 0 ? std::sqrt (sumOfSquares / count) : 0.0;
    return levels;
}

juce::String describe (const Levels& levels, double sampleRate)
{
    auto text = juce::String (levels.seconds, 2) + " s, " + juce::String (levels.channels) + " channels at "
                + juce::String ((int) sampleRate) + " Hz, ";
    if (levels.nonFinite > 0)
        return text + faultOf (levels, sampleRate);
    if (levels.peak <= 0.0f)
        return text + "silent (every sample is zero)";
    return text + "peak " + juce::String (juce::Decibels::gainToDecibels (levels.peak, -200.0f), 1) + " dBFS, RMS "
           + juce::String (juce::Decibels::gainToDecibels ((float) levels.rms, -200.0f), 1) + " dBFS";
}

juce::String faultOf (const Levels& levels, double sampleRate)
{
    if (levels.nonFinite == 0)
        return {};
    // Sample 22050 at 44100 Hz reads as 0.5000 s.
    const auto at = sampleRate > 0.0 ? levels.firstNonFiniteSample / sampleRate : 0.0;
    return juce::String (levels.nonFinite) + " output samples are not finite (NaN or infinity), the first at "
           + juce::String (at, 4) + " s (sample " + juce::String (levels.firstNonFiniteSample) + ") on channel "
           + juce::String (levels.firstNonFiniteChannel + 1);
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // The output stream appends to an existing file, so old contents must go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
    if (static_cast<juce::FileOutputStream*> (stream.get())->failedToOpen())
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }
    // A null writer leaves the stream with its unique_ptr, so ownership is released only after the
    // check below.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "Cannot create a WAV writer";
        return false;
    }
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    juce::WavAudioFormat wav;
    // The flag has the stream deleted when no reader can be made; otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
        return false;
    sampleRate = reader->sampleRate;
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    return reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
}
} // namespace WavSummary
