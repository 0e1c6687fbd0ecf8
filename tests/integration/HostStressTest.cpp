// The built plug-in under what hosts really do: odd block sizes, rate changes,
// automation and state traffic from other threads, many instances at once.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Deliverables.h"
#include "HeadlessHost.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer with a macro and Clang through __has_feature, so both are asked. The
// constant only shortens the longer runs below; what they assert stays the same.
constexpr bool sanitized = true;
#elif defined(__has_feature)
# if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
# else
constexpr bool sanitized = false;
# endif
#else
constexpr bool sanitized = false;
#endif

// Well above anything the engine makes before its limiter, well below a runaway.
constexpr float sampleCeiling = 8.0f;

// The formats that go through the stress runs.
const Deliverable stressedDeliverables[] = {
    { "VST3", VEMO_VST3_PATH },
#ifdef VEMO_CLAP_PATH
    { "CLAP", VEMO_CLAP_PATH },
#endif
};

// A load error is recorded with EXPECT because gtest's ASSERT macros can only return from void
// functions. The host is handed back either way and belongs to the caller.
std::unique_ptr<HeadlessHost> loadPlugin (const Deliverable& deliverable, double rate = 44100.0, int block = 512)
{
    auto host = std::make_unique<HeadlessHost>();
    const auto error = host->load (juce::File (deliverable.path), rate, block);
    EXPECT_TRUE (error.isEmpty()) << deliverable.format << ": " << error;
    return host;
}

// Renders one block the way a host does: under the callback lock, silent while suspended.
void renderBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // One lock covers both the check and the call, so a suspension made under the same lock by
    // another thread cannot fall between them.
    const juce::ScopedLock sl (plugin.getCallbackLock());
    if (plugin.isSuspended())
        buffer.clear();
    else
        plugin.processBlock (buffer, midi);
}

::testing::AssertionResult finiteAndBounded (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (c, i);
            // The finite test is not redundant: NaN compares false with everything, so the ceiling
            // alone would let it through.
            if (! std::isfinite (x) || std::abs (x) > sampleCeiling)
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << c << " is " << x;
        }
    // Also reached for a buffer without samples, so the empty blocks of the random-size run pass.
    return ::testing::AssertionSuccess();
}

// Adds one random note-on at the first sample of the block. Velocity runs from 1 to 127 and is
// never 0, because MIDI reads a note-on with velocity 0 as a note-off. The caller's fixed seed
// makes the sequence repeatable.
void hit (juce::MidiBuffer& midi, juce::Random& random)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (127), (juce::uint8) (1 + random.nextInt (127))), 0);
}

// Holds no state: each test loads its own plug-in, so nothing carries over from one test or format
// to the next.
class ConcurrentHost : public ::testing::TestWithParam<Deliverable>
{
};

// Same parameter as ConcurrentHost under a second suite name, so a gtest filter can pick these
// runs, which render on the test's own thread, by themselves.
class HostSweep : public ::testing::TestWithParam<Deliverable>
{
};

} // namespace

TEST_P (ConcurrentHost, RandomBlockSizesAndRateChanges)
{
    // One instance goes through all the rates, so whatever it keeps from one prepare and release
    // cycle meets the next rate.
    auto host = loadPlugin (GetParam());
    auto& plugin = *host->getInstance();
    juce::Random random (11);
    const double rates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    // The framework's VST3 hosting sizes its own buffers to the announced maximum, and
    // a CLAP host may not exceed it, so blocks larger than announced are tried on the
    // processor itself (ConcurrentEngine).
    for (double rate : rates)
    {
        // Stored in the base class first, so that getSampleRate and getBlockSize already give the
        // new values when prepareToPlay runs.
        plugin.setRateAndBufferSizeDetails (rate, 4096);
        plugin.prepareToPlay (rate, 4096);
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int block = 0; block < 60; ++block)
        {
            // Blocks 0, 10, 20 and so on are empty, six of the sixty; the others hold 1 to 4096
            // samples, never more than was announced.
            const int size = block % 10 == 0 ? 0 : 1 + random.nextInt (4096); // empty ones too
            // The last argument keeps the 4096-sample allocation and only changes the visible
            // length. Nothing is cleared, so old samples may still be in the buffer when the
            // plug-in gets it.
            buffer.setSize (2, size, false, false, true);
            juce::MidiBuffer midi;
            if (random.nextInt (4) == 0)
                hit (midi, random);
            renderBlock (plugin, buffer, midi);
            ASSERT_TRUE (finiteAndBounded (buffer)) << rate << " Hz, block " << size;
        }
        plugin.releaseResources();
    }
}

