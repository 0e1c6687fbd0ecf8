/*
 * Drives a WindowChrome through its menu, buttons and action messages, then checks what reached
 * the processor, the settings files and the window. The fixture stands in for the main window: it
 * hands the chrome its knob and button lists and a set of callbacks, most of which write a line
 * into the shared log calls, while panelsLocked is state that both sides read and change. Effects
 * that arrive later through the message loop are awaited with waitUntil before they are checked.
 * The last test builds the real editor instead and reads what FakeOpener recorded.
 */
#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "KitFixtures.h"
#include "ProductStage.h"
#include "SyntheticMouse.h"
#include "engine/processor/VemoProcessor.h"
#include "editor/WindowChrome.h"

namespace P = ParameterIndex;

namespace
{
// The main window's part in the chrome: its knobs, its action listening, its editor.
struct FakeWindow : ProductStage, juce::ActionListener
{
    FakeWindow() : ProductStage ([] (juce::Graphics& g) { g.fillAll (juce::Colours::grey); }) {}
    void actionListenerCallback (const juce::String& message) override
    {
        // The window exists before the chrome is built and outlives it, so a message arriving
        // outside the chrome's lifetime is dropped here.
        if (chrome != nullptr)
            chrome->handleAction (message);
    }
    // Not owned. The fixture sets it once the chrome exists and clears it before the chrome is
    // destroyed.
    WindowChrome* chrome = nullptr;
};

juce::String readFileAttribute (const juce::String& path, const char* key)
{
    // parseXML gives null for a missing or unparsable file. The "(no file)" that comes back then
    // reads as 0.0 through getDoubleValue, so it matches none of the scales tested below.
    auto xml = juce::parseXML (juce::File (path));
    return xml != nullptr ? xml->getStringAttribute (key) : juce::String ("(no file)");
}

class WindowChromeTest : public ::testing::Test
{
protected:
    WindowChromeTest() : processor (std::make_unique<VemoProcessor>())
    {
        // The one knob the chrome gets to know. It is tied to a real processor parameter, so
        // locking the knob can be checked against that parameter's name and value.
        grain.attachParameter (processor->getParameterByIndex (P::noiseGrain), KitFixtures::numberedFilmstrip (8, 4), 4, 0, 0);
        knobList.add (&grain);

        // The chrome works on the fixture's own objects: after buildTopBar the bypass button is
        // found in this buttonList. These members must therefore outlive the chrome.
        WindowChrome::Host host { window, *processor, store, chooser, knobList, buttonList };
        host.lookAndFeel = &productLookAndFeel();
        host.shownSampleMode = [] { return 0; };
        host.panelsLocked = [this] { return panelsLocked; };
        host.setPanelsLocked = [this] (bool on) { panelsLocked = on; };
        // Each callback logs a word and its argument, as in "sync 0" for a call with writeBack
        // false. Tests compare these texts, so changing the wording here means changing the
        // expectations too.
        host.syncEffectOrder = [this] (bool writeBack) { calls.add (juce::String ("sync ") + (writeBack ? "1" : "0")); };
        host.afterPresetLoad = [this] { calls.add ("refresh"); };
        host.resizeEditor = [this] (double s) { calls.add ("resize " + juce::String (s)); };
        host.revealFolder = [this] (const juce::File& f) { calls.add ("reveal " + f.getFullPathName()); };
        host.openAddress = [this] (const juce::String& a) { calls.add ("open " + a); };
        chrome = std::make_unique<WindowChrome> (std::move (host));
        // Set before the top bar and overlays are built, so a message sent while they are being
        // built already finds the chrome.
        window.chrome = chrome.get();
        chrome->buildTopBar();
        chrome->addOverlays();
    }
    ~WindowChromeTest() override
    {
        // Cleared first, so that anything the chrome sends while it is being destroyed meets the
        // null check rather than a half-destroyed object.
        window.chrome = nullptr;
        chrome.reset();
    }

