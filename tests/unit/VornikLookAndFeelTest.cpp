// The look-and-feel: its colour table, fonts, menu, button, tooltip and resizer
// geometry, measured on the pictures it paints where the rule is about pixels.
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "engine/processor/VemoProcessor.h"
#include "vornik/VornikLookAndFeel.h"

using vornik::VornikLookAndFeel;

namespace
{
// One row pairs a JUCE colour id with the ARGB value that findColour must return for it. The top
// byte is alpha, so 0xf2d2d2d2 is a nearly opaque light grey and 0x00000000 is fully transparent.
struct ColourRow
{
    int id;
    juce::uint32 argb;
};

// The expected colours are written out as literals, not read from the class under test, so an
// accidental change of a colour there fails here. The row count is asserted in
// SetsEveryColourOfItsTable, so adding or removing a row means changing that number as well.
const ColourRow colourTable[] = {
    { juce::PopupMenu::backgroundColourId, 0x00000000 },
    { juce::PopupMenu::textColourId, 0xff202020 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
    { juce::PopupMenu::highlightedTextColourId, 0xff151515 },
    { juce::PopupMenu::headerTextColourId, 0xff202020 },
    { juce::Label::textColourId, 0xff202020 },
    { juce::Label::textWhenEditingColourId, 0xff202020 },
    { juce::ComboBox::textColourId, 0xffd2d2d2 },
    { juce::ComboBox::arrowColourId, 0xffd2d2d2 },
    { juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
    { juce::BubbleComponent::outlineColourId, 0x73969696 },
    { juce::TooltipWindow::backgroundColourId, 0xffd2d2d2 },
    { juce::TooltipWindow::textColourId, 0xff202020 },
    { juce::TextButton::buttonColourId, 0x80d2d2d2 },
    { juce::TextButton::buttonOnColourId, 0xff3b3b3b },
    { juce::TextButton::textColourOffId, 0xff000000 },
    { juce::TextButton::textColourOnId, 0xff202020 },
    { juce::ToggleButton::textColourId, 0xff202020 },
    { juce::ToggleButton::tickColourId, 0xff202020 },
    { juce::TextEditor::backgroundColourId, 0x00000000 },
    { juce::TextEditor::textColourId, 0xff202020 },
    { juce::TextEditor::outlineColourId, 0x00000000 },
    { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
    { juce::TextEditor::highlightColourId, 0xffa1a1a1 },
    { juce::TextEditor::highlightedTextColourId, 0xff181818 },
    { juce::CaretComponent::caretColourId, 0xff535353 },
    { juce::ListBox::backgroundColourId, 0x00000000 },
    { juce::ListBox::textColourId, 0xff202020 },
    { juce::Slider::thumbColourId, 0xff788593 },
    { juce::Slider::trackColourId, 0xff35495e },
    { juce::Slider::backgroundColourId, 0xff18191a },
};

// Compares the identity of the two typeface objects, not their names. Two faces loaded separately
// from the same data would share a name yet count as different here, which is what lets the tests
// detect a face that is built twice.
bool sameFace (const juce::Typeface::Ptr& a, const juce::Typeface::Ptr& b)
{
    return a.get() == b.get();
}

// The returned pointer owns nothing: the Ptr it comes from is a temporary. Use it for comparing
// while the font, or another owner, still holds the face, and don't store it beyond that.
juce::Typeface* faceOf (const juce::Font& font)
{
    return font.getTypefacePtr().get();
}
} // namespace

TEST (VornikLookAndFeel, SetsEveryColourOfItsTable)
{
    VornikLookAndFeel lnf;
    // Pins the number of rows, because the loop below would pass just as happily over a shortened
    // table. ASSERT ends the test at once if the count is off.
    ASSERT_EQ (std::size (colourTable), 31u);
    for (const auto& row : colourTable)
        EXPECT_EQ (lnf.findColour (row.id).getARGB(), row.argb) << "colour id 0x" << juce::String::toHexString (row.id);
}

TEST (VornikLookAndFeel, KeepsTheDarkSchemeForColoursOutsideItsTable)
{
    VornikLookAndFeel lnf;
    // A plain LookAndFeel_V4 with the dark scheme serves as the reference, so these expectations
    // follow the framework instead of repeating its values as literals.
    juce::LookAndFeel_V4 framework (juce::LookAndFeel_V4::getDarkColourScheme());
    // The three ids are absent from colourTable, so they show what is left of the base scheme. The
    // casts give the list one element type, since each id belongs to a different enum.
    for (const auto id : { (int) juce::TooltipWindow::outlineColourId, (int) juce::ScrollBar::thumbColourId,
                           (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (lnf.findColour (id), framework.findColour (id)) << id;
}

TEST (VornikLookAndFeel, FixedMembersAndSizes)
{
    VornikLookAndFeel lnf;
    // These members are read straight from the object, so the test also fixes the defaults that
    // the menu tests rely on. For example, the highlight expected as 0xffc6c6c6 further down goes
    // with a darkening of 0.06.
    EXPECT_FLOAT_EQ (lnf.menuHighlightDarkening, 0.06f);
    EXPECT_FLOAT_EQ (lnf.menuFillAlpha, 1.0f);
    EXPECT_FLOAT_EQ (lnf.menuTickOffsetY, 0.0f);
    // The flag is set, but the framework has no native alert windows on Linux.
#if JUCE_LINUX
    EXPECT_FALSE (lnf.isUsingNativeAlertWindows());
#else
    EXPECT_TRUE (lnf.isUsingNativeAlertWindows());
#endif
    EXPECT_EQ (lnf.getDefaultMenuBarHeight(), 24);
    EXPECT_EQ (lnf.getPopupMenuBorderSize(), 2);
}

// The thickness is the smaller of the two sides, whatever the orientation: 300 x 8 gives 2 * 8 =
// 16 and 10 x 200 gives 2 * 10 = 20. A bar with no thickness yields 0, not some minimum.
TEST (VornikLookAndFeel, ScrollbarThumbIsTwiceTheBarsThickness)
{
    struct Case
    {
        int w, h, expected;
    };
    VornikLookAndFeel lnf;
    for (const auto c : { Case { 10, 200, 20 }, Case { 300, 8, 16 }, Case { 0, 50, 0 }, Case { 12, 12, 24 } })
    {
        // The constructor argument says whether the bar is vertical. The square 12 x 12 case
        // therefore becomes a horizontal bar, and both sides give the same answer of 24.
        juce::ScrollBar bar (c.w < c.h);
        bar.setSize (c.w, c.h);
        EXPECT_EQ (lnf.getMinimumScrollbarThumbSize (bar), c.expected) << c.w << "x" << c.h;
    }
}

TEST (VornikLookAndFeel, EmbeddedFacesAreOpenSansRegularAndBold)
{
    const auto regular = VornikLookAndFeel::getRegularTypeface();
    const auto bold = VornikLookAndFeel::getBoldTypeface();
    // Both pointers are asserted rather than expected, because the lines below dereference them.
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    // Each platform's font engine names an in-memory face its own way: FreeType gives
    // family and style, Windows folds the style into the name.
    EXPECT_TRUE (regular->getName().startsWith ("Open Sans")) << regular->getName();
    EXPECT_TRUE (bold->getName().startsWith ("Open Sans")) << bold->getName();
#if JUCE_LINUX
    // Style names are compared on Linux alone, where the font engine reports them separately.
    // Elsewhere the width comparison below is what tells the two faces apart.
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getStyle(), "Bold");
#endif
    const juce::String sample ("Closed Hi-hat");
    // The bold face must set the sample more than 3 % wider than the regular one at the same
    // height. Loading the same font data for both faces would give equal widths and fail here.
    EXPECT_GT (juce::Font (bold).withHeight (16.0f).getStringWidthFloat (sample),
               juce::Font (regular).withHeight (16.0f).getStringWidthFloat (sample) * 1.03f);
    // Built once per process: every call and every instance share the same face.
    EXPECT_TRUE (sameFace (regular, VornikLookAndFeel::getRegularTypeface()));
    EXPECT_TRUE (sameFace (bold, VornikLookAndFeel::getBoldTypeface()));
}

// The style flags must equal Font::bold, not merely contain it. Bold combined with italic or with
// underlined falls back to the regular face, so a test of the bold bit alone in getTypefaceForFont
// would break two of these cases.
TEST (VornikLookAndFeel, TypefaceIsBoldOnlyForExactlyBoldFonts)
{
    struct Case
    {
        int flags;
        bool bold;
    };
    VornikLookAndFeel lnf;
    for (const auto c : { Case { juce::Font::plain, false }, Case { juce::Font::bold, true },
                          Case { juce::Font::italic, false }, Case { juce::Font::bold | juce::Font::italic, false },
                          Case { juce::Font::bold | juce::Font::underlined, false },
                          Case { juce::Font::underlined, false } })
    {
        const auto face = lnf.getTypefaceForFont (juce::Font (15.0f, c.flags));
        EXPECT_TRUE (sameFace (face, c.bold ? VornikLookAndFeel::getBoldTypeface()
                                            : VornikLookAndFeel::getRegularTypeface()))
            << "style flags " << c.flags;
    }
}

// Each font is checked for height, kerning and the source of its face. The slider popup differs
// from the others: it asks for the framework's default sans-serif by name instead of using an
// embedded face.
TEST (VornikLookAndFeel, WidgetFontsHaveTheirSizesAndFaces)
{
    VornikLookAndFeel lnf;
    juce::ComboBox box;
    juce::Slider slider;
    const auto regular = VornikLookAndFeel::getRegularTypeface().get();
    struct Case
    {
        const char* what;
        juce::Font font;
        float height, kerning;
        bool embedded;
    };
    for (const auto& c : { Case { "popup menu", lnf.getPopupMenuFont(), 16.0f, 0.01f, true },
                           Case { "combo box", lnf.getComboBoxFont (box), 14.0f, 0.01f, true },
                           Case { "slider popup", lnf.getSliderPopupFont (slider), 14.0f, 0.01f, false } })
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.what;
        // An embedded face is recognised by its object. The slider popup's font is compared by
        // typeface name, since it is requested by name and there is no shared object to compare it
        // with.
        if (c.embedded)
            EXPECT_EQ (faceOf (c.font), regular) << c.what;
        else
            EXPECT_EQ (c.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << c.what;
    }

    // A text button's font does not follow the button's height.
    for (const auto height : { 10, 24, 60 })
    {
        // Heights of 10, 24 and 60 must all give 16, so text that is too tall for a low button has
        // to be handled where the text is laid out, not by this font.
        juce::TextButton button;
        const auto font = lnf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
        EXPECT_EQ (faceOf (font), regular);
    }
}

// The component name of a label acts as a switch. "pluginName" selects a fixed title font,
// "ignoreFont" returns the label's own font untouched, and another name keeps the label's size but
// swaps in an embedded face. Renaming a label in the interface can therefore change its font.
TEST (VornikLookAndFeel, LabelFontFollowsTheLabelsName)
{
    VornikLookAndFeel lnf;
    const auto regular = VornikLookAndFeel::getRegularTypeface().get();
    const auto bold = VornikLookAndFeel::getBoldTypeface().get();

    juce::Label title ("pluginName");
    // A height of 12 is set on purpose: the result must be 27, which shows that the title style
    // overrides the label's own font.
    title.setFont (juce::Font (12.0f));
    const auto titleFont = lnf.getLabelFont (title);
    EXPECT_EQ (faceOf (titleFont), bold);
    EXPECT_FLOAT_EQ (titleFont.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (titleFont.getExtraKerningFactor(), 0.01f);

    juce::Label own ("ignoreFont");
    // A serif italic matches neither embedded face, so the equality below fails if getLabelFont
    // replaces any part of it.
    const juce::Font serif (juce::Font::getDefaultSerifFontName(), 19.0f, juce::Font::italic);
    own.setFont (serif);
    EXPECT_EQ (lnf.getLabelFont (own), serif);

    struct Case
    {
        int flags;
        float height;
        juce::Typeface* face;
    };
    for (const auto c : { Case { juce::Font::plain, 13.0f, regular }, Case { juce::Font::bold, 21.0f, bold },
                          Case { juce::Font::italic, 17.0f, regular } })
    {
        juce::Label plain ("anyOtherName");
        plain.setFont (juce::Font (c.height, c.flags));
        const auto font = lnf.getLabelFont (plain);
        EXPECT_EQ (faceOf (font), c.face) << c.flags;
        // Sizes are compared in points, not in JUCE's font height. The factor between the two
        // depends on the typeface's metrics, so after the face is swapped an equal point size may
        // need a different height.
        EXPECT_NEAR (font.getHeightInPoints(), plain.getFont().getHeightInPoints(), 1.0e-3f) << c.flags;
    }
}

TEST (VornikLookAndFeel, DefaultTypefaceTextPutsGlyphsOnTheImage)
{
    // The slider popup, the bubbles and the Settings window's title draw with the
    // framework's default face; the machine must have a real one for it.
    VornikLookAndFeel lnf;
    juce::Slider slider;
    // The three fonts are the framework's plain default, the slider popup's font and a larger
    // bold. Each must resolve to a face that has glyphs for the sample text.
    for (const auto& font : { juce::Font (14.0f), lnf.getSliderPopupFont (slider),
                              juce::Font (20.0f, juce::Font::bold) })
    {
        const auto image = ImageProbe::paint (120, 40, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Hi-hat 0.50", 0, 0, 120, 40, juce::Justification::centred);
        });
        const auto ink = ImageProbe::inkBounds (image, 60);
        EXPECT_GT (ImageProbe::countInk (image, {}, 60), 40) << font.getTypefaceName();
        EXPECT_GT (ink.getWidth(), 40) << font.getTypefaceName();
        // The ink must be at least half the font's height, rounded down: 7 pixels for a height of
        // 14 and 10 for 20. This catches a face that draws only small marks where tall letters and
        // digits belong.
        EXPECT_GE (ink.getHeight(), (int) (font.getHeight() * 0.5f)) << font.getTypefaceName();
    }
}

TEST (VornikLookAndFeel, EmbeddedFacesDrawLegibleText)
{
    for (const auto& face : { VornikLookAndFeel::getRegularTypeface(), VornikLookAndFeel::getBoldTypeface() })
    {
        const auto image = ImageProbe::paint (120, 40, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (face).withHeight (16.0f));
            g.drawText ("Open Sans", 0, 0, 120, 40, juce::Justification::centred);
        });
        // More than 50 pixels of width shows that the whole phrase was drawn and not just one or
        // two glyphs. The style name in the message tells which of the two faces failed.
        EXPECT_GT (ImageProbe::inkBounds (image, 60).getWidth(), 50) << face->getStyle();
    }
}

//==============================================================================
TEST (VornikLookAndFeelMenu, BackgroundLeavesTheCornersTransparent)
{
    VornikLookAndFeel lnf;
    const auto image = ImageProbe::paint (120, 60, [&] (juce::Graphics& g) { lnf.drawPopupMenuBackground (g, 120, 60); });
    // The body is rounded (radius 2) and nothing is painted behind it, so the corner
    // pixels stay partly transparent while the edges between them are opaque.
    for (const auto corner : { juce::Point<int> (0, 0), { 119, 0 }, { 0, 59 }, { 119, 59 } })
        EXPECT_LT (ImageProbe::at (image, corner.x, corner.y).getAlpha(), 200) << corner.toString();
    for (const auto edge : { juce::Point<int> (60, 0), { 0, 30 }, { 119, 30 }, { 60, 59 } })
        EXPECT_GE (ImageProbe::at (image, edge.x, edge.y).getAlpha(), 250) << edge.toString();
    // The body is opaque light grey although PopupMenu::backgroundColourId is transparent in
    // colourTable. The two are separate expectations, so don't make one follow the other.
    EXPECT_EQ (ImageProbe::at (image, 60, 30).getARGB(), 0xffd2d2d2u);
    // The outline is a translucent grey over the light body, so it reads darker.
    EXPECT_LT (ImageProbe::at (image, 60, 0).getBrightness(), ImageProbe::at (image, 60, 30).getBrightness());
}

// The layout is computed apart from the painting, so the geometry can be checked exactly without
// reading pixels. The painting tests below reuse it to find where to look.
TEST (VornikLookAndFeelMenu, ItemLayoutFollowsTheRowSize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> separator;
        juce::Rectangle<float> tickDot;
        juce::Rectangle<int> text;
    };
    // Separators sit at (h - 1) / 2 with halves rounded to the even number: height 24 gives 11.5,
    // so 12, and height 30 gives 14.5, so 14. In the 8 x 30 row the inner width is 6, which also
    // caps the icon column. Text then starts at 8 + 6 = 14, and its width of 6 - 6 - 9 is clamped
    // to 0.
    VornikLookAndFeel lnf;
    for (const auto& c : {
             // rw 198, rh 22, icon column 22, text from 30 over 176 - 9.
             Case { 200, 24, { 5, 12, 190, 1 }, { 14.0f, 8.0f, 6.0f, 6.0f }, { 30, 0, 167, 22 } },
             Case { 150, 25, { 5, 12, 140, 1 }, { 14.5f, 8.5f, 6.0f, 6.0f }, { 31, 0, 116, 23 } },
             Case { 60, 1, { 5, 0, 50, 1 }, { 4.0f, -2.0f, 6.0f, 6.0f }, { 8, 0, 49, 0 } },
             // Narrower than the gaps: nothing is left for the text.
             Case { 8, 30, { 5, 14, 0, 1 }, { 6.0f, 11.0f, 6.0f, 6.0f }, { 14, 0, 0, 28 } },
         })
    {
        const auto layout = lnf.layoutMenuItem ({ 0, 0, c.w, c.h }, false);
        EXPECT_EQ (layout.separator, c.separator) << c.w << "x" << c.h;
        EXPECT_EQ (layout.tickDot, c.tickDot) << c.w << "x" << c.h;
        EXPECT_EQ (layout.text, c.text) << c.w << "x" << c.h;
        // The second argument of layoutMenuItem was false, so a row without a submenu must report
        // an empty arrow path.
        EXPECT_TRUE (layout.subMenuArrow.isEmpty());
    }
}

// The arrow's size comes from the menu font's ascent, which may vary between font engines, so the
// expected values are computed here. With an ascent of 12, a is 7.8 and cut is 7: the text is 176
// - 7 - 9 = 160 wide, and the arrow starts at 187 and is 4.68 wide.
TEST (VornikLookAndFeelMenu, SubMenuArrowTakesItsWidthFromTheText)
{
    VornikLookAndFeel lnf;
    const auto a = 0.65f * lnf.getPopupMenuFont().getAscent();
    const auto layout = lnf.layoutMenuItem ({ 0, 0, 200, 24 }, true);
    // The space taken from the text is cut down to whole pixels, while the arrow itself keeps the
    // fractional size. Using one value for both would shift the expected positions by up to a
    // pixel.
    const auto cut = (int) a;
    EXPECT_EQ (layout.text.getWidth(), 176 - cut - 9);
    const auto arrow = layout.subMenuArrow.getBounds();
    const auto bx = 1.0f + 198.0f - (float) cut - 5.0f;
    EXPECT_NEAR (arrow.getX(), bx, 1.0e-3f);
    EXPECT_NEAR (arrow.getWidth(), 0.6f * a, 1.0e-3f);
    EXPECT_NEAR (arrow.getHeight(), a, 1.0e-3f);
    // The arrow is centred on the full row height of 24, not on the 22-pixel text band, whose
    // centre lies at 11.
    EXPECT_NEAR (arrow.getCentreY(), 12.0f, 1.0e-3f);
}

TEST (VornikLookAndFeelMenu, SeparatorIsOneFaintLine)
{
    VornikLookAndFeel lnf;
    const auto image = ImageProbe::paint (100, 9, [&] (juce::Graphics& g) {
        // The separator flag takes precedence over the rest: the text "ignored" must leave no ink.
        // The bounds below would grow beyond the single line if it were drawn.
        lnf.drawPopupMenuItem (g, { 0, 0, 100, 9 }, true, true, false, false, false, "ignored", {}, nullptr, nullptr);
    });
    EXPECT_EQ (ImageProbe::inkBounds (image), juce::Rectangle<int> (5, 4, 90, 1));
    // The expected alpha is derived through Colour::withAlpha, so it is rounded as JUCE rounds it.
    // A hand-computed 0.3 * 255 = 76.5 would leave the direction open.
    EXPECT_EQ (ImageProbe::at (image, 50, 4).getAlpha(), juce::Colour (0xff202020).withAlpha (0.3f).getAlpha());
}

namespace
{
// Paints the menu body first and the item over it, so that tests can judge dark text by brightness
// against an opaque light ground. The picture reaches from the origin to the area's right and
// bottom edges. imageHeight can make it taller but not shorter, which leaves room to see glyphs
// that overflow the row.
juce::Image paintMenuItem (VornikLookAndFeel& lnf, juce::Rectangle<int> area, bool active, bool highlighted,
                           bool ticked, const juce::Drawable* icon = nullptr, const juce::String& text = "Item",
                           int imageHeight = 0)
{
    return ImageProbe::paint (area.getRight(), juce::jmax (imageHeight, area.getBottom()), [&] (juce::Graphics& g) {
        lnf.drawPopupMenuBackground (g, area.getRight(), juce::jmax (imageHeight, area.getBottom()));
        lnf.drawPopupMenuItem (g, area, false, active, highlighted, ticked, false, text, {}, icon, nullptr);
    });
}
} // namespace

// Disabling an item must change its text and leave the fill alone. The expected fill is 0xd2
// darkened as Colour::darker (0.06f) does it: 210 / 1.06 is about 198, which is 0xc6.
TEST (VornikLookAndFeelMenu, DisabledHighlightedItemKeepsItsFillAndFadesItsText)
{
    VornikLookAndFeel lnf;
    const juce::Rectangle<int> row (0, 0, 160, 26);
    const auto active = paintMenuItem (lnf, row, true, true, false, nullptr, "Mmmm");
    const auto disabled = paintMenuItem (lnf, row, false, true, false, nullptr, "Mmmm");
    // The highlight (0xffc6c6c6) shows in both, right of the text.
    EXPECT_EQ (ImageProbe::at (active, 140, 13).getARGB(), 0xffc6c6c6u);
    // The sample point at x = 140 lies well to the right of the short text, so it reads the pure
    // fill.
    EXPECT_EQ (ImageProbe::at (disabled, 140, 13).getARGB(), 0xffc6c6c6u);
    // The text of the disabled item is drawn at 30 %, so its darkest pixel is much lighter.
    auto darkest = [] (const juce::Image& image) {
        float least = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 24; x < 100; ++x)
                least = juce::jmin (least, image.getPixelAt (x, y).getBrightness());
        return least;
    };
    // The limits leave room for antialiasing. Highlighted text 0x151515 has a brightness of about
    // 0.08. Drawn at 30 % over the fill's 0.78 it becomes 0.3 * 0.08 + 0.7 * 0.78, about 0.57,
    // clearly above 0.45.
    EXPECT_LT (darkest (active), 0.25f);
    EXPECT_GT (darkest (disabled), 0.45f);
}

TEST (VornikLookAndFeelMenu, TickedItemShowsItsDotUnlessItHasAnIcon)
{
    VornikLookAndFeel lnf;
    const juce::Rectangle<int> row (0, 0, 160, 24);
    // The dot's position comes from layoutMenuItem, so this test follows a change in the layout.
    // For this row the dot is (14, 8, 6, 6) and the sampled centre is (17, 11).
    const auto dot = lnf.layoutMenuItem (row, false).tickDot;
    const auto centre = dot.getCentre().roundToInt();

    const auto ticked = paintMenuItem (lnf, row, true, false, true);
    EXPECT_LT (ImageProbe::at (ticked, centre.x, centre.y).getBrightness(), 0.3f);

    // An icon filling its area (9, 5, 14, 14) covers the dot's place; no dot is drawn over it.
    juce::DrawableRectangle icon;
    // The rectangle is as large as the icon area, 14 x 14, so the red reaches the corner sampled
    // at (10, 6) as well as the dot's centre.
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 14.0f, 14.0f)));
    icon.setFill (juce::Colours::red);
    const auto withIcon = paintMenuItem (lnf, row, true, false, true, &icon);
    EXPECT_EQ (ImageProbe::at (withIcon, 10, 6).getARGB(), 0xffff0000u);
    EXPECT_EQ (ImageProbe::at (withIcon, centre.x, centre.y).getARGB(), 0xffff0000u);
}

