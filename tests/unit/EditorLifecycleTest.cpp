// Editors opened and closed again and again, in one instance while it renders and in
// several instances at once: the audio thread neither allocates nor waits meanwhile,
// and (under the sanitizer builds) nothing leaks or races.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "AudioThreadAudit.h"
#include "RenderScenarios.h"
#include "TestAudio.h"
#include "TestSamples.h"
#include "editor/VemoEditor.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Used both for preparing and for the rendered buffer, so a block is never larger than the
// processor was prepared for.
constexpr int blockSize = 256;

std::unique_ptr<VemoProcessor> preparedProcessor()
{
    auto processor = std::make_unique<VemoProcessor>();
    // prepareToPlay does not itself record the rate and block size in the JUCE base class, so they
    // are set first, as a host wrapper does.
    processor->setRateAndBufferSizeDetails (48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    return processor;
}

// Opens an editor, lets its timers run for a moment, and closes it.
void openPollAndClose (VemoProcessor& processor, int pollMs)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // An ASSERT leaves just this helper; the calling test goes on with its next round.
    ASSERT_NE (editor, nullptr);
    TestAudio::pumpMessages (pollMs);
}
} // namespace

TEST (EditorLifecycle, OpeningAndClosingWhileRenderingNeitherAllocatesNorWaitsOnTheAudioThread)
{
    auto processor = preparedProcessor();
    const auto scenario = RenderScenarios::all().front();
    juce::MidiBuffer firstBlock;
    // Done before the audio thread starts, so the setting up does not overlap with rendering and
    // is not counted by the audit.
    scenario.setUp (*processor, firstBlock);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    AudioThreadAudit::Counts counts;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Reserves room up front, so that adding the scenario's events inside the audited loop
        // need not allocate.
        midi.ensureSize (4096);
        // Eight blocks run before the audit starts, which keeps one-time work in the first blocks
        // out of the counts.
        for (int settle = 0; settle < 8; ++settle)
            processor->processBlock (buffer, midi);
        AudioThreadAudit::Scope audit;
        while (running)
        {
            midi.clear();
            // Sends the scenario's events again every 40 blocks, starting with the first audited
            // one; 40 * 256 frames are about 0.21 s of audio at 48 kHz.
            if (blocks % 40 == 0)
                midi.addEvents (firstBlock, 0, -1, 0);
            processor->processBlock (buffer, midi);
            ++blocks;
        }
        // Copied out while the scope is still alive. The plain variable needs no lock, because the
        // test reads it after join.
        counts = audit.counts();
    });

    for (int round = 0; round < 100; ++round)
        openPollAndClose (*processor, 5);
    openPollAndClose (*processor, 200); // one editor that polls for a while
    running = false;
    audio.join();

    // Zero counts would mean nothing if the audited loop had rendered no block.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockWaits, 0);
}

TEST (EditorLifecycle, EightInstancesOpenAndCloseTheirEditorsTogether)
{
    std::vector<std::unique_ptr<VemoProcessor>> processors;
    for (int i = 0; i < 8; ++i)
        processors.push_back (preparedProcessor());

    for (int round = 0; round < 10; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
        // All eight editors exist before messages are pumped, so their timers run side by side on
        // the one message thread.
        for (auto& processor : processors)
            editors.emplace_back (processor->createEditor());
        TestAudio::pumpMessages (50);
        // Closes the editors while their processors are still alive, as an editor refers to its
        // processor.
        editors.clear();
    }
    for (auto& processor : processors)
        EXPECT_GT (processor->uiScale, 0.0);
}

TEST (EditorLifecycle, AnOpenEditorPollsWhileAnotherThreadRestoresStatesAndSamples)
{
    auto processor = preparedProcessor();
    const auto folder = TestSamples::freshFolder ("EditorLifecyclePolls");
    std::vector<juce::MemoryBlock> states;
    // The two states differ in sample name, name length and locked parameters, so each switch
    // between them changes the texts the editor reads.
    for (const char* name : { "first.wav", "second-with-a-longer-name.wav" })
    {
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (TestSamples::write (file, 1, 48000.0, 4800, TestSamples::sine (440.0, 48000.0)));
        // A separate processor builds each state and goes at the end of the round; the serialised
        // block is what remains.
        auto source = preparedProcessor();
        source->loadSampleIntoSlot (file.getFullPathName(), 0);
        source->loadSampleIntoSlot (file.getFullPathName(), 1);
        source->setLockedParametersText (juce::String (name) == "first.wav" ? "Noise Grain" : "Master Gain|Reverb Wet");
        states.emplace_back();
        source->getStateInformation (states.back());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };
    // A host restoring states on its own thread while the editor's poll reads them.
    std::thread host ([&] {
        while (running)
        {
            // Alternates by the count: restores 0, 1, 2 take the first, second and first state
            // again.
            const auto& state = states[(size_t) (restores % 2)];
            processor->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
        }
    });
    // The editor's timers run on this thread during the second of pumping, while the other thread
    // keeps restoring.
    TestAudio::pumpMessages (1000);
    running = false;
    host.join();
    // At least three restores, so both states were applied and the first one came back after the
    // second.
    EXPECT_GT (restores.load(), 2);
    editor.reset();
}

TEST (EditorLifecycle, OpensAndClosesWhileAnotherThreadRestoresAndSavesStates)
{
    auto processor = preparedProcessor();
    processor->showMissingSampleBox = [] (int, const juce::String&, const juce::String&) {};
    const auto folder = TestSamples::freshFolder ("EditorLifecycleStates");

    // Each state names a preset of its own and a sample that has gone, so a restore
    // replaces the preset path and looks for the sample in the custom folder.
    juce::StringArray presetPaths;
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 4; ++i)
    {
        presetPaths.add (folder.getChildFile ("Presets with a long name to be sure it is no short text " + juce::String (i) + ".qxp")
                             .getFullPathName());
        juce::XmlElement state (VemoProcessor::stateTag());
        state.setAttribute ("Preset", presetPaths[i]);
        state.setAttribute ("WaveFile", folder.getChildFile ("gone/Hat " + juce::String (i) + ".wav").getFullPathName());
        states.emplace_back();
        juce::AudioProcessor::copyXmlToBinary (state, states.back());
    }

    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };
    juce::StringArray savedPresets;
    // A host restoring and saving the session on its own thread.
    std::thread host ([&] {
        while (running)
        {
            const auto& state = states[(size_t) (restores % (int) states.size())];
            processor->setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            if (auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
                savedPresets.addIfNotAlreadyThere (element->getStringAttribute ("Preset"));
            ++restores;
        }
    });

    // Meanwhile the user opens and closes the editor, which shows the preset's name, and
    // picks another sample folder, as the editor's "Set Sample Folder" does; and the host
    // saves the session from its message thread too.
    for (int round = 0; round < 60; ++round)
    {
        processor->customSampleFolder = folder.getChildFile ("Samples " + juce::String (round % 3)).getFullPathName();
        openPollAndClose (*processor, 5);
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
    }
    running = false;
    host.join();

    EXPECT_GT (restores.load(), 2);
    for (const auto& saved : savedPresets)
        EXPECT_TRUE (presetPaths.contains (saved)) << saved;
}
