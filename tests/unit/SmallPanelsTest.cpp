// The rounded panels, the divider, the drop overlay and the marker: what each paints
// where, and how each treats the mouse.
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "SyntheticMouse.h"
#include "vornik/PanelMarkers.h"
#include "vornik/RoundedBox.h"

namespace
{
// Each colour is opaque and has just one non-zero channel, so even a pixel where two parts blend
// still shows which part weighs more.
const juce::Colour green (0xff00ff00), red (0xffff0000), blue (0xff0000ff);

// Channels count 0 red, 1 green, 2 blue. The chosen one must be strictly the largest, so a tie
// fails: (128, 128, 0) is dominated by neither red nor green. An alpha of 40 or less fails too, so
// a faint trace does not pass for a painted edge.
bool dominated (juce::Colour c, int channel)
{
    const int rgb[] = { c.getRed(), c.getGreen(), c.getBlue() };
    for (int other = 0; other < 3; ++other)
        if (other != channel && rgb[other] >= rgb[channel])
            return false;
    return c.getAlpha() > 40;
}

// A template because the two panel types share the style fields but are separate components.
// Border is red, lower edge blue and fill green, which is what the channel numbers in the pixel
// checks rely on.
template <typename Panel>
juce::Image paintPanel (int w, int h)
{
    Panel panel;
    panel.borderColour = red;
    panel.lowerEdgeColour = blue;
    panel.fillColour = green;
    panel.setSize (w, h);
    return ImageProbe::snapshot (panel);
}
} // namespace

TEST (RoundedPanels, DefaultsAreTheKitsDarkPanel)
{
    vornik::RoundedBox box;
    vornik::VornikTopBox top;
    // The casts give both list entries the same pointer type; without them the braces would hold
    // two unrelated types and the loop would not compile.
    for (const vornik::RoundedPanelStyle* style : { static_cast<vornik::RoundedPanelStyle*> (&box),
                                                    static_cast<vornik::RoundedPanelStyle*> (&top) })
    {
        EXPECT_EQ (style->cornerRadius, 3);
        EXPECT_EQ (style->fillColour.getARGB(), 0xff1f2020u);
        EXPECT_EQ (style->borderColour.getARGB(), 0xff000000u);
        EXPECT_EQ (style->lowerEdgeColour.getARGB(), 0xff1f2122u);
    }
    // Only the panel behind many controls is buffered.
    EXPECT_NE (box.getCachedComponentImage(), nullptr);
    EXPECT_EQ (top.getCachedComponentImage(), nullptr);
}

TEST (RoundedPanels, FillBorderAndLowerEdgeGoWhereTheyBelong)
{
    // 100 by 40: fill (1, 1, 98, 37); lower edge outlines (1, 1, 98, 38); border (1, 1, 98, 37).
    const auto box = paintPanel<vornik::RoundedBox> (100, 40);
    const auto top = paintPanel<vornik::VornikTopBox> (100, 40);
    for (const auto* image : { &box, &top })
    {
        EXPECT_EQ (ImageProbe::at (*image, 50, 20).getARGB(), green.getARGB());
        // Edges are judged by their strongest channel rather than by exact colour, because an
        // antialiased outline may share its pixel with the fill or the background.
        EXPECT_TRUE (dominated (ImageProbe::at (*image, 50, 1), 0));  // border on the top edge
        EXPECT_TRUE (dominated (ImageProbe::at (*image, 1, 20), 0));  // and the left edge
        EXPECT_TRUE (dominated (ImageProbe::at (*image, 98, 20), 0)); // and the right edge
        EXPECT_TRUE (dominated (ImageProbe::at (*image, 50, 38), 0)); // the border's bottom edge at 38
        EXPECT_TRUE (dominated (ImageProbe::at (*image, 50, 39), 2)); // the lower edge shows just under it
        // Row 36 lies just above the bottom outlines and must still be pure fill, so an outline
        // drawn too high or too thick fails here.
        EXPECT_EQ (ImageProbe::at (*image, 50, 36).getARGB(), green.getARGB());
        // The rounded corners leave the outer corner pixels empty.
        EXPECT_EQ (ImageProbe::at (*image, 0, 0).getAlpha(), 0);
        EXPECT_EQ (ImageProbe::at (*image, 99, 39).getAlpha(), 0);
    }
}

TEST (RoundedPanels, SetColoursTakesBorderLowerEdgeAndFillInThatOrder)
{
    vornik::RoundedBox box;
    // Three different greys, so that any two arguments swapped inside setColours would fail at
    // least two of the checks below.
    box.setColours (juce::Colour (0xff2f2f2f), juce::Colour (0xff111111), juce::Colour (0xff454545));
    EXPECT_EQ (box.borderColour.getARGB(), 0xff2f2f2fu);
    EXPECT_EQ (box.lowerEdgeColour.getARGB(), 0xff111111u);
    EXPECT_EQ (box.fillColour.getARGB(), 0xff454545u);
    box.setSize (60, 30);
    EXPECT_EQ (ImageProbe::at (ImageProbe::snapshot (box), 30, 15).getARGB(), 0xff454545u);
}

