#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// The editor's light-grey-on-dark style: a fixed colour table, the two embedded Open
// Sans faces, rounded light popup menus, combo boxes that show only their text, round
// tick boxes, light tooltips and a corner-resizer glyph. One instance per plug-in
// instance, owned by the processor and installed on the editor; never the framework's
// default look-and-feel.
class VornikLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VornikLookAndFeel();

    // The embedded faces, built once per process on first use and shared by every
    // instance; each call hands out a new reference.
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    // Where each part of a popup-menu item goes, in the item's own coordinates. Kept
    // apart from the drawing so that the rules can be checked without pixels.
    struct MenuItemLayout
    {
        juce::Rectangle<int> separator;
        juce::Rectangle<float> highlight;
        juce::Rectangle<float> iconArea;
        juce::Rectangle<float> tickDot;
        juce::Path subMenuArrow; // empty without a sub-menu
        juce::Rectangle<int> text;
        juce::Rectangle<float> shortcut;
    };
    MenuItemLayout layoutMenuItem (juce::Rectangle<int> area, bool hasSubMenu);

    // The tooltip's rectangle for a laid-out text of the given size: away from the
    // pointer towards the parent area's centre, then kept inside the area.
    static juce::Rectangle<int> placeTooltip (juce::Rectangle<int> textSize, juce::Point<int> screenPos,
                                              juce::Rectangle<int> parentArea);
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    // Where a text button's text goes, and where a toggle button's label starts and ends.
    static juce::Rectangle<int> textButtonTextArea (int width, int height, float fontHeight);
    static juce::Rectangle<int> toggleButtonTextArea (int width, int height);
    static float toggleTickWidth (int height);

    // The fill of a text button's background, from the colour it asks for.
    static juce::Colour textButtonFill (juce::Colour background, bool enabled, bool highlighted);

    // The text of the corner resizer's glyph; parsed anew on every paint.
    const juce::String cornerResizerSvg;

    const float menuHighlightDarkening = 0.06f;
    const float menuFillAlpha = 1.0f;
    const float menuTickOffsetY = 0.0f;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColourToUse) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    int getDefaultMenuBarHeight() override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

private:
    static juce::Font regular (float height);
    static juce::Font bold (float height);
    void setColourTable();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikLookAndFeel)
};
} // namespace vornik