    // Chooses a menu item without opening a popup: it builds the menu afresh, walks it with its
    // submenus, finds the item by its shown text and runs its action. False means that no item has
    // both this text and an action.
    bool chooseOption (FixedTexts::OptionsText item)
    {
        chrome->buildOptionsMenu();
        for (juce::PopupMenu::MenuItemIterator it (chrome->optionsMenu, true); it.next();)
            if (it.getItem().text == FixedTexts::optionsMenuText (item) && it.getItem().action != nullptr)
            {
                it.getItem().action();
                // Leaving at once means the iterator is not used again after the action, whatever
                // the action did to the menu.
                return true;
            }
        return false;
    }

    std::unique_ptr<VemoProcessor> processor;
    FakeWindow window;
    SettingsStore store;
    std::unique_ptr<juce::FileChooser> chooser;
    vornik::VornikKnob grain;
    juce::Array<vornik::VornikKnob*> knobList;
    juce::Array<vornik::VornikButton*> buttonList;
    bool panelsLocked = false;
    // The log of host callbacks in the order they came. Tests that compare the whole list clear it
    // first.
    juce::StringArray calls;
    std::unique_ptr<WindowChrome> chrome;
};
} // namespace

TEST_F (WindowChromeTest, OverlaysWaitHiddenOverTheWholeWindowAndTheBadgeSitsByItsButton)
{
    // The casts give the braced list one element type, which the loop needs because the three
    // overlays are of different classes.
    for (juce::Component* overlay : { (juce::Component*) &chrome->aboutWindow, (juce::Component*) &chrome->settingsWindow,
                                      (juce::Component*) &chrome->notificationWindow })
    {
        EXPECT_EQ (overlay->getParentComponent(), &window);
        EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
        EXPECT_FALSE (overlay->isVisible());
    }
    EXPECT_EQ (chrome->notificationBadge.getBounds(), juce::Rectangle<int> (611, 6, 11, 16));
    // An empty list fails here as well, since getFirst then gives null.
    EXPECT_EQ (buttonList.getFirst(), &chrome->topBar.bypassButton);
}

TEST_F (WindowChromeTest, LockMessagesRebuildTheProcessorsList)
{
    grain.setLocked (true);
    window.actionListenerCallback ("LockParameterUpdate");
    // The text holds the locked names joined by "|". Bypass is listed although this test never
    // locks it, and it stays after everything is unlocked.
    EXPECT_EQ (processor->lockedParametersText, juce::String ("Noise Grain|Bypass"));
    window.actionListenerCallback ("unLockParameterAll");
    EXPECT_EQ (processor->lockedParametersText, juce::String ("Bypass"));
    // Unlocking all must reach the knob itself, not just the processor's text.
    EXPECT_FALSE (grain.isLocked());
}

TEST_F (WindowChromeTest, RandomizerSparesLockedControlsAndMovesThePanels)
{
    grain.setLocked (true);
    // Both parameters start from the same marker value. The locked one must still hold it exactly
    // afterwards, and the other, which has no knob in knobList, must have left it.
    processor->getParameterByIndex (P::noiseGrain)->setValue (0.123f);
    processor->getParameterByIndex (P::reverbWet)->setValue (0.123f);
    SyntheticMouse::click (chrome->topBar.randomizerButton, SyntheticMouse::left());
    // The result is not checked here; a timeout shows up as the missing "sync 0" below.
    SyntheticMouse::waitUntil ([this] { return calls.contains ("sync 0"); }, 1000);
    EXPECT_EQ (processor->getParameterValue (P::noiseGrain), 0.123f);
    EXPECT_NE (processor->getParameterValue (P::reverbWet), 0.123f);
    EXPECT_TRUE (calls.contains ("sync 0"));

    calls.clear();
    // The chrome asks for this through the panelsLocked callback, so setting the member is enough.
    // Calling randomizeParameters directly leaves nothing to wait for.
    panelsLocked = true;
    chrome->randomizeParameters();
    EXPECT_FALSE (calls.contains ("sync 0")) << "locked panels keep their order";
}

