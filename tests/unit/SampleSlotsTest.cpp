// The sample layer: files the tests write, loaded into the slots and measured as rendered.
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestAudio.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Processor and generated files share this rate unless a test passes its own, so an unpitched file
// plays one frame per output sample and frame counts can be compared directly with sample
// positions in the render.
constexpr double rate = 44100.0;

// Each call gives an independent processor with randomness off, so that hits can be compared with
// one another. The other layer and the filter and crusher are off too, and a test that needs one
// of them turns it back on. Both decays are at full, so that the measured windows fall inside the
// hit.
std::unique_ptr<VemoProcessor> makeSampleProcessor()
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setRateAndBufferSizeDetails (rate, 512);
    processor->prepareToPlay (rate, 512);
    auto& p = *processor;
    p.getParameters()[ParameterIndex::randomness]->setValue (0.0f);
    p.getParameters()[ParameterIndex::noisePower]->setValue (0.0f); // the sample layer alone
    p.getParameters()[ParameterIndex::filterPower]->setValue (0.0f);
    p.getParameters()[ParameterIndex::crusherPower]->setValue (0.0f);
    p.getParameters()[ParameterIndex::decayShort]->setValue (1.0f);
    p.getParameters()[ParameterIndex::decayLong]->setValue (1.0f);
    return processor;
}

void setParameter (VemoProcessor& p, int index, float value) { p.getParameters()[index]->setValue (value); }

// Frequency from the rising zero crossings of a range of one channel.
double measuredFrequency (const juce::AudioBuffer<float>& audio, int start, int count, int channel = 0)
{
    const float* x = audio.getReadPointer (channel);
    int first = -1, last = -1, crossings = 0;
    // The loop starts at start + 1 because it looks back one sample. The caller must keep start +
    // count inside the buffer.
    for (int i = start + 1; i < start + count; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    // N crossings enclose N - 1 whole periods. A 441 Hz tone at 44100 has a period of 100 samples,
    // so 150 crossings span 14900 samples and give 149 * 44100 / 14900 = 441. With fewer than two
    // crossings there is no period to measure, and the result is 0, which fails the frequency
    // checks instead of dividing by zero.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// Searches channel 0 backwards and returns an index, or -1 for a silent buffer. Since -1 also
// satisfies an upper bound, a test that only limits the end must check separately that something
// sounded.
int lastAudibleSample (const juce::AudioBuffer<float>& audio)
{
    for (int i = audio.getNumSamples() - 1; i >= 0; --i)
        if (std::abs (audio.getSample (0, i)) > 1.0e-6f)
            return i;
    return -1;
}

class SampleSlots : public testing::Test
{
protected:
    // Initialised anew for each test, because GoogleTest builds a fixture object per test. Naming
    // the folder after the running test keeps equal file names in different tests apart.
    juce::File folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());

    juce::File sineFile (const juce::String& name, double frequency, double seconds, int channels = 1, double fileRate = rate)
    {
        auto file = folder.getChildFile (name);
        // The frame count is truncated from seconds times the file's own rate, so 20.5 s at 8000
        // gives 164000 frames. A failed write is recorded but the file is still returned, since
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE (TestSamples::write (file, channels, fileRate, (int) (seconds * fileRate), TestSamples::sine (frequency, fileRate)));
        return file;
    }

    // A broken file after a good one: refused, the slot cleared, and the good file's sound
    // gone with it.
    static void expectRefusedAndCleared (VemoProcessor& p, const juce::File& good, const juce::File& bad)
    {
        // The good file must load first, otherwise the checks for an empty slot would pass without
        // anything having been cleared. ASSERT leaves only this helper, so a loop over cases goes
        // on with the next one.
        ASSERT_TRUE (p.loadSampleIntoSlot (good.getFullPathName(), 0));
        const auto name = bad.getFileName();
        EXPECT_FALSE (p.loadSampleIntoSlot (bad.getFullPathName(), 0)) << name;
        EXPECT_TRUE (p.samplePaths[0].isEmpty()) << name;
        EXPECT_EQ (p.sampleSynths[0]->getNumSounds(), 0) << name;
        // Note 48 lies in slot 0's section. The peak is compared with exact zero, so even a faint
        // tail of the good file would fail.
        EXPECT_EQ (TestAudio::peak (TestAudio::render (p, TestAudio::noteOn (48), 4096)), 0.0f)
            << name << ": the previous file must not go on playing";
    }
};
} // namespace