TEST_P (ConcurrentHost, AutomationAndStateTrafficFromOtherThreadsWhileRendering)
{
    auto host = loadPlugin (GetParam());
    auto& plugin = *host->getInstance();
    plugin.prepareToPlay (48000.0, 256);
    const auto& parameters = plugin.getParameters();
    ASSERT_EQ (parameters.size(), 35);

    // The audio thread alone ends the run: it clears this flag, and the automation and state loops
    // stop when they see it.
    std::atomic<bool> running { true };
    // Holds the index of the first bad block. It starts at -1 because 0 is a valid index.
    std::atomic<int> badBlock { -1 };
    std::thread automation ([&] {
        juce::Random random (5);
        while (running)
            for (int i = 0; i < 64; ++i)
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                // Bypass is left alone, as silent output would pass the check without testing
                // anything.
                if (parameter->getName (100) != "Bypass")
                    parameter->setValue (random.nextFloat());
            }
    });
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (3);
        // At 256 samples and 48 kHz, 3000 blocks are 16 seconds of audio and 600 are 3.2.
        const int blocks = sanitized ? 600 : 3000;
        for (int block = 0; block < blocks && badBlock < 0; ++block)
        {
            juce::MidiBuffer midi;
            if (block % 8 == 0)
                hit (midi, random);
            renderBlock (plugin, buffer, midi);
            if (! finiteAndBounded (buffer))
                badBlock = block;
        }
        // Has to follow the loop on both of its exits, the full count and the early stop, or the
        // other two loops would never end.
        running = false;
    });

    // The host saves and restores on its message thread, which is this one.
    while (running)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        plugin.setStateInformation (saved.getData(), (int) saved.getSize());
        juce::Thread::sleep (2);
    }
    // Both threads are joined before the plug-in is rendered, released or saved below, so nothing
    // moves a parameter any more.
    audio.join();
    automation.join();
    // The last automated values reach the plug-in with the next block, as in a host.
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        renderBlock (plugin, buffer, midi);
    }
    plugin.releaseResources();
    EXPECT_LT (badBlock.load(), 0) << "block " << badBlock.load() << " was not finite and bounded";

    // Nothing was lost: the state after the run round-trips exactly. (The host's own
    // parameter cache may lag a restore that raced its automation; the plug-in's state
    // is what a project keeps.)
    const auto after = host->saveState();
    auto second = loadPlugin (GetParam());
    second->restoreState (after);
    const auto again = second->saveState();
    // The states are compared as XML attributes, so a mismatch names the attribute instead of a
    // byte offset. A blob that is not in this format gives null, hence the two checks.
    const auto first = juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize());
    const auto copy = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (copy, nullptr);
    // Attributes are paired by position, so the counts must agree before the loop may index both.
    ASSERT_EQ (copy->getNumAttributes(), first->getNumAttributes());
    for (int i = 0; i < first->getNumAttributes(); ++i)
        EXPECT_EQ (copy->getAttributeValue (i), first->getAttributeValue (i)) << first->getAttributeName (i);
}

TEST_P (ConcurrentHost, ThirtyTwoInstancesRenderAtOnce)
{
    // Preparing and releasing are the host's message-thread work; only rendering runs in parallel.
    std::vector<std::unique_ptr<HeadlessHost>> hosts;
    // The vector is complete before the first thread starts and only read afterwards, so the
    // threads need no lock for it.
    for (int i = 0; i < 32; ++i)
    {
        hosts.push_back (loadPlugin (GetParam(), 44100.0, 256));
        hosts.back()->getInstance()->prepareToPlay (44100.0, 256);
    }

    std::atomic<int> bad { 0 };
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while earlier threads are already
    // running.
    for (int i = 0; i < 32; ++i)
        threads.emplace_back ([&, i] {
            auto& plugin = *hosts[(size_t) i]->getInstance();
            juce::AudioBuffer<float> buffer (2, 256);
            juce::Random random (i);
            for (int block = 0; block < (sanitized ? 100 : 400); ++block)
            {
                juce::MidiBuffer midi;
                if (block % 16 == 0)
                    hit (midi, random);
                renderBlock (plugin, buffer, midi);
                // Counted rather than asserted in the thread; the test thread checks the total
                // after the joins.
                if (! finiteAndBounded (buffer))
                    ++bad;
            }
        });
    for (auto& t : threads)
        t.join();
    for (auto& host : hosts)
        host->getInstance()->releaseResources();
    EXPECT_EQ (bad.load(), 0);
}

