// In steady state the audio thread neither allocates nor waits on a lock, in every
// scenario the benchmarks time, through a stereo and a mono bus.
#include <gtest/gtest.h>

#include "AudioThreadAudit.h"
#include "RenderScenarios.h"

#include <cstdlib>
#include <functional>
#include <new>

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
}
