/*
 * Measures and paints JUCE's standard widgets in one style; JUCE calls the overrides whenever a
 * widget needs a font, a size or a paint. The constructor fills a colour table that the drawing
 * methods read back by id, and most fonts come from two shared typefaces. Geometry for menu items,
 * buttons and tooltips is worked out in separate functions, and the drawing methods paint into the
 * rectangles these return. Tooltips are measured and painted through the same text layout, so both
 * steps agree on the line breaks.
 */
#include "vornik/VornikLookAndFeel.h"

#include "engine/processor/InstanceParts.h"
#include "vornik/Artwork.h"
#include "VemoFonts.h"

namespace vornik
{
// Hands the style out as the JUCE base type, so a caller can own and install it without including
// the concrete class.
std::unique_ptr<juce::LookAndFeel> makeSharedLookAndFeel() { return std::make_unique<VornikLookAndFeel>(); }

namespace
{
juce::Typeface::Ptr createTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// Colours are written as alpha, red, green, blue: 0x73 is 115 of 255, about 45 percent opaque, and
// 0x4c is about 30 percent.
const juce::Colour menuOutline { 0x73969696 };
const juce::Colour resizerGrey { 0xffd3d3d3 };
const juce::Colour resizerGreyFaint { 0x4cd3d3d3 };
} // namespace

// The dark scheme comes first and the table then overrides single ids. An id missing from the
// table keeps its dark-scheme colour, as the tooltip outline does.
VornikLookAndFeel::VornikLookAndFeel()
    : juce::LookAndFeel_V4 (getDarkColourScheme()),
      cornerResizerSvg (Artwork::getText (Artwork::File::cornerResizer))
{
    setColourTable();
    setUsingNativeAlertWindows (true);
}

void VornikLookAndFeel::setColourTable()
{
    using namespace juce;
    // Entries with alpha 00 are there to switch off a background or outline that the base scheme
    // would otherwise paint.
    const std::pair<int, uint32> table[] = {
        { PopupMenu::backgroundColourId, 0x00000000 },
        { PopupMenu::textColourId, 0xff202020 },
        { PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
        { PopupMenu::highlightedTextColourId, 0xff151515 },
        { PopupMenu::headerTextColourId, 0xff202020 },
        { Label::textColourId, 0xff202020 },
        { Label::textWhenEditingColourId, 0xff202020 },
        { ComboBox::textColourId, 0xffd2d2d2 },
        { ComboBox::arrowColourId, 0xffd2d2d2 },
        { BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
        { BubbleComponent::outlineColourId, 0x73969696 },
        { TooltipWindow::backgroundColourId, 0xffd2d2d2 },
        { TooltipWindow::textColourId, 0xff202020 },
        { TextButton::buttonColourId, 0x80d2d2d2 },
        { TextButton::buttonOnColourId, 0xff3b3b3b },
        { TextButton::textColourOffId, 0xff000000 },
        { TextButton::textColourOnId, 0xff202020 },
        { ToggleButton::textColourId, 0xff202020 },
        { ToggleButton::tickColourId, 0xff202020 },
        { TextEditor::backgroundColourId, 0x00000000 },
        { TextEditor::textColourId, 0xff202020 },
        { TextEditor::outlineColourId, 0x00000000 },
        { TextEditor::focusedOutlineColourId, 0x00000000 },
        { TextEditor::highlightColourId, 0xffa1a1a1 },
        { TextEditor::highlightedTextColourId, 0xff181818 },
        { CaretComponent::caretColourId, 0xff535353 },
        { ListBox::backgroundColourId, 0x00000000 },
        { ListBox::textColourId, 0xff202020 },
        { Slider::thumbColourId, 0xff788593 },
        { Slider::trackColourId, 0xff35495e },
        { Slider::backgroundColourId, 0xff18191a },
    };
    for (const auto& [id, argb] : table)
        setColour (id, Colour (argb));
}

juce::Typeface::Ptr VornikLookAndFeel::getRegularTypeface()
{
    // A function-local static is initialised once even if several threads arrive together, and the
    // reference-counted pointer keeps the face alive.
    static const juce::Typeface::Ptr face = createTypeface (VemoFonts::OpenSansRegular_ttf,
                                                            VemoFonts::OpenSansRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr VornikLookAndFeel::getBoldTypeface()
{
    static const juce::Typeface::Ptr face = createTypeface (VemoFonts::OpenSansBold_ttf,
                                                            VemoFonts::OpenSansBold_ttfSize);
    return face;
}

juce::Font VornikLookAndFeel::regular (float height)
{
    return juce::Font (getRegularTypeface()).withHeight (height);
}

juce::Font VornikLookAndFeel::bold (float height)
{
    return juce::Font (getBoldTypeface()).withHeight (height);
}

juce::Typeface::Ptr VornikLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only the flags are looked at, not the font's family name. The comparison is exact, so bold
    // combined with italic or underline gets the regular face.
    return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
}

int VornikLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollbar)
{
    // The smaller side is the bar's thickness in either orientation: a bar 8 wide and 200 high
    // gets a thumb of at least 16.
    return 2 * juce::jmin (scrollbar.getWidth(), scrollbar.getHeight());
}

//==============================================================================
juce::Colour VornikLookAndFeel::textButtonFill (juce::Colour background, bool enabled, bool highlighted)
{
    // Scales the alpha the colour already has instead of replacing it: 128 becomes 115 when
    // enabled and 64 when disabled.
    const auto alpha = juce::jmin (255, juce::roundToInt (background.getAlpha() * (enabled ? 0.9f : 0.5f)));
    auto fill = background.withAlpha ((juce::uint8) alpha);
    return highlighted ? fill.darker (0.15f) : fill;
}

void VornikLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // The shape is one pixel smaller than the button each way, so a side of 1 or less leaves
    // nothing to draw.
    if (w - 1 <= 0 || h - 1 <= 0)
        return;

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp. A
    // corner is rounded only if neither of its two sides touches a neighbour: a button joined on
    // its right keeps round left corners and gets square right ones.
    shape.addRoundedRectangle (0.5f, 0.5f, (float) (w - 1), (float) (h - 1), 3.0f, 3.0f,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (textButtonFill (backgroundColour, button.isEnabled(), highlighted));
    g.fillPath (shape);
    // This asks the look-and-feel, not the button, so a colour set on a single button does not
    // change its outline.
    const auto outline = findColour (juce::TextButton::textColourOffId);
    g.setColour (down ? outline.darker (0.2f) : outline);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

juce::Font VornikLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return regular (16.0f);
}

juce::Rectangle<int> VornikLookAndFeel::textButtonTextArea (int width, int height, float fontHeight)
{
    // The indents shrink with the button so that small ones keep room for text. For 80 by 24 with
    // a font height of 16, the vertical indent is 4 and the side indent is 24 / 8 + 2 = 5, giving
    // the area 5, 4, 70, 16.
    const auto yIndent = juce::jmin (4, juce::roundToInt (height * 0.5));
    const auto leftIndent = juce::jmin (juce::roundToInt (fontHeight), juce::jmin (width, height) / 8 + 2);
    return { leftIndent, yIndent, width - 2 * leftIndent, height - 2 * yIndent };
}

void VornikLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (juce::TextButton::textColourOnId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawText (button.getButtonText(), textButtonTextArea (button.getWidth(), button.getHeight(), font.getHeight()),
                juce::Justification::centred, true);
}

float VornikLookAndFeel::toggleTickWidth (int height)
{
    // Grows with the height until 0.75 * height reaches 14: a height of 16 gives 13.2, and 24
    // gives the maximum of 15.4.
    return juce::jmin (0.75f * (float) height, 14.0f) * 1.1f;
}

juce::Rectangle<int> VornikLookAndFeel::toggleButtonTextArea (int width, int height)
{
    // Has to use the same tick width as drawToggleButton, or label and circle drift apart. At 100
    // by 24 the tick counts as 15, so the label starts at 20 and is 78 wide, ending 2 pixels
    // before the right edge.
    const auto tick = (int) toggleTickWidth (height);
    return { tick + 5, 0, width - tick - 7, height };
}

void VornikLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    if (button.hasKeyboardFocus (true))
    {
        // The colour table makes this transparent, so a focus frame shows only on a button that
        // sets its own colour for the id.
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h);
    }

    const auto tick = toggleTickWidth (h);
    drawTickBox (g, button, 4.0f, ((float) h - tick) * 0.5f, tick, tick, button.getToggleState(), button.isEnabled(),
                 highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (regular (16.0f));
    // setOpacity changes the current colour, so it has to follow setColour, which would reset it.
    if (! button.isEnabled())
        g.setOpacity (0.5f);
    g.drawFittedText (button.getButtonText(), toggleButtonTextArea (w, h), juce::Justification::centredLeft, 10);
}

void VornikLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    // The diameter comes from the width alone, so the mark stays round in a box that is not
    // square; the height only centres it.
    const auto d = 0.7f * w;
    const auto top = y + (h - d) * 0.5f;
    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawEllipse (x - 2.0f, top + 0.5f, d, d, 1.0f);
    if (ticked)
    {
        // The dot sits 3 pixels inside the circle on every side: with w 15.4 the circle is 10.78
        // across and the dot 4.78. The clamp stops a very small box from giving a negative size.
        const auto dot = juce::jmax (d - 6.0f, 0.0f);
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (x + 1.0f, top + 3.5f, dot, dot);
    }
}

//==============================================================================
void VornikLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The body colour is transparent, so the corners outside the rounded body stay
    // unpainted and the menu window is not opaque.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    const juce::Rectangle<float> body (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuFillAlpha));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (menuOutline);
    g.drawRoundedRectangle (body, 2.0f, 1.0f);
}

