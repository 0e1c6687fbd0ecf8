/*
 * Builds a TopBar in a window, wired to a real processor's bypass parameter and a temporary preset
 * folder, then checks its layout, clicks and painted look. The wired callbacks do no work of their
 * own: they add a word to a shared list, which a test clears, fills by clicking and compares. The
 * bypass button is the exception, as it acts on the parameter and is handed back through the
 * button list. The links menu is built without a bar, so its test uses no fixture.
 */
#include <gtest/gtest.h>

#include "PictureTest.h"
#include "ProductStage.h"
#include "SyntheticMouse.h"
#include "editor/TopBar.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
struct Window : ProductStage
{
    Window() : ProductStage ([] (juce::Graphics& g) { g.fillAll (juce::Colour (0xffd8d5d0)); }) {}
};

class TopBarTest : public ::testing::Test
{
protected:
    // createTempFile picks an unused path and creates nothing, so the folder has to be made before
    // the preset can be written into it.
    TopBarTest() : processor (std::make_unique<VemoProcessor>()), presets (juce::File::createTempFile ("bar-presets"))
    {
        presets.createDirectory();
        presets.getChildFile ("Closed Hat.qxp").replaceWithText ("preset");
        bar = std::make_unique<TopBar> ([this] { return presets.getFullPathName(); });

        TopBar::Wiring wiring;
        wiring.bypassParameter = processor->getParameterByIndex (ParameterIndex::bypass);
        wiring.currentPresetPath = presets.getChildFile ("Closed Hat.qxp").getFullPathName();
        wiring.sharedLookAndFeel = &productLookAndFeel();
        auto note = [this] (const char* what) { return [this, what] { calls.add (what); }; };
        wiring.showLinksMenu = note ("links");
        wiring.previousPreset = note ("previous");
        wiring.nextPreset = note ("next");
        wiring.savePreset = note ("save");
        wiring.deletePreset = note ("delete");
        wiring.randomize = note ("randomize");
        wiring.showNotifications = note ("notifications");
        wiring.showOptions = note ("options");
        bar->build (window, wiring, buttonList);
    }
    ~TopBarTest() override
    {
        // The bar goes before the folder its callback names is deleted. It also goes before the
        // window and the processor it was wired to.
        bar.reset();
        presets.deleteRecursively();
    }

    std::unique_ptr<VemoProcessor> processor;
    juce::File presets;
    Window window;
    juce::Array<vornik::VornikButton*> buttonList;
    std::unique_ptr<TopBar> bar;
    juce::StringArray calls;
};
} // namespace