TEST_P (HostSweep, EveryParameterOverItsRangeStaysFiniteAndBounded)
{
    auto host = loadPlugin (GetParam());
    auto& plugin = *host->getInstance();
    plugin.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (17);

    // Parameters move one at a time and return to their default, so a failure names a single
    // parameter. The plug-in is not prepared again between steps, so each position also meets what
    // the previous one left sounding.
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName (100) == "Bypass")
            continue;
        // Eleven positions from an integer counter, so the ends are exactly 0.0 and 1.0 with no
        // accumulated rounding.
        for (int step = 0; step <= 10; ++step)
        {
            parameter->setValue ((float) step / 10.0f);
            for (int block = 0; block < 6; ++block)
            {
                juce::MidiBuffer midi;
                if (block == 0)
                {
                    hit (midi, random);
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 127), 0);
                    midi.addEvent (juce::MidiMessage::noteOn (1, 80, (juce::uint8) 127), 0);
                }
                renderBlock (plugin, buffer, midi);
                ASSERT_TRUE (finiteAndBounded (buffer)) << parameter->getName (100) << " at " << step / 10.0;
            }
        }
        parameter->setValue (parameter->getDefaultValue());
    }
}

// Ten minutes of a groove through the built plug-in (one under the sanitizers): the
// level of every quarter minute stays within a decibel of the first.
TEST_P (HostSweep, TenMinutesOfAGrooveStayAtAStableLevel)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int samplesPerEighth = (int) (rate / 4.0); // 120 bpm
    constexpr int samplesPerWindow = (int) (rate * 15.0);
    const int totalSamples = (int) ((sanitized ? 1.0 : 10.0) * 60.0 * rate);

    auto host = loadPlugin (GetParam(), rate, blockSize);
    auto& plugin = *host->getInstance();
    plugin.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<double> windowRms;
    double sum = 0.0;
    int inWindow = 0;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        juce::MidiBuffer midi;
        // Rounds up to the first eighth at or after the block's start, so no hit is played twice.
        // The block at 10752 gives (10752 + 11024) / 11025 = 1; step 1 lies at 11025, before the
        // block's end at 11264, and gets offset 273.
        const int firstHit = (start + samplesPerEighth - 1) / samplesPerEighth;
        for (int step = firstHit; step * samplesPerEighth < start + blockSize; ++step)
        {
            const bool open = step % 8 == 7;
            const auto velocity = (juce::uint8) (open ? 108 : (step % 2 == 0 ? 127 : 76));
            midi.addEvent (juce::MidiMessage::noteOn (1, open ? 72 : 48, velocity), step * samplesPerEighth - start);
        }
        renderBlock (plugin, buffer, midi);
        ASSERT_TRUE (finiteAndBounded (buffer)) << "at sample " << start;
        for (int i = 0; i < blockSize; ++i)
            sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        inWindow += blockSize;
        // Windows close on block boundaries: 1292 blocks make 661504 samples, just over the 661500
        // asked for. The full run gives forty windows and the sanitized one four.
        if (inWindow >= samplesPerWindow)
        {
            windowRms.push_back (std::sqrt (sum / inWindow));
            sum = 0.0;
            inWindow = 0;
        }
    }
    plugin.releaseResources();

    // A single window would only be compared with itself.
    ASSERT_GE (windowRms.size(), 2u);
    EXPECT_GT (windowRms.front(), 1.0e-3) << "the groove plays";
    // One decibel allows a ratio of about 0.89 to 1.12 to the first window.
    for (size_t w = 0; w < windowRms.size(); ++w)
        EXPECT_NEAR (20.0 * std::log10 (windowRms[w] / windowRms.front()), 0.0, 1.0) << "quarter-minute " << w;
}

// Without an instantiation the TEST_P bodies would not run; this one makes a copy of each test per
// entry of the table.
INSTANTIATE_TEST_SUITE_P (Formats, ConcurrentHost, ::testing::ValuesIn (stressedDeliverables), deliverableName);
INSTANTIATE_TEST_SUITE_P (Formats, HostSweep, ::testing::ValuesIn (stressedDeliverables), deliverableName);