TEST_F (SampleSlots, UntunedSamplePlaysAtItsOwnPitchOnAnyKeyOfItsSection)
{
    auto p = makeSampleProcessor();
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("a441.wav", 441.0, 1.0).getFullPathName(), 0));

    // Three keys from the section that slot 0 serves, up to its last key: 59 plays slot 0, while
    // note 60 in the tuned test below is played by slot 1.
    for (int note : { 20, 48, 59 })
    {
        // The measured range begins at sample 2000, past the attack, and ends at 17000, well
        // before the one-second file runs out.
        const auto audio = TestAudio::render (*p, TestAudio::noteOn (note), 22050);
        EXPECT_NEAR (measuredFrequency (audio, 2000, 15000), 441.0, 2.0) << "note " << note;
    }
    // Slot 1 has no file, so the long section stays silent.
    EXPECT_EQ (TestAudio::peak (TestAudio::render (*p, TestAudio::noteOn (72), 8192)), 0.0f);
}

TEST_F (SampleSlots, TunedRootNotePlaysItsOwnPitchAndAnOctaveUpDoublesTheRate)
{
    auto p = makeSampleProcessor();
    p->setTuned (true);
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("a441.wav", 441.0, 1.0).getFullPathName(), 1));

    // Note 72 is the root. An octave is a factor of two: 84 gives 441 * 2 = 882 and 60 gives 441 /
    // 2 = 220.5. At 84 the file is used up after 22050 output samples, so the measured range,
    // ending at 17000, still lies inside it.
    const struct
    {
        int note;
        double frequency;
    } cases[] = { { 72, 441.0 }, { 84, 882.0 }, { 60, 220.5 } };
    for (const auto& c : cases)
    {
        const auto audio = TestAudio::render (*p, TestAudio::noteOn (c.note), 22050);
        // The tolerance is relative, half a percent, because a semitone is about six percent at
        // any pitch. A fixed number of hertz would be stricter for high notes than for low ones.
        EXPECT_NEAR (measuredFrequency (audio, 2000, 15000), c.frequency, c.frequency * 0.005) << "note " << c.note;
    }
}

TEST_F (SampleSlots, SamplePitchShiftsByFortyEightTimesTheValueLessTwentyFour)
{
    auto p = makeSampleProcessor();
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("a441.wav", 441.0, 1.0).getFullPathName(), 0));
    // The value 0.75 gives 48 * 0.75 - 24 = 12 semitones and 0.25 gives -12. The last case is
    // built backwards from its result: 48 * (0.5 + 7/48) - 24 = 7, so the expected tone is 441 *
    // 2^(7/12), about 660.7 Hz. No shift sits at 0.5.
    const struct
    {
        float value;
        double semitones;
    } cases[] = { { 0.75f, 12.0 }, { 0.25f, -12.0 }, { 0.5f + 7.0f / 48.0f, 7.0 } };
    for (const auto& c : cases)
    {
        setParameter (*p, ParameterIndex::samplePitch, c.value);
        const auto audio = TestAudio::render (*p, TestAudio::noteOn (48), 22050);
        const double expected = 441.0 * std::pow (2.0, c.semitones / 12.0);
        EXPECT_NEAR (measuredFrequency (audio, 2000, 15000), expected, expected * 0.005) << c.value;
    }
}

TEST_F (SampleSlots, StartPointAndTheEndOfTheFile)
{
    auto p = makeSampleProcessor();
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("half.wav", 441.0, 1.0).getFullPathName(), 1));

    // Without loop the hit ends with the file, exactly, whatever the envelope would allow.
    auto audio = TestAudio::render (*p, TestAudio::noteOn (72), 88200);
    EXPECT_NEAR (lastAudibleSample (audio), 44100, 3);

    setParameter (*p, ParameterIndex::sampleStart2, 0.5f);
    audio = TestAudio::render (*p, TestAudio::noteOn (72), 88200);
    EXPECT_NEAR (lastAudibleSample (audio), 22050, 3) << "starting halfway leaves half the file";

    setParameter (*p, ParameterIndex::sampleStart2, 1.0f);
    audio = TestAudio::render (*p, TestAudio::noteOn (72), 88200);
    // With the start held at 0.99, the hit begins at frame 43659 and 44100 - 43659 = 441 samples
    // remain. Full value therefore still gives a short sound and never an empty one.
    EXPECT_NEAR (lastAudibleSample (audio), 441, 3) << "the start stops at 0.99 of the file";
}

