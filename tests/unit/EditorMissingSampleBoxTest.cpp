// The "Sample not found" box, seen as the user sees it: where it opens (over the
// editor, or above the host's windows when no editor is open) and that the boxes of
// several missing files, or of one file restored again and again, come one at a time.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ShownBoxes.h"
#include "TestAudio.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
class EditorMissingSampleBox : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        processor = std::make_unique<VemoProcessor>();
        processor->prepareToPlay (44100.0, 512);
        settle();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        settle();
    }

    // The editor as a host opens it: made active through the processor and shown.
    juce::AudioProcessorEditor& openEditor()
    {
        editor.reset (processor->createEditorIfNeeded());
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        settle();
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    // A host restoring a session whose samples are gone, each slot with a file of its
    // own (linked, both slots would miss the first file, and each asks for it).
    void restoreMissing (const juce::String& slot0, const juce::String& slot1 = {})
    {
        juce::XmlElement state (VemoProcessor::stateTag());
        state.setAttribute ("WaveFile", slot0);
        state.setAttribute ("WaveFile2", slot1);
        state.setAttribute ("SampleSelected", 0);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (state, blob);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
    }

    static void settle() { TestAudio::pumpMessages (EditorDriver::onePollMs * 2); }

    std::vector<juce::AlertWindow*> shownBoxes() const { return ShownBoxes::find (editor.get()); }
    static juce::String textOf (juce::AlertWindow& box) { return ShownBoxes::textOf (box); }
    static void clickButton (juce::AlertWindow& box, const juce::String& text)
    {
        ShownBoxes::clickButton (box, text, EditorDriver::onePollMs * 2);
    }

    std::unique_ptr<VemoProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorMissingSampleBox, OpensInsideTheOpenEditorCentredAndNamingTheFile)
{
    auto& view = openEditor();
    restoreMissing ("/nowhere/Moved Hat.wav");
    settle();

    const auto boxes = shownBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    auto& box = *boxes.front();
    EXPECT_EQ (box.getParentComponent(), &view);
    EXPECT_FALSE (box.isOnDesktop());
    EXPECT_TRUE (view.getLocalBounds().contains (box.getBounds())) << box.getBounds().toString();
    EXPECT_LE (box.getBounds().getCentre().getDistanceFrom (view.getLocalBounds().getCentre()), 2);
    EXPECT_EQ (box.getName(), juce::String ("Sample not found"));
    EXPECT_TRUE (textOf (box).contains ("The sample \"Moved Hat.wav\" doesn't exists.\n\nOriginal path: /nowhere/Moved Hat.wav\n\n"
                                        "Do you want to locate it?"))
        << textOf (box);

    clickButton (box, "Cancel");
    EXPECT_TRUE (shownBoxes().empty());
}

TEST_F (EditorMissingSampleBox, WithoutAnEditorOpensAsAWindowKeptAboveTheHost)
{
    restoreMissing ("/nowhere/Moved Hat.wav");
    settle();

    const auto boxes = shownBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_TRUE (boxes.front()->isOnDesktop());
    EXPECT_TRUE (boxes.front()->isAlwaysOnTop());
    clickButton (*boxes.front(), "Cancel");
    EXPECT_TRUE (shownBoxes().empty());
}

TEST_F (EditorMissingSampleBox, BoxesOfTwoMissingSlotsComeOneAtATime)
{
    for (const bool withEditor : { true, false })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");
        if (withEditor)
            openEditor();
        restoreMissing ("/nowhere/Short Hat.wav", "/nowhere/Long Hat.wav");
        settle();

        for (const auto* name : { "\"Short Hat.wav\"", "\"Long Hat.wav\"" })
        {
            const auto boxes = shownBoxes();
            ASSERT_EQ (boxes.size(), 1u) << name;
            EXPECT_TRUE (textOf (*boxes.front()).contains (name)) << textOf (*boxes.front());
            clickButton (*boxes.front(), "Cancel");
        }
        EXPECT_TRUE (shownBoxes().empty());
        closeEditor();
    }
}

TEST_F (EditorMissingSampleBox, RestoringTheSameSessionAgainAsksOnce)
{
    openEditor();
    for (int restore = 0; restore < 4; ++restore)
    {
        restoreMissing ("/nowhere/Moved Hat.wav");
        settle();
    }
    const auto boxes = shownBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    clickButton (*boxes.front(), "Cancel");
    EXPECT_TRUE (shownBoxes().empty());

    // Answered, the question comes back with the next restore that still misses the file.
    restoreMissing ("/nowhere/Moved Hat.wav");
    settle();
    ASSERT_EQ (shownBoxes().size(), 1u);
    clickButton (*shownBoxes().front(), "Cancel");
}

TEST_F (EditorMissingSampleBox, ClosingTheEditorWithTheBoxOpenAsksAgainAboveTheHost)
{
    openEditor();
    restoreMissing ("/nowhere/Moved Hat.wav");
    settle();
    ASSERT_EQ (shownBoxes().size(), 1u);

    closeEditor();
    settle();
    const auto boxes = shownBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_TRUE (boxes.front()->isOnDesktop());
    EXPECT_TRUE (boxes.front()->isAlwaysOnTop());
    EXPECT_TRUE (textOf (*boxes.front()).contains ("\"Moved Hat.wav\""));
    clickButton (*boxes.front(), "Cancel");
    EXPECT_TRUE (shownBoxes().empty());
}

TEST_F (EditorMissingSampleBox, RestoresOnTheHostsOwnThreadAskOnce)
{
    openEditor();
    std::atomic<bool> restoring { true };
    std::thread host ([this, &restoring] {
        for (int restore = 0; restore < 20; ++restore)
            restoreMissing ("/nowhere/Moved Hat.wav");
        restoring = false;
    });
    // The boxes open on the message thread while the host goes on restoring.
    while (restoring)
        TestAudio::pumpMessages (10);
    host.join();
    settle();

    ASSERT_EQ (shownBoxes().size(), 1u);
    clickButton (*shownBoxes().front(), "Cancel");
    EXPECT_TRUE (shownBoxes().empty());
}