TEST_F (TopBarTest, EveryComponentHasItsPlace)
{
    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // Bounds are x, y, width, height in the window. The preset row is tight: the box ends at 212 +
    // 202 = 414 and save starts at 415, delete at 447 and randomize at 479, whose right edge 510
    // leaves one pixel inside the frame's 511.
    const Case cases[] = {
        { &bar->nameLabel, { 40, 0, 160, 40 } },
        { &bar->logoButton, { 0, 0, 195, 46 } },
        { &bar->presetTopBox, { 189, 5, 322, 29 } },
        { &bar->prevPresetButton, { 191, 6, 21, 12 } },
        { &bar->nextPresetButton, { 191, 20, 21, 12 } },
        { &bar->presetBox, { 212, 6, 202, 25 } },
        { &bar->savePresetButton, { 415, 6, 31, 25 } },
        { &bar->deletePresetButton, { 447, 6, 31, 25 } },
        { &bar->randomizerButton, { 479, 6, 31, 25 } },
        { &bar->toolsTopBox, { 594, 5, 92, 29 } },
        { &bar->notificationsButton, { 599, 9, 20, 20 } },
        { &bar->optionsButton, { 629, 9, 20, 20 } },
        { &bar->bypassButton, { 659, 9, 20, 20 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getTitle() << " " << c.component->getName();
        // The two frames are siblings of the buttons placed within them, not their parents, so
        // moving a frame does not carry its buttons along.
        EXPECT_EQ (c.component->getParentComponent(), &window);
        EXPECT_TRUE (c.component->isVisible());
    }
    // The notifications button covers x 599 to 619 from y 9, so the anchor lies one pixel inside
    // its right edge and three below its top.
    EXPECT_EQ (bar->notificationAnchor(), juce::Point<int> (618, 12));
    EXPECT_EQ (bar->nameLabel.getText(), juce::String ("VEMO"));
    EXPECT_EQ (bar->presetBox.getShownText(), juce::String ("Closed Hat"));
}

TEST_F (TopBarTest, EachButtonRunsItsAction)
{
    const std::pair<vornik::VornikButton*, const char*> cases[] = {
        { &bar->logoButton, "links" },
        { &bar->prevPresetButton, "previous" },
        { &bar->nextPresetButton, "next" },
        { &bar->savePresetButton, "save" },
        { &bar->deletePresetButton, "delete" },
        { &bar->randomizerButton, "randomize" },
        { &bar->notificationsButton, "notifications" },
        { &bar->optionsButton, "options" },
    };
    for (const auto& [button, expected] : cases)
    {
        calls.clear();
        SyntheticMouse::click (*button, SyntheticMouse::left());
        // The action may run after click() returns, so wait for it. A timeout needs no check here,
        // as the empty list then fails the comparison.
        SyntheticMouse::waitUntil ([&] { return ! calls.isEmpty(); }, 1000);
        EXPECT_EQ (calls, juce::StringArray (expected)) << button->getTitle();
    }
}

TEST_F (TopBarTest, BypassIsAlwaysLockedAndOffersNoLock)
{
    ASSERT_EQ (buttonList.size(), 1);
    EXPECT_EQ (buttonList[0], &bar->bypassButton);
    EXPECT_TRUE (bar->bypassButton.isLocked());
    EXPECT_FALSE (bar->bypassButton.isLockable());
    EXPECT_FALSE (bar->bypassButton.getLockIcon().isVisible());
    // Unlocking is refused, while the click further down shows that the lock does not stop the
    // user from switching.
    bar->bypassButton.setLocked (false);
    EXPECT_TRUE (bar->bypassButton.isLocked()) << "Unlock All leaves it locked";
    EXPECT_EQ (bar->bypassButton.getTitle(), juce::String ("Bypass"));

    EXPECT_EQ (bar->bypassButton.getParameter(), processor->getParameterByIndex (ParameterIndex::bypass));
    SyntheticMouse::click (bar->bypassButton, SyntheticMouse::left());
    EXPECT_TRUE (bar->bypassButton.getToggleState()) << "it still switches";
}

TEST (LinksMenu, SiteThenOneItemPerServiceEachOpeningItsAddress)
{
    juce::StringArray opened;
    juce::PopupMenu menu;
    TopBar::buildLinksMenu (menu, [&] (const juce::String& address) { opened.add (address); });

    juce::StringArray texts;
    int icons = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? "-" : item.text);
        icons += item.image != nullptr;
        // Runs the item as if it were chosen; the address lands in the list instead of a browser.
        if (item.action != nullptr)
            item.action();
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "www.quendrafix.example|-|Join our Discord server|Follow us on Instagram|"
                                           "Follow us on Twitter|Follow us on Facebook|Watch us on Youtube");
    EXPECT_EQ (icons, 6);
    ASSERT_EQ (opened.size(), 6);
    EXPECT_EQ (opened[0], TopBar::makerWebAddress());
    for (const auto& address : opened)
        EXPECT_TRUE (address.startsWith ("https://")) << address;
}

TEST_F (TopBarTest, Pictures)
{
    for (float scale : { 1.0f, 2.0f })
    {
        // The picture is already in scaled pixels, so the 700 x 46 strip becomes 1400 x 92 at
        // scale 2.
        auto image = vemo::test::paintComponent (window, scale)
                         .getClippedImage (juce::Rectangle<int> (0, 0, 700, 46) * (int) scale);
        EXPECT_MATCHES_REFERENCE (image, scale > 1.5f ? "top_bar@2x" : "top_bar@1x", vemo::test::PictureTolerance::text (scale));
    }
}