TEST (VornikLookAndFeelMenu, ItemFontIsNeverShrunkToFitItsRow)
{
    VornikLookAndFeel lnf;
    // A row 6 pixels high, drawn inside a taller picture so that overflowing glyphs show,
    // has text as tall as a row of 40.
    auto textHeight = [&] (juce::Rectangle<int> row) {
        const auto image = paintMenuItem (lnf, row, true, false, false, nullptr, "Tall Hj", 60);
        // A brightness under 0.4 selects the dark text and leaves out the light body and the
        // outline. If the outline counted, the bounds would span the whole picture whatever the
        // text did.
        return ImageProbe::boundsWhere (image, [] (juce::Colour c) { return c.getBrightness() < 0.4f; }).getHeight();
    };
    // Both rows are centred on y = 30: 10 + 40 / 2 and 27 + 6 / 2. The glyphs then fall on the
    // same pixel positions, and the two heights can be compared exactly.
    const auto tall = textHeight ({ 0, 10, 160, 40 });
    // Guards the comparison below, which two empty pictures would also satisfy with a height of 0
    // each.
    EXPECT_GT (tall, 9);
    EXPECT_EQ (textHeight ({ 0, 27, 160, 6 }), tall);
}

TEST (VornikLookAndFeelMenu, SectionHeaderIsBoldAndBottomLeft)
{
    VornikLookAndFeel lnf;
    const auto image = ImageProbe::paint (200, 40, [&] (juce::Graphics& g) {
        // No menu body is painted here, so the header's text is the only ink and its bounds can be
        // read directly.
        lnf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 40 }, "Section");
    });
    const auto ink = ImageProbe::inkBounds (image, 80);
    EXPECT_GE (ink.getX(), 12);
    EXPECT_LE (ink.getX(), 14);
    EXPECT_LE (ink.getBottom(), 32 + 4); // the band ends at 0.8 of the height; descenders aside
    // The lower limit shows the bottom alignment: text placed at the top of the 32-pixel band
    // would end well above it.
    EXPECT_GT (ink.getBottom(), 24);
}

