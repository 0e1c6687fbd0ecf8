#include "TestSamples.h"

namespace TestSamples
{
bool write (const juce::File& file, int numChannels, double sampleRate, int numSamples, const Generator& generator)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("aif;aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();

    juce::AudioBuffer<float> block (numChannels, 4096);
    for (int start = 0; start < numSamples; start += 4096)
    {
        const int length = juce::jmin (4096, numSamples - start);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample (channel, i, generator (channel, start + i));
        if (! writer->writeFromAudioSampleBuffer (block, 0, length))
            return false;
    }
    return true;
}

Generator sine (double frequency, double sampleRate, float amplitude)
{
    return [=] (int, int index) {
        return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * index / sampleRate);
    };
}

void writeRawWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 channels, juce::uint32 dataBytes, int actualDataBytes)
{
    juce::MemoryOutputStream out;
    const juce::uint16 bitsPerSample = 16;
    const juce::uint16 blockAlign = (juce::uint16) (channels * bitsPerSample / 8);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    for (int i = 0; i < actualDataBytes / 2; ++i)
        out.writeShort ((short) ((i * 977) % 20000 - 10000));
    file.replaceWithData (out.getData(), out.getDataSize());
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("test-files").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace TestSamples