// Works out every part from 0,0 and moves them all to the item's position at the end. The worked
// numbers below are for an item 200 wide and 24 high.
VornikLookAndFeel::MenuItemLayout VornikLookAndFeel::layoutMenuItem (juce::Rectangle<int> area, bool hasSubMenu)
{
    MenuItemLayout layout;
    const auto w = area.getWidth();
    const auto h = juce::jmax (0, area.getHeight());

    // A one-pixel line at mid-height: a separator 9 high has it on row 4, with four rows above and
    // four below. It loses its height when the item has none left.
    const auto separatorY = juce::jmin (h, juce::roundToInt (h * 0.5 - 0.5));
    layout.separator = { 5, separatorY, juce::jmax (w - 10, 0), juce::jmin (h - separatorY, 1) };

    const auto rw = (float) juce::jmax (w - 2, 0);
    const auto rh = (float) juce::jmax (h - 2, 0);
    // The row is 198 by 22 inside its border. A square of s = 22 at the left is kept for the icon
    // or tick, and rem = 176 is what the arrow and text may share.
    const auto s = juce::jmin (rw, rh);
    auto rem = rw - s;

    layout.highlight = { 5.0f, 3.0f, rw - 8.0f, rh - 4.0f };
    const auto iconColumn = juce::jmax (s - 2.0f, 0.0f);
    const auto iconRow = juce::jmax (rh - 2.0f, 0.0f);
    // Gives an icon area at 9, 5 of 14 by 14. The clamps keep icon sizes from going negative in
    // tiny rows.
    layout.iconArea = { 9.0f, 5.0f, juce::jmax (iconColumn - 6.0f, 0.0f), juce::jmax (iconRow - 6.0f, 0.0f) };
    layout.tickDot = { iconColumn * 0.5f + 4.0f, iconRow * 0.5f - 2.0f + menuTickOffsetY, 6.0f, 6.0f };

    if (hasSubMenu)
    {
        const auto a = 0.65f * getPopupMenuFont().getAscent();
        // The arrow takes its room from rem, so the text gets narrower and never has less than
        // zero width. If a is 10.4, cut is 10, the triangle's flat side is at x 184 and its tip at
        // 190.24, halfway down the row.
        const auto cut = juce::jmin (rem, (float) (int) a);
        rem -= cut;
        const auto bx = 1.0f + rw - cut - 5.0f;
        const auto cy = 1.0f + rh * 0.5f;
        layout.subMenuArrow.addTriangle (bx, cy - a * 0.5f, bx + 0.6f * a, cy, bx, cy + a * 0.5f);
    }

    // Up to 9 pixels stay free at the right end. The text starts at 22 + 8 = 30 and is 167 wide,
    // or 157 when the arrow has taken 10.
    const auto textWidth = rem - juce::jmin (rem, 9.0f);
    layout.text = { juce::roundToInt (s + 8.0f), 0, juce::roundToInt (textWidth), juce::roundToInt (rh) };
    layout.shortcut = { s + 8.0f, 0.0f, textWidth, rh };

    // A part added to the layout needs its own shift here, or it is drawn near the menu's top for
    // every item.
    const auto origin = area.getPosition();
    layout.separator += origin;
    layout.highlight += origin.toFloat();
    layout.iconArea += origin.toFloat();
    layout.tickDot += origin.toFloat();
    layout.subMenuArrow.applyTransform (juce::AffineTransform::translation (origin.toFloat()));
    layout.text += origin;
    layout.shortcut += origin.toFloat();
    return layout;
}

void VornikLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const auto layout = layoutMenuItem (area, hasSubMenu);
    // A separator ignores all the other item settings, so it returns before any text or icon is
    // handled.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (layout.separator);
        return;
    }

    // The font is never shrunk to fit a short row: the menu's texts keep one size.
    const auto font = getPopupMenuFont();
    g.setFont (font);
    // The item's own colour wins over the table, but the highlighted text colour further down
    // replaces both.
    auto colour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        // The menu's body is filled with this same colour, so without the darkening a highlighted
        // row would not stand out.
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (menuHighlightDarkening)
                         .withAlpha (menuFillAlpha));
        g.fillRoundedRectangle (layout.highlight, 3.0f);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);
    // This has to come after setColour, which resets the opacity. The tick dot, arrow and texts
    // below are all drawn with the dimmed colour.
    if (! isActive)
        g.setOpacity (0.3f);

    // The icon and the tick share one column and the icon wins: a ticked item that has an icon
    // shows no dot.
    if (icon != nullptr)
        icon->drawWithin (g, layout.iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
        g.fillEllipse (layout.tickDot);

    if (hasSubMenu)
        g.fillPath (layout.subMenuArrow);

    g.drawFittedText (text, layout.text, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is three quarters of the item font's height, 12 for 16. It shares the item
        // text's span but is aligned to its right end.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (menuFillAlpha));
        g.drawText (shortcutKeyText, layout.shortcut, juce::Justification::centredRight, true);
    }
}

void VornikLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setFont (bold (16.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text sits at the bottom of the upper four fifths, which leaves a gap above the first
    // item: a header 32 high uses 25 rows. The sides keep 12 pixels on the left and 4 on the
    // right.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font VornikLookAndFeel::getPopupMenuFont()
{
    return regular (16.0f).withExtraKerningFactor (0.01f);
}

juce::Component* VornikLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Puts the menu inside the parent of the component it was opened from, when there is one.
    // Combo boxes depend on this, as their options name the box as target. A null result makes
    // JUCE open the menu in a window of its own.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;
    return options.getParentComponent();
}

// Left empty so that a menu too long for its space scrolls without arrow marks.
void VornikLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool) {}

int VornikLookAndFeel::getDefaultMenuBarHeight()
{
    return 24;
}

int VornikLookAndFeel::getPopupMenuBorderSize()
{
    return 2;
}

//==============================================================================
void VornikLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // A box shows only its text label; whatever frame it has is its owner's.
}

juce::Font VornikLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return regular (14.0f).withExtraKerningFactor (0.01f);
}

void VornikLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // No arrow button is drawn, so no width is held back for one.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

juce::PopupMenu::Options VornikLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The target lets getParentComponentForMenuOptions find the box's parent. Items are as high as
    // the label, which positionComboBoxText makes 2 less than the box, so a box 24 high gets items
    // of 22. With one column, a long list scrolls instead of spreading sideways.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

