/*
 * Draws the kit's controls in fixed states as named scenes, each with a size, a backdrop and a
 * painter. scenes() gives the table; render() scales a context, fills the backdrop and calls the
 * painter, which works in unscaled units. Painters call the look-and-feel's draw methods directly
 * where a state such as hover is an argument, and paint whole components elsewhere. They share one
 * look-and-feel, which components drop after painting.
 */
#include "KitGallery.h"

#include "vornik/PanelMarkers.h"
#include "vornik/RoundedBox.h"
#include "vornik/VornikBox.h"
#include "vornik/VornikLookAndFeel.h"

namespace KitGallery
{
namespace
{
const juce::Colour darkBackdrop (0xff2a2b2d);
const juce::Colour lightBackdrop (0xffd2d2d2);

// Built on first use and kept until the program ends, so it outlives the local components that
// point at it.
vornik::VornikLookAndFeel& lookAndFeel()
{
    static vornik::VornikLookAndFeel lnf;
    return lnf;
}

// Paints a component (with its children) at the graphics context's origin.
void paintComponent (juce::Graphics& g, juce::Component& component)
{
    // Painting the whole component does not clip to it; a fill would cover the scene.
    g.reduceClipRegion (component.getLocalBounds());
    // The look is lent for this paint alone, but the reduced clip stays, so a caller that draws
    // more must save and restore the context's state.
    component.setLookAndFeel (&lookAndFeel());
    component.paintEntireComponent (g, true);
    component.setLookAndFeel (nullptr);
}

// The flags go to drawPopupMenuItem as they stand, so a row can show a state such as highlighted
// with no menu open and no mouse.
struct MenuRow
{
    const char* text;
    bool separator, active, highlighted, ticked, subMenu;
    const char* shortcut;
};

void paintMenu (juce::Graphics& g)
{
    auto& lnf = lookAndFeel();
    const MenuRow rows[] = {
        { "Load Sample...", false, true, false, false, false, "" },
        { "Lock", false, true, true, false, false, "" },
        { "Reverse", false, true, false, true, false, "Ctrl+R" },
        { "", true, true, false, false, false, "" },
        { "Randomize", false, false, true, false, false, "" },
        { "Disabled", false, false, false, false, false, "" },
        { "Links", false, true, false, false, true, "" },
    };
    const int width = 200, rowHeight = 24, headerHeight = 26;
    const int height = headerHeight + (int) std::size (rows) * rowHeight + 4;
    lnf.drawPopupMenuBackground (g, width, height);
    lnf.drawPopupMenuSectionHeader (g, { 2, 2, width - 4, headerHeight }, "Sample");
    // Rows start at 28, under the header. Six rows of 24 and a separator of 8 end at 180, inside
    // the scene's 184.
    int y = 2 + headerHeight;
    for (const auto& row : rows)
    {
        // setOrigin adds to the current origin, so without the restore at the end of each pass the
        // offsets would pile up.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (2, y);
        lnf.drawPopupMenuItem (g, { 0, 0, width - 4, row.separator ? 8 : rowHeight }, row.separator, row.active,
                               row.highlighted, row.ticked, row.subMenu, row.text, row.shortcut, nullptr, nullptr);
        y += row.separator ? 8 : rowHeight;
    }
}

void paintTextButtons (juce::Graphics& g)
{
    // highlighted and down are only arguments to the draw calls; enabled and edges are set on the
    // button itself, where the look-and-feel can read them.
    struct State
    {
        const char* text;
        bool highlighted, down, enabled;
        int edges;
    };
    const State states[] = { { "Save", false, false, true, 0 },
                             { "Over", true, false, true, 0 },
                             { "Down", true, true, true, 0 },
                             { "Off", false, false, false, 0 },
                             { "Left", false, false, true, juce::Button::ConnectedOnRight },
                             { "Right", false, false, true, juce::Button::ConnectedOnLeft } };
    int x = 4;
    for (const auto& s : states)
    {
        juce::TextButton button (s.text);
        button.setSize (s.edges == 0 ? 64 : 60, 28);
        button.setConnectedEdges (s.edges);
        button.setEnabled (s.enabled);
        button.setLookAndFeel (&lookAndFeel());
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, 6);
        auto& lnf = lookAndFeel();
        lnf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), s.highlighted, s.down);
        lnf.drawButtonText (g, button, s.highlighted, s.down);
        button.setLookAndFeel (nullptr);
        // A button joined on its right gets no gap: Left starts at 284 and is 60 wide, so Right
        // starts at 344 and their edges meet.
        x += button.getWidth() + (s.edges == juce::Button::ConnectedOnRight ? 0 : 6);
    }
}