TEST_F (WindowChromeTest, SizesResizeTheEditorAndStoreTheScale)
{
    // Standard comes last, so a passing run leaves 1.0 as the stored scale.
    const std::pair<FixedTexts::OptionsText, double> sizes[] = { { FixedTexts::OptionsText::sizeBig, 1.25 },
                                                                 { FixedTexts::OptionsText::sizeSmall, 0.75 },
                                                                 { FixedTexts::OptionsText::sizeStandard, 1.0 } };
    for (const auto& [item, scale] : sizes)
    {
        calls.clear();
        ASSERT_TRUE (chooseOption (item));
        // Comparing the whole list shows that the editor was resized once and no other callback
        // ran. Both sides format the number through juce::String, so its exact spelling does not
        // matter.
        EXPECT_EQ (calls, juce::StringArray ("resize " + juce::String (scale)));
        EXPECT_DOUBLE_EQ (processor->uiScale, scale);
        EXPECT_DOUBLE_EQ (readFileAttribute (processor->settingsStore.getProductSettingsFile(), "WindowSize").getDoubleValue(), scale);
    }
}

TEST_F (WindowChromeTest, CopyThenPasteRestoresAChangedSound)
{
    processor->getParameterByIndex (P::masterGain)->setValue (0.3f);
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::copyPreset));
    // A paste that did nothing would leave 0.8 and fail the check for 0.3.
    processor->getParameterByIndex (P::masterGain)->setValue (0.8f);
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::pastePreset));
    EXPECT_NEAR (processor->getParameterValue (P::masterGain), 0.3f, 1.0e-4f);
}

TEST_F (WindowChromeTest, SwitchesAndPagesOfTheOptionsMenu)
{
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::lockEffects));
    EXPECT_TRUE (panelsLocked);
    EXPECT_TRUE (processor->moduleLock.load());

    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::autoPlay));
    EXPECT_TRUE (processor->autoPlayEnabled.load());

    // The starting value is read rather than assumed, so only the change is tested. The file must
    // then hold "1" or "0" for the new state.
    const bool leftHanded = processor->leftHandedMouse;
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::leftHandedMouse));
    EXPECT_NE (processor->leftHandedMouse, leftHanded);
    EXPECT_EQ (readFileAttribute (store.getMakerSettingsFile(), "QX-LHMouse"), juce::String (processor->leftHandedMouse ? "1" : "0"));

    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::accelerateGui));
    EXPECT_TRUE (processor->accelerateGui);
    EXPECT_EQ (readFileAttribute (store.getMakerSettingsFile(), "QX-AccelerateGUI"), juce::String ("1"));
    // The same item chosen a second time must switch the flag off again.
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::accelerateGui));
    EXPECT_FALSE (processor->accelerateGui);

    calls.clear();
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::visitWebsite));
    EXPECT_EQ (calls, juce::StringArray ("open " + FixedTexts::storedWebAddress()));

    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::settings));
    EXPECT_TRUE (chrome->settingsWindow.isVisible());
    ASSERT_TRUE (chooseOption (FixedTexts::OptionsText::about));
    // Unlike the settings page, which must be visible as soon as its action returns, the about
    // page gets up to a second to appear.
    EXPECT_TRUE (SyntheticMouse::waitUntil ([this] { return chrome->aboutWindow.isVisible(); }, 1000));
}