TEST_F (SampleSlots, LoopReturnsToTheStartPointNotToTheBeginning)
{
    auto p = makeSampleProcessor();
    // The first half is silent: a loop back to 0 would leave gaps.
    auto file = folder.getChildFile ("gap.wav");
    // Frames 0 to 4409 are silent and 4410 to 8819 carry the tone, so a start value of 0.5 falls
    // exactly on the first sounding half.
    ASSERT_TRUE (TestSamples::write (file, 1, rate, 8820, [] (int, int i) {
        return i < 4410 ? 0.0f : 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * i / rate);
    }));
    ASSERT_TRUE (p->loadSampleIntoSlot (file.getFullPathName(), 1));
    p->setSampleLoop (true, 1);
    setParameter (*p, ParameterIndex::sampleStart2, 0.5f);

    // One pass over the sounding half lasts 4410 samples, so this render covers about ten passes
    // and the return to the start point is tested repeatedly.
    const auto audio = TestAudio::render (*p, TestAudio::noteOn (72), 44100);
    const auto windows = TestAudio::envelope (audio, 0, 441);
    // A wrong loop would leave silences of 4410 samples, ten times the 441 passed to the envelope,
    // so a gap cannot hide within one window. Window 0 is skipped for the attack and the last
    // twenty are left out. Writing w + 20 < size avoids the unsigned wraparound that size - 20
    // would give for a short list.
    for (size_t w = 1; w + 20 < windows.size(); ++w)
        ASSERT_GT (windows[w], 1.0e-3) << "window " << w << " of a loop that should never fall silent";
}

TEST_F (SampleSlots, SampleGainAtFullIsFourTimesUnity)
{
    auto renderAt = [this] (float gain) {
        auto p = makeSampleProcessor();
        EXPECT_TRUE (p->loadSampleIntoSlot (sineFile ("g.wav", 441.0, 0.5).getFullPathName(), 0));
        setParameter (*p, ParameterIndex::sampleGain, gain);
        // Ends the gain's ramp before the hit, so that the measured stretch holds the final gain
        // and not a mixture of levels on the way there.
        p->sampleGains[0].jumpToTarget();
        return TestAudio::rms (TestAudio::render (*p, TestAudio::noteOn (48), 8192), 0, 1000, 4000);
    };
    // Unity sits at 0.71 of the parameter's range. Dividing two renders cancels the file's level,
    // the velocity and the envelope, which leaves the gain ratio alone.
    EXPECT_NEAR (renderAt (1.0f) / renderAt (0.71f), 4.0, 0.01);
}

TEST_F (SampleSlots, MonoFileFeedsBothChannelsAndStereoKeepsThem)
{
    auto p = makeSampleProcessor();
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("mono.aif", 441.0, 0.5).getFullPathName(), 0));
    auto audio = TestAudio::render (*p, TestAudio::noteOn (48), 8192);
    // Checked before the channels are compared, because two silent channels would be equal as
    // well.
    EXPECT_GT (TestAudio::peak (audio), 0.01f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i));

    auto stereo = folder.getChildFile ("stereo.AIFF"); // endings compare ignoring case
    // Constant values make each channel recognisable by its sign: positive on the left, negative
    // on the right. Mixing the third channel into the right would turn it positive, since -0.25 +
    // 0.9 = 0.65, and a mono mixdown would give both sides the same sign.
    ASSERT_TRUE (TestSamples::write (stereo, 4, rate, 22050, [] (int channel, int) { return channel == 0 ? 0.5f : (channel == 1 ? -0.25f : 0.9f); }));
    ASSERT_TRUE (p->loadSampleIntoSlot (stereo.getFullPathName(), 0));
    // The synth owns the sound. This raw pointer must not be used after the next load or clear of
    // the slot, which may release it.
    auto* sound = dynamic_cast<vornik::SampleSound*> (p->sampleSynths[0]->getSound (0).get());
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getAudioData().getNumChannels(), 2) << "of four channels the first two are kept";
    audio = TestAudio::render (*p, TestAudio::noteOn (48), 8192);
    EXPECT_GT (audio.getSample (0, 2000), 0.0f);
    EXPECT_LT (audio.getSample (1, 2000), 0.0f);
}

TEST_F (SampleSlots, TwentySecondsLoadsLongerIsRefusedAndTenSecondsArePlayed)
{
    const double fileRate = 8000.0; // small files, same durations
    auto p = makeSampleProcessor();

    const auto twenty = sineFile ("twenty.wav", 100.0, 20.0, 1, fileRate);
    // Exactly 20 s, or 160000 frames, is still accepted: the limit includes its end.
    EXPECT_TRUE (p->loadSampleIntoSlot (twenty.getFullPathName(), 0));
    auto* sound = dynamic_cast<vornik::SampleSound*> (p->sampleSynths[0]->getSound (0).get());
    ASSERT_NE (sound, nullptr);
    // The length is counted in frames of the file, not of the output: 10 * 8000 = 80000.
    EXPECT_EQ (sound->getLength(), 80000) << "only the first 10 seconds are kept";

    const auto longer = sineFile ("longer.wav", 100.0, 20.5, 1, fileRate);
    EXPECT_FALSE (p->loadSampleIntoSlot (longer.getFullPathName(), 0));
    // The slot held the twenty-second file until this refusal, so being empty now shows that a
    // file refused for its length also clears what was there.
    EXPECT_TRUE (p->samplePaths[0].isEmpty());
    EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 0);

    // The background reload does not check the length: a long file plays its first 10 s.
    p->samplePaths[0] = longer.getFullPathName();
    // The path is written straight into samplePaths because loadSampleIntoSlot would refuse this
    // file. The call has loaded the sound by the time it returns, so the count can be checked at
    // once.
    p->reloadSampleSlots (1);
    ASSERT_EQ (p->sampleSynths[0]->getNumSounds(), 1);
}