// getComponentAt walks the children from front to back and asks each whether it accepts the point,
// which is how JUCE finds the target of a click.
TEST (RoundedPanels, ClicksReachTheControlsBeneathAndBeside)
{
    juce::Component window;
    window.setSize (300, 200);
    // getComponentAt returns null for a component that is not visible, so the window needs this
    // although it is never put on the desktop.
    window.setVisible (true);
    juce::TextButton beneath ("beneath"), beside ("beside");
    vornik::RoundedBox panel;
    vornik::VornikTopBox topBar;
    window.addAndMakeVisible (beneath);
    window.addAndMakeVisible (beside);
    window.addAndMakeVisible (panel);
    window.addAndMakeVisible (topBar);
    beneath.setBounds (20, 20, 60, 30);
    beside.setBounds (150, 20, 60, 30);
    panel.setBounds (0, 0, 140, 100);
    topBar.setBounds (140, 0, 160, 100);
    // The panels are in front of both buttons.
    EXPECT_EQ (window.getComponentAt (30, 30), &beneath);
    EXPECT_EQ (window.getComponentAt (160, 30), &beside);
    // This point is inside the panel (0 to 140 across, 0 to 100 down) but outside both buttons.
    // The window itself must answer, which shows that the panel does not take the click.
    EXPECT_EQ (window.getComponentAt (100, 80), &window);
}

TEST (VerticalSeparator, IsADarkLineWithALightOneBeside)
{
    VerticalSeparator separator;
    EXPECT_NE (separator.getCachedComponentImage(), nullptr);
    separator.setSize (4, 50);
    const auto image = ImageProbe::snapshot (separator);
    const auto first = ImageProbe::at (image, 0, 25);
    const auto second = ImageProbe::at (image, 1, 25);
    EXPECT_GT (first.getAlpha(), 100);
    EXPECT_GT (second.getAlpha(), 60);
    // The second column holds only the light line's colour; the first mixes in the dark one.
    EXPECT_TRUE (ImageProbe::near (second.withAlpha ((juce::uint8) 255), juce::Colour (0xff72695e), 3));
    // Brightness ignores alpha, so this compares the colours themselves: the first column must be
    // the darker one.
    EXPECT_LT (first.getBrightness(), second.getBrightness());
    // Columns 2 and 3 of the four stay empty, so the two lines do not spread when the component is
    // wider than they are.
    EXPECT_EQ (ImageProbe::countInk (image, { 2, 0, 2, 50 }), 0);
}

// The band is 50 high and starts at (h - 50) / 2 in whole numbers: 101 gives 51 / 2 = 25. A height
// of 20 gives -15, so the band then sticks out equally above and below instead of shrinking.
TEST (DragDropRect, TextBandIsCentredOnTheHeight)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> band;
    };
    for (const auto c : { Case { 300, 101, { 0, 25, 300, 50 } }, Case { 400, 300, { 0, 125, 400, 50 } },
                          Case { 200, 20, { 0, -15, 200, 50 } } })
        EXPECT_EQ (DragDropRect::textBand (c.w, c.h), c.band) << c.w << "x" << c.h;
}

TEST (DragDropRect, PaintsItsTextInsideADashedFrame)
{
    DragDropRect overlay;
    overlay.setSize (600, 200);
    const auto image = ImageProbe::snapshot (overlay);

    // The text, light grey, within its band (75 to 125) and away from the frame.
    const auto text = ImageProbe::boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 128; });
    // Cropping 12 pixels from each side (600 - 24 = 576, 200 - 24 = 176) cuts off the dashed
    // frame, so the ink that is left is the text.
    const auto inner = image.getClippedImage ({ 12, 12, 576, 176 });
    // The bounds are relative to the crop; adding 12 turns them back into overlay coordinates.
    const auto glyphs = ImageProbe::inkBounds (inner, 128) + juce::Point<int> (12, 12);
    EXPECT_GE (glyphs.getY(), 75);
    EXPECT_LE (glyphs.getBottom(), 125);
    EXPECT_GT (glyphs.getWidth(), 250);
    EXPECT_NEAR (glyphs.getCentreX(), 300, 4);
    EXPECT_FALSE (text.isEmpty());

    // The frame is dashed, 5 on and 5 off, inset by 8 on every side.
    for (const auto& line : { juce::Rectangle<int> (8, 7, 584, 2), juce::Rectangle<int> (8, 191, 584, 2),
                              juce::Rectangle<int> (7, 8, 2, 184), juce::Rectangle<int> (591, 8, 2, 184) })
    {
        // A strip is two pixels thick, one on either side of the line's coordinate. The long ones
        // hold 584 * 2 = 1168 pixels, of which equal dashes and gaps ink about half, so the limits
        // of 350 and 817 reject both a solid line and a missing one.
        const auto inked = ImageProbe::countInk (image, line, 20);
        const auto length = juce::jmax (line.getWidth(), line.getHeight());
        EXPECT_GT (inked, length * 2 * 3 / 10) << line.toString();
        EXPECT_LT (inked, length * 2 * 7 / 10) << line.toString();
    }
    EXPECT_EQ (ImageProbe::countInk (image, { 0, 0, 600, 6 }), 0);
}

TEST (DragDropRect, APressHidesIt)
{
    DragDropRect overlay;
    overlay.setSize (200, 100);
    // JUCE components start out hidden, so without this the final check would pass even if the
    // press did nothing.
    overlay.setVisible (true);
    overlay.mouseDown (SyntheticMouse::event (overlay, { 50.0f, 50.0f }, SyntheticMouse::left()));
    EXPECT_FALSE (overlay.isVisible());
}

TEST (Indicator, FillsItsWholeArea)
{
    Indicator marker;
    marker.setSize (1, 252);
    const auto image = ImageProbe::snapshot (marker);
    // 1 by 252 makes 252 pixels, and all of them must pass the high alpha threshold, so neither a
    // gap nor a translucent fill gets through.
    EXPECT_EQ (ImageProbe::countInk (image, {}, 254), 252);
    EXPECT_EQ (ImageProbe::at (image, 0, 100).getARGB(), 0xffcbced4u);
}