// The order of choice is the target's own parent, then the parent given in the options, then none.
// The second case sets both to show that the target's parent wins.
TEST (VornikLookAndFeelMenu, MenuOpensInsideItsTargetsParent)
{
    VornikLookAndFeel lnf;
    juce::Component parent, target, lonely, explicitParent;
    // This gives the target a parent without making it visible; the choice of parent must not
    // depend on visibility. The component named lonely stays without one.
    parent.addChildComponent (target);

    struct Case
    {
        const char* what;
        juce::PopupMenu::Options options;
        juce::Component* expected;
    };
    const Case cases[] = {
        { "target with a parent", juce::PopupMenu::Options().withTargetComponent (&target), &parent },
        { "target with a parent beats the options' parent",
          juce::PopupMenu::Options().withTargetComponent (&target).withParentComponent (&explicitParent), &parent },
        { "target without a parent",
          juce::PopupMenu::Options().withTargetComponent (&lonely).withParentComponent (&explicitParent),
          &explicitParent },
        { "no target", juce::PopupMenu::Options(), nullptr },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lnf.getParentComponentForMenuOptions (c.options), c.expected) << c.what;
}

//==============================================================================
TEST (VornikLookAndFeelComboBox, ShowsOnlyItsLabel)
{
    VornikLookAndFeel lnf;
    juce::ComboBox box;
    // The look-and-feel has to be set before the picture is taken and the label examined, since it
    // decides how the box is painted and how its label is placed and styled.
    box.setLookAndFeel (&lnf);
    box.setBounds (0, 0, 140, 24);
    const auto image = ImageProbe::snapshot (box);
    // With nothing selected the picture must be empty: no box, outline or arrow is drawn, even
    // though ComboBox::arrowColourId has a colour in the table.
    EXPECT_EQ (ImageProbe::countInk (image), 0);

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label takes the full width of 140 starting at x = 1, so it ends one pixel past the box.
    // No room is kept for an arrow; the height is 24 - 2 = 22.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 140, 22));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    EXPECT_EQ (faceOf (label->getFont()), VornikLookAndFeel::getRegularTypeface().get());

    box.addItem ("Closed Hat", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    const auto withText = ImageProbe::snapshot (box);
    EXPECT_GT (ImageProbe::countInk (withText, {}, 80), 20);
    // Detaches the box before the look-and-feel goes away. JUCE requires a LookAndFeel to outlive
    // its use by components.
    box.setLookAndFeel (nullptr);
}

TEST (VornikLookAndFeelComboBox, PopupOptionsMatchTheBox)
{
    VornikLookAndFeel lnf;
    juce::ComboBox box;
    box.setBounds (0, 0, 173, 30);
    juce::Label label;
    // The label's height of 27 differs from the box's 30 on purpose, so the item height below
    // shows which of the two it was taken from.
    label.setSize (170, 27);
    const auto options = lnf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 173);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 27);
    // The box has no items and no selection, and an id of 0 means no item in both of these
    // options.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
}