void paintToggles (juce::Graphics& g)
{
    struct State
    {
        const char* text;
        bool on, enabled;
    };
    // Rows are 24 tall and 26 apart, at 4, 30, 56 and 82, so the last ends at 106 in a scene 110
    // high.
    int y = 4;
    for (const auto& s : { State { "Velocity", false, true }, State { "Mono", true, true },
                           State { "Tuned (off)", false, false }, State { "One shot (on)", true, false } })
    {
        juce::ToggleButton toggle (s.text);
        toggle.setToggleState (s.on, juce::dontSendNotification);
        toggle.setEnabled (s.enabled);
        toggle.setSize (160, 24);
        toggle.setLookAndFeel (&lookAndFeel());
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (4, y);
        lookAndFeel().drawToggleButton (g, toggle, false, false);
        toggle.setLookAndFeel (nullptr);
        y += 26;
    }
}

void paintTooltip (juce::Graphics& g)
{
    const juce::String tip ("Drag to change, double-click to reset");
    auto& lnf = lookAndFeel();
    // Only the width and height are used; the tip is drawn at 6, 6 whatever position this returns.
    const auto bounds = lnf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 1000, 1000 });
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (6, 6);
    lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
}

void paintResizers (juce::Graphics& g)
{
    for (const auto over : { false, true })
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (over ? 40 : 4, 4);
        lookAndFeel().drawCornerResizer (g, 28, 28, over, false);
    }
}

void paintComboBoxes (juce::Graphics& g)
{
    vornik::VornikBox plain, withArrows;
    for (auto* box : { &plain, &withArrows })
    {
        box->setLookAndFeel (&lookAndFeel());
        box->setSize (180, 26);
        box->addItem ("Closed Hat 03", 1);
        box->addItem ("Open Hat 11", 2);
        box->setSelectedId (1, juce::dontSendNotification);
        box->setJustificationType (juce::Justification::centred);
    }
    withArrows.enableArrows();
    for (auto* chevron : { withArrows.getLeftChevron(), withArrows.getRightChevron() })
    {
        // Visibility and alpha are set by hand to show two states in one still: the right chevron
        // at flashAlpha, the left at restingAlpha.
        chevron->setVisible (true);
        chevron->setAlpha (chevron == withArrows.getRightChevron() ? vornik::VornikBox::flashAlpha()
                                                                   : vornik::VornikBox::restingAlpha());
    }
    int y = 4;
    for (auto* box : { &plain, &withArrows })
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (4, y);
        g.reduceClipRegion (box->getLocalBounds());
        box->paintEntireComponent (g, true);
        box->setLookAndFeel (nullptr);
        y += 32;
    }
}

void paintPanels (juce::Graphics& g)
{
    vornik::RoundedBox box;
    box.setSize (120, 60);
    vornik::RoundedBox recoloured;
    recoloured.setColours (juce::Colour (0xff2f2f2f), juce::Colour (0xff111111), juce::Colour (0xff3a3b3c));
    recoloured.setSize (120, 60);
    vornik::VornikTopBox top;
    top.setSize (120, 40);
    VerticalSeparator separator;
    separator.setSize (2, 60);
    Indicator indicator;
    indicator.setSize (1, 60);

    // The pointers refer to the locals above, so they hold only within this function. The first
    // box ends at x 124 and the next starts at 130.
    const std::pair<juce::Component*, juce::Point<int>> placed[] = {
        { &box, { 4, 4 } },
        { &recoloured, { 130, 4 } },
        { &top, { 256, 4 } },
        { &separator, { 384, 4 } },
        { &indicator, { 392, 4 } },
    };
    for (const auto& [component, at] : placed)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (at);
        paintComponent (g, *component);
    }
}

void paintDropOverlay (juce::Graphics& g)
{
    DragDropRect overlay;
    // The same size as the drop_overlay scene, so the overlay spans all of it. No state is saved,
    // since nothing is drawn afterwards.
    overlay.setSize (520, 101);
    paintComponent (g, overlay);
}
} // namespace

const std::vector<Scene>& scenes()
{
    // Built once, so the returned reference stays valid. Painting outside an entry's size is cut
    // off, so change a size together with its painter's positions.
    static const std::vector<Scene> all {
        { "menu", 200, 26 + 6 * 24 + 8 + 6, darkBackdrop, paintMenu },
        { "text_buttons", 400, 40, darkBackdrop, paintTextButtons },
        // The kit's toggles are dark on light, as in its menus and panels of that tone.
        { "toggle_buttons", 170, 110, lightBackdrop, paintToggles },
        { "tooltip", 320, 40, darkBackdrop, paintTooltip },
        { "corner_resizer", 72, 36, darkBackdrop, paintResizers },
        { "combo_boxes", 190, 66, darkBackdrop, paintComboBoxes },
        { "panels", 400, 68, darkBackdrop, paintPanels },
        { "drop_overlay", 520, 101, darkBackdrop, paintDropOverlay },
    };
    return all;
}

juce::Image render (const Scene& scene, float scale)
{
    // Rounded to whole pixels: the 200 by 184 menu scene at scale 1.5 becomes 300 by 276.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (scene.width * scale), juce::roundToInt (scene.height * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (scene.backdrop);
    scene.paint (g);
    return image;
}
} // namespace KitGallery