juce::Font VornikLookAndFeel::getLabelFont (juce::Label& label)
{
    // The component name selects the font: these two strings must match the names given to the
    // labels exactly. Any other label keeps its size and whether it is bold, but has its family
    // replaced by the embedded one.
    const auto name = label.getName();
    if (name == "pluginName")
        return bold (27.0f).withExtraKerningFactor (0.01f);
    if (name == "ignoreFont")
        return label.getFont();
    const auto own = label.getFont();
    return juce::Font (getTypefaceForFont (own)).withPointHeight (own.getHeightInPoints());
}

juce::Font VornikLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // The knob's value bubble asks for this font once, when it is built, and uses it both to size
    // its box and to paint.
    return juce::Font (14.0f, juce::Font::plain).withExtraKerningFactor (0.01f);
}

//==============================================================================
juce::TextLayout VornikLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, getPopupMenuFont(), colour);
    juce::TextLayout layout;
    // Lines break at 400 pixels at most, and balancing narrows the text so that the last line is
    // not left much shorter than the others.
    layout.createLayoutWithBalancedLineLengths (string, 400.0f);
    return layout;
}

juce::Rectangle<int> VornikLookAndFeel::placeTooltip (juce::Rectangle<int> textSize, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    const auto w = textSize.getWidth();
    const auto h = textSize.getHeight();
    // Beyond the centre the tip goes to the left of or above the pointer, otherwise to the right
    // or below. In an area of 800 by 600, a tip of 120 by 30 for a pointer at 700, 100 lands at
    // 568, 106. A tip larger than the area is cut down to fit it.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

juce::Rectangle<int> VornikLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The colour has no effect on the size, so any will do for measuring.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 18 pixels across and 9 down as padding, which the centred drawing splits between
    // opposite sides.
    const juce::Rectangle<int> size ((int) (layout.getWidth() + 18.0f), (int) (layout.getHeight() + 9.0f));
    return placeTooltip (size, screenPos, parentArea);
}

void VornikLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 3.0f,
                            1.0f);
    // Lays the text out again with the real colour. It must use the same font and width limit as
    // getTooltipBounds, or the text may not fit the window sized there.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

//==============================================================================
void VornikLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    const auto svg = juce::XmlDocument::parse (cornerResizerSvg);
    // A glyph that cannot be parsed, here or as a drawable below, is left unpainted; resizing
    // itself does not depend on it.
    if (svg == nullptr)
        return;
    auto glyph = juce::Drawable::createFromSVG (*svg);
    if (glyph == nullptr)
        return;

    // Too small to hold the glyph: it keeps its natural size, clipped by the component.
    if (w - 4 > 0 && h - 4 > 0)
        glyph->setTransformToFit ({ 2.0f, 2.0f, (float) (w - 4), (float) (h - 4) },
                                  juce::RectanglePlacement::stretchToFit);
    // Recolouring alters the drawable and looks for black. It works on each paint because the
    // glyph is freshly built; a kept copy would have no black left when the hover state changes.
    glyph->replaceColour (juce::Colours::black, isMouseOver ? resizerGrey : resizerGreyFaint);
    glyph->draw (g, 1.0f);
}

// Overrides the base version so that no frame is painted around resizable components.
void VornikLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) {}
} // namespace vornik