//==============================================================================
TEST (VornikLookAndFeelButtons, TextButtonFillFollowsEnablementAndHighlight)
{
    struct Case
    {
        juce::uint32 background;
        bool enabled, highlighted;
        juce::uint32 expected;
    };
    // Enabled buttons scale the alpha by 0.9 and disabled ones by 0.5: 0x80 is 128, giving 115
    // (0x73) and 64 (0x40). Highlighting darkens the colour channels by a factor of 1 / 1.15, so
    // 210 becomes 182 (0xb6). The last case shows that this happens on a disabled button too, with
    // 59 becoming 51 (0x33).
    for (const auto c : { Case { 0x80d2d2d2, true, false, 0x73d2d2d2 }, Case { 0x80d2d2d2, false, false, 0x40d2d2d2 },
                          Case { 0xc8d2d2d2, true, false, 0xb4d2d2d2 }, Case { 0x80d2d2d2, true, true, 0x73b6b6b6 },
                          Case { 0xff3b3b3b, false, true, 0x80333333 } })
        EXPECT_EQ (VornikLookAndFeel::textButtonFill (juce::Colour (c.background), c.enabled, c.highlighted).getARGB(),
                   c.expected)
            << juce::String::toHexString ((int) c.background) << " " << c.enabled << c.highlighted;
}