TEST_F (WindowChromeTest, ChosenPresetLoadsAndTheWindowRefreshes)
{
    const juce::File folder (processor->settingsStore.getPresetsFolder());
    const auto preset = folder.getChildFile ("Chrome test.qxp");
    processor->getParameterByIndex (P::masterGain)->setValue (0.2f);
    // savePresetFile answers with an error text, so empty means success. The file keeps 0.2 while
    // the live value moves on to 0.9, and only a real load brings 0.2 back.
    ASSERT_TRUE (processor->savePresetFile (preset.getFullPathName()).isEmpty());
    processor->getParameterByIndex (P::masterGain)->setValue (0.9f);

    chrome->topBar.presetBox.buildPresetMenu (false);
    // Item ids count from one: the path at index 0 has id 1. A path that is not in the list gives
    // -1 + 1 = 0, which the next check rejects.
    const int id = chrome->topBar.presetBox.getPresetPaths().indexOf (preset.getFullPathName()) + 1;
    ASSERT_GT (id, 0);
    chrome->topBar.presetBox.selectPresetById (id);
    EXPECT_TRUE (SyntheticMouse::waitUntil ([this] { return calls.contains ("refresh"); }, 1000));
    EXPECT_NEAR (processor->getParameterValue (P::masterGain), 0.2f, 1.0e-4f);

    calls.clear();
    // This id stands for a command rather than a preset, so the folder is revealed and no
    // "refresh" is logged.
    chrome->topBar.presetBox.selectPresetById (vornik::ComboboxSubmenu::openFolderItemId);
    EXPECT_EQ (calls, juce::StringArray ("reveal " + folder.getFullPathName()));
    preset.deleteFile();
}

TEST_F (WindowChromeTest, SettingsSaveReachesTheProcessorThroughTheWindow)
{
    chrome->showSettingsWindow();
    chrome->settingsWindow.getNoteEditor (SettingsWindow::splitField)->setText ("d3", true);
    // Lets messages posted by the text change be delivered before the save button is clicked.
    SyntheticMouse::runMessageLoop (20);
    chrome->settingsWindow.getSaveButton()->triggerClick();
    // With middle C (60) written as c3, d3 lies two semitones higher, at 62. The click is posted
    // rather than run on the spot, hence the wait.
    EXPECT_TRUE (SyntheticMouse::waitUntil ([this] { return processor->noteSplit.load() == 62; }, 1000));
    EXPECT_FALSE (chrome->settingsWindow.isVisible());
}

//==============================================================================
// The chrome inside the real editor window: what the options and the preset box open
// reaches the system's opener as one argument each, and sizes resize the editor.
#include "FakeOpener.h"
#include "editor/VemoEditor.h"
#include "editor/VemoPluginWindow.h"

TEST (EditorChrome, OpenActionsReachTheOpenerAndSizesResizeTheEditor)
{
    auto processor = std::make_unique<VemoProcessor>();
    // Declared after the processor it refers to, so it is destroyed first.
    auto editor = std::make_unique<VemoEditor> (*processor);
    auto& chrome = editor->getWindow()->getChrome();

    {
        // Each block has its own opener, so the recorded text holds the request made in that block
        // alone.
        FakeOpener opener;
        chrome.buildOptionsMenu();
        for (juce::PopupMenu::MenuItemIterator it (chrome.optionsMenu, true); it.next();)
            if (it.getItem().text == FixedTexts::optionsMenuText (FixedTexts::OptionsText::visitWebsite))
                it.getItem().action();
        EXPECT_EQ (opener.recorded(), FixedTexts::storedWebAddress() + "\n");
    }
    {
        FakeOpener opener;
        chrome.topBar.presetBox.selectPresetById (vornik::ComboboxSubmenu::openFolderItemId);
        EXPECT_EQ (opener.recorded(), processor->settingsStore.getPresetsFolder() + "\n");
    }

    // A position away from the origin shows that resizing keeps the top left corner. The size is
    // 700 by 600 times the scale: 1.25 gives 875 by 750, and 0.75 gives 525 by 450.
    editor->setTopLeftPosition (30, 40);
    chrome.setWindowScale (1.25);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 875, 750));
    chrome.setWindowScale (0.75);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 525, 450));
    chrome.setWindowScale (1.0);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 700, 600));
}
