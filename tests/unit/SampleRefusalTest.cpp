// Loading a sample the user chose: a refused file names its real reason and leaves the
// slot's previous sample playing; paths and the lock list are read safely while other
// threads replace them.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "TestAudio.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
constexpr double rate = 44100.0;
using Refusal = VemoProcessor::SampleRefusal;

// Rate and block size are set before prepareToPlay, and files are loaded after it. Noise power is
// zero, so a peak in a render comes from the loaded sample and not from the noise.
std::unique_ptr<VemoProcessor> makeProcessor()
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setRateAndBufferSizeDetails (rate, 512);
    processor->prepareToPlay (rate, 512);
    processor->getParameters()[ParameterIndex::randomness]->setValue (0.0f);
    processor->getParameters()[ParameterIndex::noisePower]->setValue (0.0f);
    processor->sampleMode = 0;
    return processor;
}

class SampleRefusal : public testing::Test
{
public:
    juce::File folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());

    juce::File sineFile (const juce::String& name, double seconds, double fileRate = rate)
    {
        auto file = folder.getChildFile (name);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a File.
        EXPECT_TRUE (TestSamples::write (file, 1, fileRate, (int) (seconds * fileRate), TestSamples::sine (441.0, fileRate)));
        return file;
    }

    juce::File textFile (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
};

struct RefusalCase
{
    const char* name;
    std::function<juce::File (SampleRefusal&)> make;
    Refusal expected;
};
} // namespace

TEST_F (SampleRefusal, EachRefusedFileNamesItsReasonAndTheSlotKeepsItsSample)
{
    // The ending decides between two of the reasons: text under .txt is an unknown format, while
    // text under .wav or .aif passes as a known format and fails when it is read. The long file
    // uses 8000 Hz to stay small: 164000 frames instead of the 904050 that 44100 Hz would need.
    const std::vector<RefusalCase> cases {
        { "longer than twenty seconds", [] (SampleRefusal& t) { return t.sineFile ("long.wav", 20.5, 8000.0); }, Refusal::tooLong },
        { "a text file", [] (SampleRefusal& t) { return t.textFile ("notes.txt", "hello"); }, Refusal::unknownFormat },
        { "text named as a WAV", [] (SampleRefusal& t) { return t.textFile ("fake.wav", "not a sound at all"); }, Refusal::unreadable },
        { "text named as an AIFF", [] (SampleRefusal& t) { return t.textFile ("fake.aif", "FORM nothing"); }, Refusal::unreadable },
        { "a missing file", [] (SampleRefusal& t) { return t.folder.getChildFile ("gone.wav"); }, Refusal::notAFile },
        { "a folder", [] (SampleRefusal& t) { return t.folder; }, Refusal::notAFile },
    };

    const auto good = sineFile ("good.wav", 0.5);
    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        ASSERT_EQ (p->loadSampleKeepingPrevious (good.getFullPathName(), 0), Refusal::none);
        const auto refused = c.make (*this);

        // The check alone and the load have to agree on the reason; the path, the sound count and
        // the render below then show that neither of them touched the slot.
        EXPECT_EQ (p->checkSampleFile (refused.getFullPathName()), c.expected) << c.name;
        EXPECT_EQ (p->loadSampleKeepingPrevious (refused.getFullPathName(), 0), c.expected) << c.name;
        EXPECT_EQ (p->getSamplePath (0), good.getFullPathName()) << c.name;
        EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 1) << c.name;
        EXPECT_GT (TestAudio::peak (TestAudio::render (*p, TestAudio::noteOn (48), 4096)), 0.01f)
            << c.name << ": the previous sample still plays";
    }
}

TEST_F (SampleRefusal, AnAcceptedFileReplacesTheSample)
{
    auto p = makeProcessor();
    const auto first = sineFile ("first.wav", 0.5);
    const auto second = sineFile ("second.aiff", 0.25);
    EXPECT_EQ (p->loadSampleKeepingPrevious (first.getFullPathName(), 0), Refusal::none);
    EXPECT_EQ (p->loadSampleKeepingPrevious (second.getFullPathName(), 0), Refusal::none);
    EXPECT_EQ (p->getSamplePath (0), second.getFullPathName());
    EXPECT_EQ (p->getSamplePath (5), juce::String()) << "a slot that does not exist has no path";
}

TEST_F (SampleRefusal, PathsAndTheLockListAreReadWhileOtherThreadsReplaceThem)
{
    auto p = makeProcessor();
    const auto a = sineFile ("a.wav", 0.1);
    const auto b = sineFile ("b-with-a-longer-name-than-the-other.wav", 0.1);
    std::atomic<bool> running { true }, written { false };

    // The slot follows i % 2 and the file i % 3, so both slots get both files: slot 0 gets a at i
    // = 0 and b at i = 2, slot 1 gets b at i = 1 and a at i = 3.
    std::thread writer ([&] {
        for (int i = 0; running; ++i)
        {
            p->setSamplePath (i % 2, (i % 3 == 0 ? a : b).getFullPathName());
            p->setLockedParametersText (i % 2 == 0 ? "Noise Grain|Filter Power" : "Master Gain");
            written = true;
        }
    });
    // The reads start once the writer runs, so they overlap its writes.
    while (! written)
        std::this_thread::yield();

    int seen = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto path = p->getSamplePath (i % 2);
        // Empty is allowed because the reads may start after i = 0, which has written slot 0
        // alone. A read that mixed the two names would match neither.
        EXPECT_TRUE (path.isEmpty() || path == a.getFullPathName() || path == b.getFullPathName());
        const auto locks = p->getLockedParameters();
        EXPECT_TRUE (locks.isEmpty() || locks.size() == 1 || locks.size() == 2);
        seen += locks.size();
    }
    // Cleared before the join, which would otherwise wait for ever. The loop above uses EXPECT,
    // since an ASSERT would return past the join, and destroying a joinable thread ends the
    // program.
    running = false;
    writer.join();
    EXPECT_GT (seen, 0);
    // Which list is left depends on where the writer stopped: an even i leaves Noise Grain locked,
    // an odd one Master Gain.
    EXPECT_TRUE (p->isParameterLocked ("Master Gain") || p->isParameterLocked ("Noise Grain"));
}

TEST_F (SampleRefusal, TheLockListAndItsTextStayInStep)
{
    auto p = makeProcessor();
    p->setLockedParameters ({ "Noise Grain", "Reverb Wet" });
    EXPECT_EQ (p->getLockedParametersText(), "Noise Grain|Reverb Wet");
    p->setLockedParametersText ("Master Gain|LFO Rate");
    EXPECT_EQ (p->getLockedParameters(), juce::StringArray ({ "Master Gain", "LFO Rate" }));
    EXPECT_TRUE (p->isParameterLocked ("LFO Rate"));
    EXPECT_FALSE (p->isParameterLocked ("lfo rate")) << "names compare case-sensitively";
}