// One side of a single pixel is enough to skip the background, whatever the other side measures.
// The picture is larger than that side and the fill is opaque white, so stray paint would show.
TEST (VornikLookAndFeelButtons, OnePixelButtonGetsNoBackground)
{
    VornikLookAndFeel lnf;
    for (const auto size : { juce::Point<int> (1, 20), { 30, 1 }, { 1, 1 } })
    {
        juce::TextButton button;
        button.setSize (size.x, size.y);
        const auto image = ImageProbe::paint (10, 30, [&] (juce::Graphics& g) {
            lnf.drawButtonBackground (g, button, juce::Colours::white, false, false);
        });
        EXPECT_EQ (ImageProbe::countInk (image), 0) << size.toString();
    }
}

// A corner is square when at least one of its two sides is connected. Connecting left and right
// therefore squares all four, although top and bottom stay free.
TEST (VornikLookAndFeelButtons, ConnectedSidesHaveSquareCorners)
{
    struct Case
    {
        int edges;
        bool topLeft, topRight, bottomLeft, bottomRight; // square corners expected
    };
    using B = juce::Button;
    VornikLookAndFeel lnf;
    for (const auto c : { Case { 0, false, false, false, false },
                          Case { B::ConnectedOnLeft, true, false, true, false },
                          Case { B::ConnectedOnRight, false, true, false, true },
                          Case { B::ConnectedOnTop, true, true, false, false },
                          Case { B::ConnectedOnBottom, false, false, true, true },
                          Case { B::ConnectedOnLeft | B::ConnectedOnRight, true, true, true, true } })
    {
        juce::TextButton button;
        button.setSize (40, 20);
        button.setConnectedEdges (c.edges);
        const auto image = ImageProbe::paint (40, 20, [&] (juce::Graphics& g) {
            lnf.drawButtonBackground (g, button, juce::Colours::white, false, false);
        });
        // A square corner's pixel is half covered by the outline; a round one is empty.
        auto square = [&] (int x, int y) { return ImageProbe::at (image, x, y).getAlpha() > 60; };
        EXPECT_EQ (square (0, 0), c.topLeft) << c.edges;
        EXPECT_EQ (square (39, 0), c.topRight) << c.edges;
        EXPECT_EQ (square (0, 19), c.bottomLeft) << c.edges;
        EXPECT_EQ (square (39, 19), c.bottomRight) << c.edges;
    }
}

