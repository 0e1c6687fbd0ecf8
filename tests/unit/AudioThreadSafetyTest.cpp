// In steady state the audio thread neither allocates nor waits on a lock, in every
// scenario the benchmarks time, through a stereo and a mono bus.
#include <gtest/gtest.h>

#include "AudioThreadAudit.h"
#include "RenderScenarios.h"
#include "TestAudio.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

namespace
{
struct AuditCase
{
    RenderScenarios::Scenario scenario;
    int channels;
};

std::vector<AuditCase> auditCases()
{
    std::vector<AuditCase> cases;
    for (const auto& scenario : RenderScenarios::all())
        for (int channels : { 2, 1 })
            cases.push_back ({ scenario, channels });
    return cases;
}

class AudioThreadSafety : public testing::TestWithParam<AuditCase>
{
};
} // namespace

TEST_P (AudioThreadSafety, SteadyBlocksNeitherAllocateNorWait)
{
    const auto& c = GetParam();
    constexpr int blockSize = 256;

    // Several megabytes (the reverb lines are members): never on the stack.

    auto processorOwner = std::make_unique<VemoProcessor>();

    auto& processor = *processorOwner;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::MidiBuffer firstBlock, midi;
    c.scenario.setUp (processor, firstBlock);
    juce::AudioBuffer<float> buffer (c.channels, blockSize);
    midi.ensureSize (4096);

    auto renderBlocks = [&] (int count) {
        for (int block = 0; block < count; ++block)
        {
            midi.clear();
            if (block % 40 == 0 || (c.scenario.retrigger && block % 7 == 0))
                midi.addEvents (firstBlock, 0, -1, 0);
            processor.processBlock (buffer, midi);
        }
    };

    renderBlocks (8); // first blocks may settle scratch memory handed over by the host
    AudioThreadAudit::Counts counts;
    {
        AudioThreadAudit::Scope audit;
        renderBlocks (400);
        counts = audit.counts();
    }
    EXPECT_EQ (counts.allocations, 0) << c.scenario.name;
    EXPECT_EQ (counts.frees, 0) << c.scenario.name;
    EXPECT_EQ (counts.lockWaits, 0) << c.scenario.name;
}

INSTANTIATE_TEST_SUITE_P (Scenarios, AudioThreadSafety, testing::ValuesIn (auditCases()),
                          [] (const testing::TestParamInfo<AuditCase>& info) {
                              return std::string (info.param.scenario.name) + (info.param.channels == 1 ? "Mono" : "Stereo");
                          });

namespace
{
// Stores through a volatile so that the compiler cannot drop an allocation whose
// memory is never used.
void* volatile escaped = nullptr;
void keep (void* p) { escaped = p; }

struct AllocationCase
{
    const char* name;
    bool throughOperatorNew;
    std::function<void()> allocateAndRelease;
};

std::vector<AllocationCase> allocationCases()
{
    return {
        { "operator new", true, [] { void* p = ::operator new (16); keep (p); ::operator delete (p); } },
        { "aligned operator new", true, [] {
             void* p = ::operator new (64, std::align_val_t { 64 });
             keep (p);
             ::operator delete (p, std::align_val_t { 64 });
         } },
        { "malloc", false, [] { void* p = std::malloc (16); keep (p); std::free (p); } },
        { "calloc", false, [] { void* p = std::calloc (4, 16); keep (p); std::free (p); } },
        { "realloc", false, [] { void* p = std::realloc (nullptr, 16); keep (p); std::free (p); } },
        { "posix_memalign", false, [] {
             void* p = nullptr;
             if (posix_memalign (&p, 64, 64) == 0)
                 keep (p);
             std::free (p);
         } },
        { "aligned_alloc", false, [] { void* p = aligned_alloc (64, 64); keep (p); std::free (p); } },
        { "HeapBlock", false, [] {
             juce::HeapBlock<float> block (512);
             keep (block.get());
         } },
    };
}
} // namespace

TEST (AudioThreadAuditSelfCheck, SeesEachKindOfAllocationOnce)
{
    for (const auto& c : allocationCases())
    {
        if (c.throughOperatorNew && ! AudioThreadAudit::countsOperatorNew())
            continue; // this build's sanitizer runtime owns operator new
        AudioThreadAudit::Counts counts;
        {
            AudioThreadAudit::Scope audit;
            c.allocateAndRelease();
            counts = audit.counts();
        }
        EXPECT_EQ (counts.allocations, 1) << c.name;
        EXPECT_EQ (counts.frees, 1) << c.name;
        EXPECT_EQ (counts.lockWaits, 0) << c.name;
    }
}

