// In steady state the audio thread neither allocates nor waits on a lock, in every
// scenario the benchmarks time, through a stereo and a mono bus.
#include <gtest/gtest.h>

#include "AudioThreadAudit.h"
#include "RenderScenarios.h"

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

TEST (AudioThreadAuditSelfCheck, SeesAnAllocationAndALockWait)
{
    if (! AudioThreadAudit::countsAllocations())
        GTEST_SKIP() << "this build's sanitizer runtime owns operator new";
    AudioThreadAudit::Counts counts;
    {
        AudioThreadAudit::Scope audit;
        void* memory = ::operator new (16); // a plain new-delete pair may be optimised away
        ::operator delete (memory);
        counts = audit.counts();
    }
    EXPECT_EQ (counts.allocations, 1);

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
