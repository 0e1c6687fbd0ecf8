/*
 * Drives a settings window against a real processor by typing note texts and clicking its buttons,
 * then checks the window, the processor and the settings file on disk. What the window sends is
 * first collected in a log and reaches the processor only when a test calls deliverToProcessor().
 * Values set directly on the processor show in the window only after another showFor(), so tests
 * that do this reopen it first.
 */
#include <gtest/gtest.h>

#include "editor/SettingsWindow.h"
#include "TestAudio.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

class SettingsWindowTest : public ::testing::Test
{
protected:
    SettingsWindowTest() : processor (std::make_unique<VemoProcessor>())
    {
        // The panel position checked in the last test is derived from this 700 by 600 size.
        window.setBounds (0, 0, 700, 600);
        window.addActionListener (&log);
        window.showFor (*processor);
        settle();
    }
    // Members are destroyed in reverse order, so the log goes before the window and has to be
    // unregistered while both still exist.
    ~SettingsWindowTest() override { window.removeActionListener (&log); }

    static void settle() { TestAudio::pumpMessages (15); }

    void type (SettingsWindow::Field field, const juce::String& text)
    {
        // Passing true makes JUCE post a text change message, so the window reacts only once
        // settle() has run the message loop.
        window.getNoteEditor (field)->setText (text, true);
        settle();
    }

    void click (juce::Button* button)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        settle();
    }

    // Delivers what the window sent, as the main window's listener does.
    void deliverToProcessor()
    {
        // Action messages arrive asynchronously, so the loop must run before the log is read.
        settle();
        for (const auto& m : log.messages)
            window.applyTo (*processor, m);
        // Emptying the log keeps a second delivery in the same test from applying old messages
        // again.
        log.messages.clear();
    }

    int storedSetting (const char* key)
    {
        // Parses the file anew on each call, so the result is what was really written. A missing
        // attribute gives -1000 and an unreadable file -2000, neither of which can pass for a note
        // or a switch.
        auto xml = juce::parseXML (juce::File (processor->settingsStore.getProductSettingsFile()));
        return xml != nullptr ? xml->getIntAttribute (key, -1000) : -2000;
    }

    std::unique_ptr<VemoProcessor> processor;
    SettingsWindow window;
    MessageLog log;
};
} // namespace

TEST (SettingsNoteNames, AllHundredTwentyEightNotes)
{
    const auto& names = SettingsWindow::noteNames();
    ASSERT_EQ (names.size(), 128);
    EXPECT_EQ (names[0], juce::String ("C-2"));
    EXPECT_EQ (names[48], juce::String ("C2"));
    EXPECT_EQ (names[60], juce::String ("C3"));
    EXPECT_EQ (names[61], juce::String ("C#3"));
    EXPECT_EQ (names[70], juce::String ("Bb3"));
    EXPECT_EQ (names[72], juce::String ("C4"));
    EXPECT_EQ (names[127], juce::String ("G8"));
    // indexOf() returns the first match, so this also fails if two notes share a name. The number
    // is (octave + 2) * 12 plus the semitone: G8 is 10 * 12 + 7 = 127.
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (names.indexOf (SettingsWindow::normaliseNoteText (names[n])), n) << names[n];
}

TEST_F (SettingsWindowTest, EveryNoteNameTypedGivesItsNumberAndOpeningShowsIt)
{
    for (int n = 0; n < 128; ++n)
    {
        type (SettingsWindow::splitField, SettingsWindow::noteNames()[n].toLowerCase());
        EXPECT_EQ (window.getNote (SettingsWindow::splitField), n) << n;
        EXPECT_EQ (window.getNoteEditor (SettingsWindow::splitField)->getText(), SettingsWindow::noteNames()[n]);
    }

    processor->setNoteShort (37);
    processor->setNoteLong (100);
    window.showFor (*processor);
    settle();
    EXPECT_EQ (window.getNoteEditor (SettingsWindow::shortField)->getText(), juce::String ("C#1"));
    EXPECT_EQ (window.getNoteEditor (SettingsWindow::longField)->getText(), juce::String ("E6"));
}