// What a render path would trip over: a block longer than the buffers were sized for.
TEST (AudioThreadAuditSelfCheck, SeesFrameworkBuffersGrow)
{
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (16);

    AudioThreadAudit::Counts audioCounts, midiCounts;
    {
        AudioThreadAudit::Scope audit;
        audio.setSize (2, 1024, true, true, true);
        audioCounts = audit.counts();
    }
    {
        AudioThreadAudit::Scope audit;
        for (int i = 0; i < 64; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
        midiCounts = audit.counts();
    }
    EXPECT_GE (audioCounts.allocations, 1);
    EXPECT_GE (midiCounts.allocations, 1);
}

TEST (AudioThreadAuditSelfCheck, SeesALockWait)
{
    AudioThreadAudit::Counts counts;
    juce::CriticalSection lock;
    juce::WaitableEvent held, release;
    juce::Thread::launch ([&] {
        const juce::ScopedLock sl (lock);
        held.signal();
        release.wait (2000);
    });
    held.wait (2000);
    {
        AudioThreadAudit::Scope audit;
        juce::Thread::launch ([&] { juce::Thread::sleep (50); release.signal(); });
        const juce::ScopedLock sl (lock);
        counts = audit.counts();
    }
    EXPECT_GE (counts.lockWaits, 1);
    EXPECT_GE (counts.longestLockWaitNs, 20 * 1000 * 1000) << "the wait lasted about 50 ms";
}

namespace
{
std::unique_ptr<VemoProcessor> preparedProcessor (int blockSize)
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    return processor;
}

// Long samples in the given slots, both of which play (sample mode 0).
std::unique_ptr<VemoProcessor> processorWithLongSamples (int blockSize, std::initializer_list<int> slots)
{
    auto processor = preparedProcessor (blockSize);
    processor->sampleMode = 0;
    for (int slot : slots)
        if (! processor->loadSampleIntoSlot (RenderScenarios::longSampleFile (slot).getFullPathName(), slot))
            return nullptr;
    return processor;
}
} // namespace

// A host restores states, loads presets and samples while its audio thread runs: every
// file is read before the callback lock is taken, so the audio thread never waits
// longer than a small part of a block (2.7 ms at 48 kHz and 128 samples).
TEST (AudioThreadWaits, NoneLongWhileStatesPresetsAndSamplesWithTwoLongFilesLoad)
{
    constexpr int blockSize = 128;
    auto processor = processorWithLongSamples (blockSize, { 0, 1 });
    ASSERT_NE (processor, nullptr);
    auto& p = *processor;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    const auto preset = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("two-long-samples.qxp");
    ASSERT_TRUE (p.savePresetFile (preset.getFullPathName()).isEmpty());

    std::atomic<bool> stop { false };
    std::atomic<bool> started { false };
    AudioThreadAudit::Counts counts;
    std::int64_t blocks = 0;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int i = 0; i < 8; ++i)
            TestAudio::renderLikeAHost (p, buffer, midi);
        AudioThreadAudit::Scope audit;
        started = true;
        while (! stop)
        {
            midi.clear();
            if (blocks++ % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
            TestAudio::renderLikeAHost (p, buffer, midi);
        }
        counts = audit.counts();
    });
    while (! started)
        std::this_thread::yield();

    for (int round = 0; round < 3; ++round)
    {
        p.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (p.loadPresetFile (preset.getFullPathName()));
        EXPECT_TRUE (p.loadSampleIntoSlot (RenderScenarios::longSampleFile (round % 2).getFullPathName(), round % 2));
    }
    stop = true;
    audio.join();

    EXPECT_GT (blocks, 100);
    EXPECT_LT (counts.longestLockWaitNs, 100 * 1000) << counts.lockWaits << " waits";
}

// A sample replaced while a voice still plays it is freed when no voice uses it any
// more, but never by the audio thread, whose last voice lets go of it as it fades.
TEST (AudioThreadSafetySampleSwap, ReplacedSampleIsNotFreedByItsLastVoice)
{
    constexpr int blockSize = 128;
    auto processor = processorWithLongSamples (blockSize, { 0 });
    ASSERT_NE (processor, nullptr);
    auto& p = *processor;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
    for (int block = 0; block < 40; ++block)
    {
        TestAudio::renderLikeAHost (p, buffer, midi);
        midi.clear();
    }

    ASSERT_TRUE (p.loadSampleIntoSlot (RenderScenarios::longSampleFile (1).getFullPathName(), 0));
    ASSERT_EQ (p.getNumRetiredSounds(), 1) << "the releasing voice still plays the first sample";

    AudioThreadAudit::Counts counts;
    {
        AudioThreadAudit::Scope audit;
        for (int block = 0; block < 48000 / blockSize; ++block) // one second: the release is over
            TestAudio::renderLikeAHost (p, buffer, midi);
        counts = audit.counts();
    }
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.allocations, 0);

    p.releaseRetiredSounds();
    EXPECT_EQ (p.getNumRetiredSounds(), 0) << "no voice plays the first sample any more";
}

// The auto-play notes join a host's MIDI buffer with room for them, from the first block on.
TEST (AudioThreadSafetyAutoPlay, FirstBlocksDoNotAllocate)
{
    constexpr int blockSize = 256;
    auto processor = preparedProcessor (blockSize);
    processor->autoPlayEnabled = true;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    AudioThreadAudit::Counts counts;
    {
        AudioThreadAudit::Scope audit;
        for (int block = 0; block < 400; ++block)
        {
            midi.clear();
            processor->processBlock (buffer, midi);
        }
        counts = audit.counts();
    }
    EXPECT_EQ (counts.allocations, 0);
}