// A float file may carry a value that is no number, or one so large that the chain
// overflows; neither may reach the filters and effects, which would hold it for good.
TEST_F (SampleSlots, NonFiniteValuesInAFloatFilePlayAsSilenceAndTheOutputStaysFinite)
{
    const std::pair<const char*, float> cases[] = {
        { "nan.wav", std::numeric_limits<float>::quiet_NaN() },
        { "plus-infinity.wav", std::numeric_limits<float>::infinity() },
        { "minus-infinity.wav", -std::numeric_limits<float>::infinity() },
        { "largest-float.wav", std::numeric_limits<float>::max() }, // finite, but overflows the chain
    };
    for (const auto& [name, badValue] : cases)
    {
        auto p = makeSampleProcessor();
        // The effects with state of their own, which would keep a NaN for good.
        for (const int effect : { ParameterIndex::filterPower, ParameterIndex::crusherPower, ParameterIndex::reverbPower })
            setParameter (*p, effect, 1.0f);
        const auto file = folder.getChildFile (name);
        const auto sine = TestSamples::sine (6000.0, rate); // high enough to pass the filter
        // Samples are written with 32 bits so that the file can carry values no integer format
        // holds. The init capture bad = badValue is needed because C++17 does not let a lambda
        // capture a structured binding by name.
        ASSERT_TRUE (TestSamples::write (
            file, 1, rate, 4410, [&, bad = badValue] (int channel, int index) {
                // One bad frame, early in the file, with ordinary sound before and after it.
                return index == 100 ? bad : sine (channel, index);
            },
            32));
        ASSERT_TRUE (p->loadSampleIntoSlot (file.getFullPathName(), 0)) << name;

        // Two hits, each followed by long after the sample has ended.
        for (int hit = 0; hit < 2; ++hit)
        {
            // The file lasts only 4410 samples, so most of this render is the tail, where an
            // effect that had stored a bad value would show it. The second hit runs on the same
            // processor and would reveal damage left by the first.
            const auto audio = TestAudio::render (*p, TestAudio::noteOn (48), 88200);
            int nonFinite = 0;
            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    nonFinite += std::isfinite (audio.getSample (channel, i)) ? 0 : 1;
            EXPECT_EQ (nonFinite, 0) << name << ", hit " << hit;
            // Measured from sample 200, after the bad frame at 100: the sound has to go on beyond
            // it. Finite output alone could also come from a file that was dropped altogether.
            EXPECT_GT (TestAudio::rms (audio, 0, 200, 2000), 0.05) << name << ", hit " << hit << ": the file plays";
        }
    }
}