TEST_F (SettingsWindowTest, TypedTextsAreCleanedUpAndRespelt)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        int note; // -1: not taken
    };
    // A respelling stays in the typed octave: Cb3 becomes B3 (71), not the B below C3 (59), and
    // B#3 becomes C3 (60), not C4. The fifth character of "eb-12" is dropped, while the four of
    // "C#35" are kept and rejected. G#8 is respelt, but would be note 128, one past the range.
    const Case cases[] = {
        { "c#3", "C#3", 61 },
        { "db3", "C#3", 61 },
        { "eb-1", "Eb-1", 15 },
        { "eb-12", "Eb-1", 15 },
        { "Cb3", "B3", 71 },
        { "B#3", "C3", 60 },
        { "gb8", "F#8", 126 },
        { "C#35", "C#35", -1 },
        { "H3", "H3", -1 },
        { "", "", -1 },
        { "G#8", "Ab8", -1 },
    };
    for (const auto& c : cases)
    {
        type (SettingsWindow::shortField, "D2"); // a known note before each case
        ASSERT_EQ (window.getNote (SettingsWindow::shortField), 50);
        type (SettingsWindow::shortField, c.typed);
        EXPECT_EQ (window.getNoteEditor (SettingsWindow::shortField)->getText(), juce::String (c.shown)) << c.typed;
        const bool taken = c.note >= 0;
        EXPECT_EQ (window.isRejected (SettingsWindow::shortField), ! taken) << c.typed;
        // A rejected text leaves the last accepted note in place, here D2: 4 * 12 + 2 = 50.
        EXPECT_EQ (window.getNote (SettingsWindow::shortField), taken ? c.note : 50) << c.typed;
        const auto shownColour = window.getNoteEditor (SettingsWindow::shortField)->findColour (juce::TextEditor::textColourId);
        EXPECT_EQ (shownColour == SettingsWindow::rejectedTextColour, ! taken) << c.typed;
    }
}

TEST_F (SettingsWindowTest, SaveWithATextThatNamesNoNoteKeepsThatFieldsNote)
{
    // 70 differs from the default 72, so keeping the note can be told apart from falling back to
    // the default.
    processor->setNoteLong (70);
    window.showFor (*processor);
    settle();
    type (SettingsWindow::longField, "H3");
    type (SettingsWindow::shortField, "d3");
    click (window.getSaveButton());
    // Has to come before deliverToProcessor(), which clears the log.
    ASSERT_EQ (log.messages, juce::StringArray ("SettingsUpdated"));
    deliverToProcessor();

    EXPECT_EQ (processor->noteLong.load(), 70) << "never -1";
    EXPECT_EQ (processor->noteShort.load(), 62);
    EXPECT_EQ (storedSetting ("NoteLong"), 70);
    EXPECT_EQ (storedSetting ("NoteShort"), 62);
    EXPECT_FALSE (window.isVisible());
}

TEST_F (SettingsWindowTest, DefaultThenSaveStoresTheDefaultsAndCloses)
{
    processor->setMono (false);
    processor->setVelocityCurve (2);
    window.showFor (*processor);
    settle();
    click (window.getDefaultButton());
    click (window.getSaveButton());
    deliverToProcessor();

    EXPECT_EQ (processor->noteShort.load(), 48);
    EXPECT_EQ (processor->noteLong.load(), 72);
    EXPECT_EQ (processor->noteSplit.load(), 60);
    EXPECT_FALSE (processor->tuned.load());
    EXPECT_TRUE (processor->mono.load());
    EXPECT_TRUE (processor->oneShot.load());
    EXPECT_TRUE (processor->velocitySensitive.load());
    EXPECT_EQ (processor->velocityCurve.load(), 0);
    EXPECT_FALSE (processor->useGlobalSettings.load());
    // The first entry names std::pair to fix the list's element type; the bare braces after it
    // convert to that type. Switches are stored as 0 or 1.
    for (auto [key, value] : { std::pair { "NoteShort", 48 }, { "NoteLong", 72 }, { "NoteSplit", 60 }, { "Tuned", 0 }, { "Mono", 1 }, { "OneShot", 1 }, { "Velocity", 1 }, { "Dynamic", 0 }, { "UseGlobalSettings", 0 } })
        EXPECT_EQ (storedSetting (key), value) << key;
    EXPECT_FALSE (window.isVisible());
}

