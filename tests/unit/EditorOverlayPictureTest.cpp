// How the preset menu and the Settings and About overlays look: each painted at scale
// 1 and 2 and compared with the committed reference pictures.
#include <gtest/gtest.h>

#include "editor/AboutWindow.h"
#include "editor/ComboboxSubmenu.h"
#include "editor/OptionsMenu.h"
#include "PictureTest.h"
#include "ProductStage.h"
#include "editor/SettingsWindow.h"
#include "TestAudio.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Each test builds its scene once and then paints it for every scale, so the pictures of a scene
// differ in resolution only. The two menus go through paintMenu, which calls the look-and-feel
// directly and needs no window. The two overlays are laid over a Backdrop as child components, and
// the backdrop is what gets painted. The scene's name and the scale together pick the reference
// picture.
constexpr float scales[] = { 1.0f, 2.0f };

// The limit of 1.5 lies between the two scales and avoids comparing floats for equality: 2.0 gives
// "about_window@2x" and 1.0 gives "about_window@1x". A third scale would share a name with one of
// these.
juce::String scaledName (const juce::String& name, float scale) { return name + (scale > 1.5f ? "@2x" : "@1x"); }

// The main window's place behind an overlay: the editor's dark background with a
// lighter block, so the dimming and the panel edges show.
struct Backdrop : ProductStage
{
    Backdrop()
        : ProductStage ([] (juce::Graphics& g) {
              g.fillAll (juce::Colour (0xff2a2c2f));
              g.setColour (juce::Colour (0xff6a6d70));
              g.fillRect (0, 0, 700, 46);
              g.fillRect (180, 120, 340, 60);
          })
    {
    }
};

// A menu's rows as the product's look-and-feel paints them, one below the other, so
// a menu can be looked at without opening a window on the desktop.
juce::Image paintMenu (const juce::PopupMenu& menu, int width, float scale)
{
    auto& lnf = productLookAndFeel();
    const int rowHeight = 24, separatorHeight = 8;
    // The 4 is a margin of 2 above the first row, where y starts below, and 2 under the last.
    // Three rows and a separator give 4 + 72 + 8 = 84.
    int height = 4;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        height += it.getItem().isSeparator ? separatorHeight : rowHeight;

    // The image is sized in physical pixels while all drawing stays in unscaled units: a width of
    // 202 at scale 2 makes 404 pixels. It starts out transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    lnf.drawPopupMenuBackground (g, width, height);
    int y = 2;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const int h = item.isSeparator ? separatorHeight : rowHeight;
        // Restores the origin after each row. setOrigin is relative to the current origin and y is
        // already a running total, so without this the offsets would add up.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (2, y);
        lnf.drawPopupMenuItem (g, { 0, 0, width - 4, h }, item.isSeparator, item.isEnabled, false, item.isTicked,
                               item.subMenu != nullptr, item.text, item.shortcutKeyDescription, item.image.get(), nullptr);
        y += h;
    }
    return image;
}
} // namespace

TEST (EditorOverlayPictures, PresetMenu)
{
    // This only picks an unused name; the folder comes into being with the createDirectory calls
    // below.
    const auto root = juce::File::createTempFile ("picture-presets");
    for (auto name : { "Kits/x 2.qxp", "Kits/x 10.qxp", "Closed Hat.qxp", "Open Hat v1.2.qxp" })
    {
        root.getChildFile (name).getParentDirectory().createDirectory();
        root.getChildFile (name).replaceWithText ("preset");
    }
    vornik::ComboboxSubmenu box ([root] { return root.getFullPathName(); });
    box.setCurrentPreset (root.getChildFile ("Closed Hat.qxp").getFullPathName(), false, true);

    for (float scale : scales)
        EXPECT_MATCHES_REFERENCE (paintMenu (box.getPresetMenu(), 202, scale), scaledName ("preset_menu", scale), vemo::test::PictureTolerance::text (scale));
    root.deleteRecursively();
}

TEST (EditorOverlayPictures, OptionsMenu)
{
    OptionsMenu::Ticks ticks;
    ticks.effectsLocked = true;
    ticks.notificationsOn = true;
    juce::PopupMenu menu;
    // The callbacks can stay empty because no item is triggered here; the menu is only walked and
    // painted.
    OptionsMenu::build (menu, ticks, {});
    for (float scale : scales)
        EXPECT_MATCHES_REFERENCE (paintMenu (menu, 190, scale), scaledName ("options_menu", scale), vemo::test::PictureTolerance::text (scale));
}

TEST (EditorOverlayPictures, SettingsWindow)
{
    auto processor = std::make_unique<VemoProcessor>();
    processor->setNoteShort (49);
    processor->setVelocity (true);
    processor->setVelocityCurve (1);
    Backdrop backdrop;
    SettingsWindow settings;
    // Added without being made visible, unlike the About window below: appearing is left to
    // showFor.
    backdrop.addChildComponent (settings);
    settings.setBounds (backdrop.getLocalBounds());
    settings.showFor (*processor);
    settings.getNoteEditor (SettingsWindow::longField)->setText ("H3", true); // a text that is not taken
    // Lets messages posted by the calls above arrive before the picture is taken.
    TestAudio::pumpMessages (30);

    for (float scale : scales)
        EXPECT_MATCHES_REFERENCE (vemo::test::paintComponent (backdrop, scale), scaledName ("settings_window", scale), vemo::test::PictureTolerance::text (scale));
}

TEST (EditorOverlayPictures, AboutWindow)
{
    Backdrop backdrop;
    AboutWindow about;
    backdrop.addAndMakeVisible (about);
    about.setBounds (backdrop.getLocalBounds());

    for (float scale : scales)
        EXPECT_MATCHES_REFERENCE (vemo::test::paintComponent (backdrop, scale), scaledName ("about_window", scale), vemo::test::PictureTolerance::text (scale));
}