TEST (VornikLookAndFeelButtons, OutlineDarkensWhileDown)
{
    VornikLookAndFeel lnf;
    // The outline follows textColourOffId, which is black in the table. Black can't get darker, so
    // a light grey is set to make the pressed state measurable.
    lnf.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffc0c0c0));
    juce::TextButton button;
    button.setSize (40, 20);
    auto edge = [&] (bool down) {
        const auto image = ImageProbe::paint (40, 20, [&] (juce::Graphics& g) {
            // A transparent background keeps the fill out of the sampled pixel, which lies in the
            // middle of the top edge, away from the rounded corners.
            lnf.drawButtonBackground (g, button, juce::Colours::transparentBlack, false, down);
        });
        return ImageProbe::at (image, 20, 0);
    };
    EXPECT_LT (edge (true).getBrightness(), edge (false).getBrightness());
}

TEST (VornikLookAndFeelButtons, TextButtonTextIndents)
{
    struct Case
    {
        int w, h;
        float fontHeight;
        juce::Rectangle<int> expected;
    };
    // The side indent is 2 plus a quarter of half the shorter side in whole numbers, capped at the
    // font height. For 100 x 30 that is 2 + 15 / 4 = 5; for 300 x 200 it would be 27 and is held
    // to 16. In the 6-pixel button the vertical indent shrinks from 4 to 3, which leaves a height
    // of 0, not a negative one.
    for (const auto c : { Case { 100, 30, 16.0f, { 5, 4, 90, 22 } }, Case { 20, 6, 16.0f, { 2, 3, 16, 0 } },
                          Case { 200, 100, 16.0f, { 14, 4, 172, 92 } }, Case { 300, 200, 16.0f, { 16, 4, 268, 192 } } })
        EXPECT_EQ (VornikLookAndFeel::textButtonTextArea (c.w, c.h, c.fontHeight), c.expected) << c.w << "x" << c.h;
}