TEST_F (SettingsWindowTest, DefaultThenCancelChangesNothing)
{
    // Both values differ from the defaults (48 and true), so a default that leaked through would
    // show.
    processor->setNoteShort (30);
    processor->setMono (false);
    window.showFor (*processor);
    settle();
    click (window.getDefaultButton());
    click (window.getCancelButton());
    deliverToProcessor();
    EXPECT_EQ (processor->noteShort.load(), 30);
    EXPECT_FALSE (processor->mono.load());
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (log.messages.isEmpty());
}

TEST_F (SettingsWindowTest, ApplyKeepsTheWindowOpenAndWritesTheFileEachTime)
{
    // Two different notes make the second pass fail if the file was written only once; the last
    // one, F2, is 4 * 12 + 5 = 53.
    for (const char* note : { "e2", "f2" })
    {
        type (SettingsWindow::splitField, note);
        click (window.getApplyButton());
        deliverToProcessor();
        EXPECT_TRUE (window.isVisible());
        EXPECT_EQ (storedSetting ("NoteSplit"), processor->noteSplit.load());
    }
    EXPECT_EQ (processor->noteSplit.load(), 53);
}

TEST_F (SettingsWindowTest, CurveTogglesFollowVelocityAndStayExclusive)
{
    // JUCE notifies a button's listeners inside setToggleState(), so no settle() is needed before
    // the checks.
    window.getVelocityToggle()->setToggleState (false, juce::sendNotification);
    for (auto* t : { window.getSoftToggle(), window.getLinearToggle(), window.getHardToggle() })
    {
        EXPECT_FALSE (t->isEnabled());
        EXPECT_EQ (t->findColour (juce::ToggleButton::textColourId), juce::Colour (0xff9a9a9a));
    }
    // Velocity must be on again before the click, because JUCE ignores a triggered click on a
    // disabled button.
    window.getVelocityToggle()->setToggleState (true, juce::sendNotification);
    click (window.getHardToggle());
    EXPECT_TRUE (window.getHardToggle()->getToggleState());
    EXPECT_FALSE (window.getLinearToggle()->getToggleState());
    EXPECT_FALSE (window.getSoftToggle()->getToggleState());
    // Soft is enabled but not selected, so the brighter colour follows the enabled state and not
    // the selection.
    EXPECT_EQ (window.getSoftToggle()->findColour (juce::ToggleButton::textColourId), juce::Colour (0xffc8c8c8));
}

TEST_F (SettingsWindowTest, OnlyAClickOnTheDimmedAreaCloses)
{
    const auto panel = window.getPanelBounds();
    // The panel is centred with halves rounded down: (700 - 271) / 2 gives 214 and (600 - 265) / 2
    // gives 167.
    EXPECT_EQ (panel, juce::Rectangle<int> (214, 167, 271, 265));
    auto* hitOnPanel = window.getComponentAt (panel.getX() + 140, panel.getY() + 215);
    EXPECT_NE (hitOnPanel, &window) << "the panel's background takes its own clicks";
    // No click is sent; the test asks which component lies under the point. Left of and above the
    // panel no child is hit, so the window itself is returned.
    EXPECT_EQ (window.getComponentAt (20, 20), &window);
}
