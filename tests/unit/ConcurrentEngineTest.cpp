// The processor itself under host traffic: blocks of any size, rate changes, and
// automation and state work on other threads while the audio thread renders.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "TestSamples.h"
#include "TestAudio.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// The finite check is needed because a NaN compares false with 8.0f and would pass the size check
// alone. An empty buffer passes.
bool finiteAndBounded (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > 8.0f)
                return false;
    return true;
}

} // namespace

TEST (ConcurrentEngine, BlocksLargerThanAnnouncedEmptyBlocksAndRateChanges)
{
    // Several megabytes (the reverb lines are members): never on the stack.
    auto pOwner = std::make_unique<VemoProcessor>();
    auto& p = *pOwner;
    juce::Random random (21);
    juce::AudioBuffer<float> buffer (2, 4096);
    // One processor goes through all the rates, up and then back down, so each prepareToPlay
    // starts from what the previous rate left behind.
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0, 48000.0 })
    {
        const int announced = 1 + random.nextInt (512);
        p.prepareToPlay (rate, announced);
        for (int block = 0; block < 80; ++block)
        {
            // Blocks 0, 9, 18 and so on up to 72 are empty; the others hold 1 to 4096 samples,
            // often far more than the 512 that can be announced at most.
            const int size = block % 9 == 0 ? 0 : 1 + random.nextInt (4096);
            buffer.setSize (2, size, false, false, true);
            juce::MidiBuffer midi;
            // Multiples of 9 are multiples of 3 too, so every empty block carries a note, at
            // position 0. Velocity starts at 1 because a note-on with velocity 0 counts as a
            // note-off.
            if (block % 3 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))),
                               size > 0 ? random.nextInt (size) : 0);
            TestAudio::renderLikeAHost (p, buffer, midi);
            ASSERT_TRUE (finiteAndBounded (buffer)) << rate << " Hz, block of " << size << " after " << announced;
        }
        p.releaseResources();
    }
}

TEST (ConcurrentEngine, AutomationStateAndSampleTrafficWhileRendering)
{
    auto folder = TestSamples::freshFolder ("concurrent-engine");
    const auto sample = folder.getChildFile ("s.wav");
    ASSERT_TRUE (TestSamples::write (sample, 2, 44100.0, 8000, TestSamples::sine (700.0, 44100.0)));

    auto pOwner = std::make_unique<VemoProcessor>();

    auto& p = *pOwner;
    // Replaced before any thread starts, so a missing-sample report during a state load cannot
    // bring up a dialog in the middle of the run.
    p.showMissingSampleBox = [] (int, const juce::String&, const juce::String&) {};
    p.prepareToPlay (48000.0, 128);
    p.loadSampleIntoSlot (sample.getFullPathName(), 0);
    p.setMono (false);

    std::atomic<bool> running { true };
    std::thread automation ([&] {
        juce::Random random (1);
        while (running)
        {
            const int index = random.nextInt (ParameterIndex::count);
            // This thread never writes bypass itself. setValue skips the listeners that
            // setValueNotifyingHost would call.
            if (index != ParameterIndex::bypass)
                p.getParameters()[index]->setValue (random.nextFloat());
        }
    });
    std::thread settings ([&] {
        juce::Random random (2);
        while (running)
        {
            p.setNoteSplit (random.nextInt (128));
            p.setEnvelopeLinear (random.nextBool(), random.nextInt (2));
            p.setVelocityCurve (random.nextInt (3));
            // Entries are replaced one by one, so the renderer may meet an order that is no
            // permutation, such as 2, 2, 0, 1.
            p.moduleOrder[(size_t) random.nextInt (4)] = random.nextInt (4);
            std::this_thread::yield();
        }
    });
    std::thread state ([&] {
        while (running)
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            p.setStateInformation (saved.getData(), (int) saved.getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    juce::AudioBuffer<float> buffer (2, 128);
    juce::Random random (4);
    bool ok = true;
    // A bad block ends the loop through ok rather than an ASSERT: returning here would destroy
    // joinable threads, which terminates the program.
    for (int block = 0; block < 2000 && ok; ++block)
    {
        juce::MidiBuffer midi;
        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (127), (juce::uint8) 100), 0);
        TestAudio::renderLikeAHost (p, buffer, midi);
        ok = finiteAndBounded (buffer);
    }
    running = false;
    automation.join();
    settings.join();
    state.join();
    EXPECT_TRUE (ok);

    // The state after the traffic round-trips into a fresh processor.
    juce::MemoryBlock after;
    // Saved after the joins, so no other thread can change a value between this save and the
    // comparison.
    p.getStateInformation (after);
    auto secondOwner = std::make_unique<VemoProcessor>();
    auto& second = *secondOwner;
    second.setStateInformation (after.getData(), (int) after.getSize());
    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_FLOAT_EQ (second.getParameters()[i]->getValue(), p.getParameters()[i]->getValue()) << i;
}