TEST_F (SampleSlots, BrokenAndUnreadableFilesAreRefusedAndClearTheSlot)
{
    auto p = makeSampleProcessor();
    const auto good = sineFile ("good.wav", 441.0, 0.5);

    struct Case
    {
        const char* name;
        // A std::function lets writers without a capture and the one that captures the good file
        // share a single array.
        std::function<void (const juce::File&)> make;
    };
    // The cases cover impossible header values, sizes claimed beyond the data, sample widths that
    // are not accepted, content that is no audio, and sound content under a wrong ending. That
    // last one shows that the file name alone can cause a refusal.
    const Case cases[] = {
        { "rate-zero.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 0, 1, 2000, 2000); } },
        { "length-zero.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 1, 0, 0); } },
        { "absurd-rate.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 0xFFFFFFF0u, 1, 2000, 2000); } },
        { "huge-claimed-length.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 2, 0xFFFFFFF0u, 2000); } },
        { "channels-zero.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 0, 2000, 2000); } },
        // Frames wider than the framework's copy buffer: its reader never finishes one.
        { "channels-3000.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 3000, 6000000, 2000); } },
        { "channels-65535.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 0xFFFF, 0xFFFFFFF0u, 2000); } },
        { "bits-12.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 1, 2000, 2000, 12); } },
        { "bits-64.wav", [] (const juce::File& f) { TestSamples::writeRawWav (f, 44100, 1, 2000, 2000, 64); } },
        { "not-audio.wav", [] (const juce::File& f) { f.replaceWithText ("this is not a sound file"); } },
        { "empty.aiff", [] (const juce::File& f) { f.create(); } },
        { "good-but-renamed.txt", [&good] (const juce::File& f) { good.copyFileTo (f); } },
    };

    for (const auto& c : cases)
    {
        const auto bad = folder.getChildFile (c.name);
        c.make (bad);
        expectRefusedAndCleared (*p, good, bad);
    }

    // The loop has left slot 0 empty, so from here on only the return value is tested. A path that
    // is not absolute is refused like a missing file.
    EXPECT_FALSE (p->loadSampleIntoSlot (folder.getFullPathName(), 0)) << "a folder";
    EXPECT_FALSE (p->loadSampleIntoSlot (folder.getChildFile ("missing.wav").getFullPathName(), 0));
    EXPECT_FALSE (p->loadSampleIntoSlot ("relative.wav", 0));
}

TEST_F (SampleSlots, BrokenAiffHeadersAreRefusedAndClearTheSlot)
{
    using Fields = TestSamples::RawAiff;
    auto p = makeSampleProcessor();

    // The writer's defaults make a file that loads: each case below changes what it names.
    const auto good = folder.getChildFile ("good.aiff");
    TestSamples::writeRawAiff (good, {});
    // Without this check every case below could be refused because of a mistake in the writer and
    // not because of the field it changes.
    ASSERT_TRUE (p->loadSampleIntoSlot (good.getFullPathName(), 0));
    auto* sound = dynamic_cast<vornik::SampleSound*> (p->sampleSynths[0]->getSound (0).get());
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getLength(), 1000);
    EXPECT_GT (TestAudio::peak (TestAudio::render (*p, TestAudio::noteOn (48), 4096)), 0.01f);

    struct Case
    {
        const char* name;
        std::function<void (Fields&)> change;
    };
    // The keepBytes sums follow the AIFF layout. The FORM header takes 12 bytes; the COMM chunk
    // has an 8-byte header, then 8 bytes of channels, frames and bits, then a 10-byte rate. So 12
    // + 8 + 8 + 4 cuts the rate after 4 bytes. A whole COMM chunk is 26 bytes and the SSND header
    // 8, so 12 + 26 + 8 + 2 cuts the offset field in half.
    const Case cases[] = {
        { "rate-zero.aiff", [] (Fields& f) { f.sampleRate = 0.0; } },
        { "rate-infinite.aiff", [] (Fields& f) { f.sampleRate = std::numeric_limits<double>::infinity(); } },
        { "rate-nan.aiff", [] (Fields& f) { f.sampleRate = std::numeric_limits<double>::quiet_NaN(); } },
        { "rate-negative.aiff", [] (Fields& f) { f.sampleRate = -44100.0; } },
        { "rate-one-gigahertz.aiff", [] (Fields& f) { f.sampleRate = 1.0e9; } },
        { "frames-near-2-32.aiff", [] (Fields& f) { f.frames = 0xFFFFFFF0u; } },
        { "frames-and-data-near-2-31.aiff", [] (Fields& f) {
             f.frames = 0x7FFFFFFFu;
             // The chunk's size is raised along with the frame count, because the sound-data chunk
             // bounds what loads and a small one would hide the huge count.
             f.claimedSoundDataBytes = 0xFFFFFFF0u;
         } },
        { "frames-zero.aiff", [] (Fields& f) { f.frames = 0; } },
        { "channels-zero.aiff", [] (Fields& f) { f.channels = 0; } },
        // Frames wider than the framework's copy buffer: its reader never finishes one.
        { "channels-32767.aiff", [] (Fields& f) {
             f.channels = 32767;
             f.claimedSoundDataBytes = 0xFFFFFFF0u;
         } },
        { "channels-65535.aiff", [] (Fields& f) {
             f.channels = 0xFFFF;
             f.claimedSoundDataBytes = 0xFFFFFFF0u;
         } },
        { "bits-zero.aiff", [] (Fields& f) { f.bits = 0; } },
        { "bits-12.aiff", [] (Fields& f) { f.bits = 12; } },
        { "bits-64.aiff", [] (Fields& f) { f.bits = 64; } },
        { "comm-truncated.aiff", [] (Fields& f) { f.keepBytes = 12 + 8 + 8 + 4; } }, // the file ends inside the sample rate
        { "ssnd-missing.aiff", [] (Fields& f) { f.withSoundData = false; } },
        { "ssnd-truncated.aiff", [] (Fields& f) { f.keepBytes = 12 + 26 + 8 + 2; } }, // the file ends inside its offset field
        { "ssnd-offset-past-the-end.aiff", [] (Fields& f) { f.dataOffset = 0x7FFFFFF0u; } },
        { "ssnd-offset-negative.aiff", [] (Fields& f) { f.dataOffset = 0x80000000u; } },
        { "ssnd-offset-beyond-its-chunk.aiff", [] (Fields& f) { f.dataOffset = 4000; } },
    };

    for (const auto& c : cases)
    {
        // Fresh defaults on every turn, so that one case's change does not carry over into the
        // next.
        Fields fields;
        c.change (fields);
        const auto bad = folder.getChildFile (c.name);
        TestSamples::writeRawAiff (bad, fields);
        expectRefusedAndCleared (*p, good, bad);
    }
}

// A header may promise more sound than the file holds: what loads is bounded by the
// sound-data chunk and by the ten seconds kept, and past the real data there is silence.
TEST_F (SampleSlots, AiffFramesClaimedBeyondTheDataLoadOnlyWhatIsBounded)
{
    using Fields = TestSamples::RawAiff;
    // The default file holds 1000 frames of 2 bytes. Counting the 8 extra bytes gives 2008 / 2 =
    // 1004 frames in the first case. In the second, 800000 * 2 + 8 = 1600008 makes chunk and frame
    // count agree; that is about 18.1 s, under the 20 s limit, so the file loads and is cut to
    // 441000 frames.
    const struct
    {
        const char* name;
        juce::uint32 frames;
        // Signed and 64 bits wide, so that it can hold -1 as well as sizes close to 2^32.
        std::int64_t claimedSoundDataBytes;
        int expectedLength;
    } cases[] = {
        // The framework counts the chunk's 8 bytes of offset and block size as sound too.
        { "frames-beyond-the-chunk.aiff", 400000, -1, 1004 },
        { "frames-and-chunk-beyond-the-file.aiff", 800000, 1600008, (int) (10 * rate) },
    };
    for (const auto& c : cases)
    {
        auto p = makeSampleProcessor();
        Fields fields;
        fields.frames = c.frames;
        fields.claimedSoundDataBytes = c.claimedSoundDataBytes;
        const auto file = folder.getChildFile (c.name);
        TestSamples::writeRawAiff (file, fields);
        ASSERT_TRUE (p->loadSampleIntoSlot (file.getFullPathName(), 0)) << c.name;
        auto* sound = dynamic_cast<vornik::SampleSound*> (p->sampleSynths[0]->getSound (0).get());
        ASSERT_NE (sound, nullptr) << c.name;
        EXPECT_EQ (sound->getLength(), c.expectedLength) << c.name;

        const auto audio = TestAudio::render (*p, TestAudio::noteOn (48), 8192);
        // Needed beside the next check, where the -1 returned for silence would pass too.
        EXPECT_GT (TestAudio::peak (audio), 0.01f) << c.name;
        EXPECT_LE (lastAudibleSample (audio), 1002) << c.name << ": only 1000 frames of sound are in the file";
    }
}

// Mode 000 does not stop the superuser, so the case is skipped where the file can still be read.
TEST_F (SampleSlots, AFileWithoutReadPermissionIsRefusedAndPlaysOnceReadable)
{
    for (const char* name : { "locked.wav", "locked.aiff" })
    {
        auto p = makeSampleProcessor();
        const auto good = sineFile ("good.wav", 441.0, 0.5);
        const auto locked = sineFile (name, 441.0, 0.5);
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
        // Tries to open the file instead of asking for the user id, so it tests the very thing the
        // case depends on. GTEST_SKIP returns from the whole test, so the second name is not tried
        // either.
        if (juce::FileInputStream (locked).openedOk())
            GTEST_SKIP() << "this process reads files whatever their permissions (running as root?), so no file here is unreadable";

        expectRefusedAndCleared (*p, good, locked);

        // The background reload keeps the path, and the slot, left without an open reader,
        // renders nothing; once the file can be read the next reload plays it.
        ASSERT_TRUE (p->loadSampleIntoSlot (good.getFullPathName(), 0));
        // Written directly, since loadSampleIntoSlot would refuse the locked file and clear the
        // path that the reload is meant to keep.
        p->samplePaths[0] = locked.getFullPathName();
        p->reloadSampleSlots (1);
        EXPECT_EQ (p->samplePaths[0], locked.getFullPathName()) << name;
        EXPECT_EQ (TestAudio::peak (TestAudio::render (*p, TestAudio::noteOn (48), 4096)), 0.0f) << name;

        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0644), 0);
        p->reloadSampleSlots (1);
        EXPECT_GT (TestAudio::peak (TestAudio::render (*p, TestAudio::noteOn (48), 4096)), 0.01f) << name;
    }
}

TEST_F (SampleSlots, BothModePlaysSlotZerosFileAndUnlinkingRestoresSlotOne)
{
    auto p = makeSampleProcessor();
    const auto low = sineFile ("low.wav", 300.0, 1.0);
    const auto high = sineFile ("high.wav", 1200.0, 1.0);
    p->sampleMode = 0;
    ASSERT_TRUE (p->loadSampleIntoSlot (low.getFullPathName(), 0));
    ASSERT_TRUE (p->loadSampleIntoSlot (high.getFullPathName(), 1));
    // Slot 1 gets its own pitch, gain, start and loop before the link, so that the checks after
    // unlinking can tell restored values from those the link left behind.
    setParameter (*p, ParameterIndex::samplePitch2, 0.6f);
    setParameter (*p, ParameterIndex::sampleGain2, 0.5f);
    setParameter (*p, ParameterIndex::sampleStart2, 0.1f);
    p->setSampleLoop (true, 1);

    // The mode is set before linkSampleSlots, and likewise before unlinkSampleSlots further down;
    // the two calls do not stand in for setting it.
    p->sampleMode = 2;
    ASSERT_TRUE (p->linkSampleSlots());
    EXPECT_EQ (p->samplePaths[1], low.getFullPathName());
    // A pitch of 0.5 means no shift, so the linked slot can be measured directly at the file's own
    // 300 Hz.
    EXPECT_FLOAT_EQ (p->getParameterValue (ParameterIndex::samplePitch2), 0.5f);
    EXPECT_FALSE (p->loopSlot2.load());
    auto audio = TestAudio::render (*p, TestAudio::noteOn (72), 22050);
    EXPECT_NEAR (measuredFrequency (audio, 2000, 15000), 300.0, 2.0) << "the long section plays slot 0's file";

    p->sampleMode = 1;
    p->unlinkSampleSlots();
    EXPECT_EQ (p->samplePaths[1], high.getFullPathName());
    EXPECT_FLOAT_EQ (p->getParameterValue (ParameterIndex::samplePitch2), 0.6f);
    EXPECT_FLOAT_EQ (p->getParameterValue (ParameterIndex::sampleGain2), 0.5f);
    EXPECT_FLOAT_EQ (p->getParameterValue (ParameterIndex::sampleStart2), 0.1f);
    EXPECT_TRUE (p->loopSlot2.load());
    // The restored 0.6 would raise the tone by 48 * 0.6 - 24 = 4.8 semitones, to about 1583 Hz.
    // Pitch and start are neutralised so that the measurement identifies the file by its own 1200
    // Hz.
    setParameter (*p, ParameterIndex::samplePitch2, 0.5f);
    setParameter (*p, ParameterIndex::sampleStart2, 0.0f);
    audio = TestAudio::render (*p, TestAudio::noteOn (72), 22050);
    EXPECT_NEAR (measuredFrequency (audio, 2000, 15000), 1200.0, 6.0);
}

TEST_F (SampleSlots, PostFilterMovesTheLayerBehindTheFilter)
{
    auto renderWith = [this] (float postFilter) {
        auto p = makeSampleProcessor();
        setParameter (*p, ParameterIndex::filterPower, 1.0f);
        setParameter (*p, ParameterIndex::samplePostFilter, postFilter);
        EXPECT_TRUE (p->loadSampleIntoSlot (sineFile ("bass.wav", 150.0, 0.5).getFullPathName(), 0));
        return TestAudio::rms (TestAudio::render (*p, TestAudio::noteOn (48), 8192), 0, 2000, 4000);
    };
    const double pre = renderWith (0.0f), post = renderWith (1.0f);
    // 30 dB is a ratio of about 31.6. Both renders have the filter switched on and differ only in
    // the layer's place relative to it.
    EXPECT_GT (TestAudio::toDecibels (post / pre), 30.0) << "the 5.48 kHz filter removes a 150 Hz tone only before it";
}

TEST_F (SampleSlots, SuspensionsNestAcrossLoads)
{
    auto p = makeSampleProcessor();
    p->holdProcessing();
    // Loading and clearing work while processing is already held. Each must end only its own hold:
    // if the suspension were a plain flag, either call would switch it off here.
    ASSERT_TRUE (p->loadSampleIntoSlot (sineFile ("n.wav", 441.0, 0.2).getFullPathName(), 0));
    p->clearSampleSlot (1);
    EXPECT_TRUE (p->isSuspended()) << "a load that ends must not resume what another hold keeps suspended";
    p->releaseProcessing();
    EXPECT_FALSE (p->isSuspended());
}

TEST_F (SampleSlots, LocatedSlotOneFileLoadsWhicheverSampleModeIsSelected)
{
    auto p = makeSampleProcessor();
    p->sampleMode = 0;
    const auto located = sineFile ("located.wav", 441.0, 0.5);
    p->onLocateResult (1, located);
    // Waits at most 500 * 10 ms = 5 s for the background load. The bound turns a loader that never
    // finishes into failed checks instead of a hanging test.
    for (int wait = 0; wait < 500 && ! p->getSampleLoader().isIdle(); ++wait)
        juce::Thread::sleep (10);
    EXPECT_EQ (p->samplePaths[1], located.getFullPathName());
    EXPECT_EQ (p->sampleSynths[1]->getNumSounds(), 1);

    p->onLocateResult (0, juce::File()); // cancelled
    EXPECT_TRUE (p->samplePaths[0].isEmpty());
}

// An audio thread that renders as a host's does (under the callback lock, silent while
// suspended) while another thread keeps changing the slots.
TEST_F (SampleSlots, SurvivesLoadsClearsLinksAndReloadsWhileRendering)
{
    const auto a = sineFile ("a.wav", 441.0, 0.3, 2);
    const auto b = sineFile ("b.aiff", 600.0, 0.2);
    auto p = makeSampleProcessor();
    p->setMono (false);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (running)
        {
            midi.clear();
            if (++n % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, n % 2 ? 40 : 80, (juce::uint8) 100), 0);
            // The lock is taken before isSuspended is asked and kept through processBlock, so a
            // thread that suspends under this same lock, as JUCE's suspendProcessing does, cannot
            // slip in between the question and the rendering.
            const juce::ScopedLock sl (p->getCallbackLock());
            if (p->isSuspended())
                buffer.clear();
            else
                p->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
            ++blocks;
        }
    });

    // The fixed seed repeats the same sequence of operations on every run. How they interleave
    // with the audio thread still varies.
    juce::Random random (7);
    for (int i = 0; i < 150; ++i)
    {
        switch (random.nextInt (6))
        {
            case 0: p->loadSampleIntoSlot (a.getFullPathName(), random.nextInt (2)); break;
            case 1: p->loadSampleIntoSlot (b.getFullPathName(), random.nextInt (2)); break;
            case 2: p->clearSampleSlot (random.nextInt (2)); break;
            case 3:
                p->sampleMode = 2;
                p->linkSampleSlots();
                break;
            case 4:
                p->sampleMode = 0;
                p->unlinkSampleSlots();
                break;
            default: p->startBackgroundReload(); break;
        }
    }
    p->startBackgroundReload();
    // The flag is cleared and the thread joined before the processor is destroyed further down,
    // because the lambda uses it by reference.
    running = false;
    audio.join();
    // Shows that audio was really rendered during the changes; otherwise the test could pass
    // without any overlap.
    EXPECT_GT (blocks.load(), 10);

    // Destroyed in the middle of a reload: the reload finishes before anything goes.
    // (The paths are written directly here, so the previous reload must be over.)
    for (int wait = 0; wait < 500 && ! p->getSampleLoader().isIdle(); ++wait)
        juce::Thread::sleep (10);
    p->samplePaths[0] = a.getFullPathName();
    p->samplePaths[1] = b.getFullPathName();
    p->startBackgroundReload();
    // Follows the start of the reload with no wait, so destruction normally meets it still
    // running. No expectation comes after it: the test passes if this returns without a crash or a
    // hang.
    p.reset();
}

TEST_F (SampleSlots, PathsWithShellMetacharactersAreJustNames)
{
    auto p = makeSampleProcessor();
    const auto odd = sineFile ("odd $(name); 'quote' \"dq\" |pipe& `tick`.wav", 441.0, 0.3);
    // Confirms first that the file system accepted the name, so a failure below concerns the
    // loader and not the creation of the file.
    ASSERT_TRUE (odd.existsAsFile());
    EXPECT_TRUE (p->loadSampleIntoSlot (odd.getFullPathName(), 0));
    EXPECT_EQ (p->samplePaths[0], odd.getFullPathName());

    // Sends the path through the saved state as well, where quotes and the ampersand have a
    // meaning of their own in XML and must come back unchanged. A second processor receives it, so
    // the path can only come from the state.
    auto state = p->createStateXml();
    auto other = makeSampleProcessor();
    ASSERT_TRUE (other->applyStateXml (state.get(), false));
    EXPECT_EQ (other->samplePaths[0], odd.getFullPathName());
    EXPECT_EQ (other->sampleSynths[0]->getNumSounds(), 1);
}