TEST (VornikLookAndFeelButtons, ToggleLabelStartsAfterTheTick)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };
    // h 20: tick min(15, 14) x 1.1 = 15.4; h 10: 7.5 x 1.1 = 8.25.
    for (const auto c : { Case { 120, 20, { 20, 0, 98, 20 } }, Case { 60, 10, { 13, 0, 45, 10 } },
                          Case { 200, 40, { 20, 0, 178, 40 } } })
        EXPECT_EQ (VornikLookAndFeel::toggleButtonTextArea (c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST (VornikLookAndFeelButtons, TickBoxIsARingWithADotWhenTicked)
{
    VornikLookAndFeel lnf;
    juce::ToggleButton button;
    auto paintTick = [&] (bool ticked) {
        return ImageProbe::paint (40, 40, [&] (juce::Graphics& g) {
            lnf.drawTickBox (g, button, 10.0f, 10.0f, 20.0f, 20.0f, ticked, true, false, false);
        });
    };
    // d = 14: ring (8, 13.5, 14, 14), dot (11, 16.5, 8, 8).
    const auto off = paintTick (false);
    const auto on = paintTick (true);
    EXPECT_EQ (ImageProbe::at (off, 15, 20).getAlpha(), 0);
    EXPECT_EQ (ImageProbe::at (on, 15, 20).getARGB(), 0xff202020u);
    EXPECT_GT (ImageProbe::at (off, 8, 20).getAlpha(), 60);
    const auto ring = ImageProbe::inkBounds (off, 20);
    // The tolerance of one pixel covers the stroke's width and its antialiasing. The ring's own
    // path spans x from 8 to 22 and y from 13.5 to 27.5.
    EXPECT_NEAR (ring.getX(), 7, 1);
    EXPECT_NEAR (ring.getRight(), 23, 1);
    EXPECT_NEAR (ring.getY(), 13, 1);
    EXPECT_NEAR (ring.getBottom(), 28, 1);
}

TEST (VornikLookAndFeelButtons, ToggleButtonDrawsItsTextInTheLabelArea)
{
    VornikLookAndFeel lnf;
    juce::ToggleButton button ("Mono");
    button.setLookAndFeel (&lnf);
    // White text separates the label from the tick ring. A ring drawn in the text colour would
    // pull the measured left edge below 20.
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    button.setBounds (0, 0, 120, 20);
    const auto image = ImageProbe::snapshot (button);
    const auto text = ImageProbe::boundsWhere (image, [] (juce::Colour c) { return c.getBrightness() > 0.6f && c.getAlpha() > 100; });
    EXPECT_GE (text.getX(), 20);
    EXPECT_LT (text.getX(), 24);
    // The label area for 120 x 20 runs from x = 20 to 118, matching toggleButtonTextArea above.
    EXPECT_LE (text.getRight(), 118);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (VornikLookAndFeelTooltip, OpensAwayFromTheNearEdgesAndStaysInside)
{
    struct Case
    {
        const char* what;
        juce::Point<int> pointer;
        juce::Rectangle<int> parent;
        juce::Rectangle<int> expected;
    };
    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    const juce::Rectangle<int> size (100, 30);
    // Left of the centre the tip opens 24 right of the pointer, otherwise its right edge ends 12
    // left of it; vertically the gap is 6 either way. For (900, 700) this gives 900 - 112 = 788
    // and 700 - 36 = 664. The result is then moved inside the area: a pointer at x = 1100 gives
    // 988, pulled back to 1000 - 100 = 900.
    const Case cases[] = {
        { "top left: right of and below the pointer", { 100, 100 }, screen, { 124, 106, 100, 30 } },
        { "bottom right: left of and above", { 900, 700 }, screen, { 788, 664, 100, 30 } },
        { "right of the centre only", { 990, 100 }, screen, { 878, 106, 100, 30 } },
        { "below the centre only", { 100, 790 }, screen, { 124, 754, 100, 30 } },
        { "exactly at the centre counts as left and above", { 500, 400 }, screen, { 524, 406, 100, 30 } },
        { "pointer above the area: kept inside at the top", { 100, -20 }, screen, { 124, 0, 100, 30 } },
        { "pointer beyond the right edge", { 1100, 100 }, screen, { 900, 106, 100, 30 } },
        { "kept inside a small area", { 10, 10 }, { 0, 0, 110, 200 }, { 10, 16, 100, 30 } },
        { "offset area", { 1510, 110 }, { 1000, 100, 600, 400 }, { 1398, 116, 100, 30 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VornikLookAndFeel::placeTooltip (size, c.pointer, c.parent), c.expected) << c.what;
}

TEST (VornikLookAndFeelTooltip, BoundsHoldTheLaidOutTextWithItsMargins)
{
    VornikLookAndFeel lnf;
    const juce::String tip ("Resets the knob to its default value");
    const auto layout = lnf.layoutTooltipText (tip, juce::Colours::black);
    const auto bounds = lnf.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 1000, 800 });
    // The margins add 18 to the width and 9 to the height, and the sum is then cut to whole
    // pixels. The colour handed to the layout has no bearing on its size.
    EXPECT_EQ (bounds.getWidth(), (int) (layout.getWidth() + 18.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (layout.getHeight() + 9.0f));
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106));

    // Long texts wrap at 400 with balanced lines.
    const auto longLayout = lnf.layoutTooltipText (juce::String::repeatedString ("word ", 60), juce::Colours::black);
    // The bound of 400 applies to the text alone; getTooltipBounds adds its margins on top.
    EXPECT_LE (longLayout.getWidth(), 400.0f);
    EXPECT_GT (longLayout.getNumLines(), 3);
}

TEST (VornikLookAndFeelTooltip, DrawsALightRoundedBoxWithDarkText)
{
    VornikLookAndFeel lnf;
    const auto image = ImageProbe::paint (160, 30, [&] (juce::Graphics& g) { lnf.drawTooltip (g, "Tip", 160, 30); });
    EXPECT_LT (ImageProbe::at (image, 0, 0).getAlpha(), 160); // round corner
    // The point (20, 15) lies left of the short centred text, so it shows the plain background.
    EXPECT_EQ (ImageProbe::at (image, 20, 15).getARGB(), 0xffd2d2d2u);
    // Inside the outline, only the text is dark.
    const auto inside = image.getClippedImage ({ 3, 3, 154, 24 });
    // Coordinates in the clipped image start at its own corner, so (3, 3) is added to bring the
    // bounds back to the full picture. Clipping is needed because the outline could otherwise
    // count as dark ink.
    const auto text = ImageProbe::boundsWhere (inside, [] (juce::Colour c) { return c.getBrightness() < 0.3f; }) + juce::Point<int> (3, 3);
    EXPECT_NEAR (text.getCentreX(), 80, 3);
    EXPECT_NEAR (text.getCentreY(), 15, 3);
}

//==============================================================================
TEST (VornikLookAndFeelResizer, GlyphIsStretchedIntoTheCornerAndRecoloured)
{
    VornikLookAndFeel lnf;
    struct Case
    {
        bool over;
        juce::uint32 colour;
    };
    for (const auto c : { Case { true, 0xffd3d3d3 }, Case { false, 0x4cd3d3d3 } })
    {
        const auto image = ImageProbe::paint (40, 40, [&] (juce::Graphics& g) { lnf.drawCornerResizer (g, 40, 40, c.over, false); });
        // The L runs down the right edge and along the bottom inside (2, 2, 36, 36).
        EXPECT_TRUE (ImageProbe::near (ImageProbe::at (image, 32, 20), juce::Colour (c.colour), 2));
        EXPECT_TRUE (ImageProbe::near (ImageProbe::at (image, 20, 32), juce::Colour (c.colour), 2));
        EXPECT_EQ (ImageProbe::at (image, 10, 10).getAlpha(), 0);
        const auto ink = ImageProbe::inkBounds (image);
        EXPECT_GE (ink.getX(), 2);
        EXPECT_LE (ink.getRight(), 38);
        EXPECT_LE (ink.getBottom(), 38);
    }
    // Dragging alone does not light it up.
    const auto dragging = ImageProbe::paint (40, 40, [&] (juce::Graphics& g) { lnf.drawCornerResizer (g, 40, 40, false, true); });
    EXPECT_TRUE (ImageProbe::near (ImageProbe::at (dragging, 32, 20), juce::Colour (0x4cd3d3d3), 2));
}

TEST (VornikLookAndFeelResizer, FourPixelsOrLessDrawsTheGlyphUntransformed)
{
    VornikLookAndFeel lnf;
    // One side of 4 or less is enough, as 4 x 40 and 40 x 4 show. Sizes this small leave no room
    // within the margins used above.
    for (const auto size : { juce::Point<int> (4, 40), { 40, 4 }, { 3, 3 } })
    {
        // Painted into a big picture, the glyph shows at its natural 512-unit size.
        const auto image = ImageProbe::paint (520, 520, [&] (juce::Graphics& g) {
            lnf.drawCornerResizer (g, size.x, size.y, true, false);
        });
        EXPECT_EQ (ImageProbe::at (image, 425, 250).getARGB(), 0xffd3d3d3u) << size.toString();
        EXPECT_GT (ImageProbe::inkBounds (image).getRight(), 480) << size.toString();
    }
}

TEST (VornikLookAndFeelResizer, ResizableFrameDrawsNothing)
{
    VornikLookAndFeel lnf;
    // The border of 4 is not empty, so the blank picture shows that drawResizableFrame itself
    // paints nothing.
    const auto image = ImageProbe::paint (50, 50, [&] (juce::Graphics& g) { lnf.drawResizableFrame (g, 50, 50, juce::BorderSize<int> (4)); });
    EXPECT_EQ (ImageProbe::countInk (image), 0);
}

//==============================================================================
TEST (VornikLookAndFeelOwnership, EveryProcessorHasItsOwnLookAndFeel)
{
    // Both processors are alive at the same time, so their look-and-feels can't have the same
    // address by reuse of freed memory.
    auto first = std::make_unique<VemoProcessor>();
    auto second = std::make_unique<VemoProcessor>();
    // The pointers are asserted first because the typeface check at the end dereferences them, and
    // two null pointers would also say nothing useful about ownership.
    ASSERT_NE (first->lookAndFeel, nullptr);
    ASSERT_NE (second->lookAndFeel, nullptr);
    EXPECT_NE (first->lookAndFeel.get(), second->lookAndFeel.get());
    // Never the framework's default, so other plug-ins in the host keep theirs.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), first->lookAndFeel.get());
    // The faces are shared between instances.
    EXPECT_EQ (first->lookAndFeel->getTypefaceForFont (juce::Font (12.0f)).get(),
               second->lookAndFeel->getTypefaceForFont (juce::Font (12.0f)).get());
}
