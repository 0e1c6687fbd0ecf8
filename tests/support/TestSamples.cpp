/*
 * Produces the audio files that tests load, in two ways. Well-formed files go through the
 * framework's own format writers, fed sample by sample from a generator function. Files with
 * chosen header fields are assembled byte by byte in memory and then put on disk in one step, so a
 * header can disagree with the sound data that follows it. The writer path reports failure through
 * its result, while the raw paths return nothing.
 */
#include "TestSamples.h"

#include <cmath>

namespace TestSamples
{
bool write (const juce::File& file, int numChannels, double sampleRate, int numSamples, const Generator& generator, int bitsPerSample)
{
    // An output stream on an existing file starts at its end, so a leftover file would keep its
    // old bytes in front of the new ones.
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
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here and deletes it. When no writer was made, the stream
    // still belongs to the unique_ptr, which is why the release waits until after the null check.
    stream.release();

    juce::AudioBuffer<float> block (numChannels, 4096);
    for (int start = 0; start < numSamples; start += 4096)
    {
        // The last block may be short: 10000 samples are written as 4096, 4096 and 1808.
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
    // The phase comes from the absolute index, so the wave runs on unbroken across blocks, and
    // every channel gets the same signal.
    return [=] (int, int index) {
        return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * index / sampleRate);
    };
}

// dataBytes goes only into the header's size fields, while actualDataBytes decides how much sound
// follows, so the two can differ.
void writeRawWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 channels, juce::uint32 dataBytes, int actualDataBytes,
                  juce::uint16 bitsPerSample)
{
    juce::MemoryOutputStream out;
    const juce::uint16 blockAlign = (juce::uint16) (channels * bitsPerSample / 8);
    out.write ("RIFF", 4);
    // 36 counts what follows this field before the sound: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's header.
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

namespace
{
// The 80-bit IEEE extended number that AIFF keeps its sample rate in: sign and a 15-bit
// exponent, then a 64-bit mantissa whose top bit is the integer part.
void writeExtended (juce::MemoryOutputStream& out, double value)
{
    juce::uint16 signAndExponent = 0;
    juce::uint64 mantissa = 0;
    if (std::isnan (value))
    {
        signAndExponent = 0x7fff;
        mantissa = 0xc000000000000000ull;
    }
    else if (std::isinf (value))
    {
        signAndExponent = (juce::uint16) (value < 0 ? 0xffff : 0x7fff);
        mantissa = 0x8000000000000000ull;
    }
    else if (value != 0.0)
    {
        int exponent = 0;
        const double fraction = std::frexp (std::abs (value), &exponent); // in [0.5, 1)
        // For 44100, frexp gives about 0.673 and exponent 16, so 16398 is stored. Zero skips this
        // branch and stays all zero bits.
        signAndExponent = (juce::uint16) ((value < 0 ? 0x8000 : 0) | (16382 + exponent));
        // A fraction of at least 0.5 scaled by 2^64 always has the top bit set and still fits 64
        // bits.
        mantissa = (juce::uint64) std::ldexp (fraction, 64);
    }
    out.writeShortBigEndian ((short) signAndExponent);
    out.writeInt64BigEndian ((juce::int64) mantissa);
}
} // namespace

void writeRawAiff (const juce::File& file, const RawAiff& fields)
{
    juce::MemoryOutputStream comm;
    comm.writeShortBigEndian ((short) fields.channels);
    comm.writeIntBigEndian ((int) fields.frames);
    comm.writeShortBigEndian ((short) fields.bits);
    writeExtended (comm, fields.sampleRate);

    juce::MemoryOutputStream ssnd;
    ssnd.writeIntBigEndian ((int) fields.dataOffset);
    ssnd.writeIntBigEndian (0); // block size
    for (int i = 0; i < fields.dataBytes / 2; ++i)
        ssnd.writeShortBigEndian ((short) ((i * 977) % 20000 - 10000));

    juce::MemoryOutputStream chunks;
    chunks.write ("COMM", 4);
    chunks.writeIntBigEndian ((int) comm.getDataSize());
    chunks << comm.getMemoryBlock();
    if (fields.withSoundData)
    {
        chunks.write ("SSND", 4);
        chunks.writeIntBigEndian ((int) (fields.claimedSoundDataBytes >= 0 ? fields.claimedSoundDataBytes
                                                                           : (std::int64_t) ssnd.getDataSize()));
        chunks << ssnd.getMemoryBlock();
    }

    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // Counts the bytes really assembled, whatever size the SSND chunk claims.
    out.writeIntBigEndian ((int) (4 + chunks.getDataSize()));
    out.write ("AIFF", 4);
    out << chunks.getMemoryBlock();

    // Cutting comes last, so the size fields still describe the whole file.
    const auto size = fields.keepBytes >= 0 ? juce::jmin ((size_t) fields.keepBytes, out.getDataSize()) : out.getDataSize();
    file.replaceWithData (out.getData(), size);
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("test-files").getChildFile (name);
    // Asking for the same name again wipes the files made there before.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace TestSamples
