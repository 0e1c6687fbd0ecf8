#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "vornik/ParameterLock.h"

class FloatParameter;

namespace vornik
{
// The instrument's rotary control: a slider that draws one frame of a vertical
// filmstrip for its value. Its owner listens to it and writes the parameter; the knob
// itself writes the parameter only for a typed value. It shows its value in a fading
// bubble while touched, takes typed values (shift-press or "Edit Value"), returns to
// the parameter's default on double-click or alt-press and offers the lock menu.
class VornikKnob : public juce::Slider, public juce::ActionBroadcaster
{
public:
    class VornikBubbleKnob;
    class VornikBubbleEditValueKnob;

    // Display modes: a value bubble while touched, or no value display (level meters).
    static constexpr int valueBubbleMode = 2;
    static constexpr int noValueDisplayMode = 3;

    static constexpr int editValueItemId = 8;
    // The longest parameter text the edit bubble shows.
    static constexpr int editTextLength = 12;

    explicit VornikKnob (const juce::String& knobName = {});
    ~VornikKnob() override;

    void attachParameter (FloatParameter* parameterToUse, const juce::Image& filmstripImage, int frameCount, int x, int y);
    void setFilmstrip (const juce::Image& image, int frameCount);
    void setFilmstripBounds (int x, int y);
    void setImageScale (int scale);
    void setValueDisplayMode (int mode, juce::Component* parentForBubbles);
    void addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener);
    void setBubbleFadeThreshold (float alpha) noexcept { bubbleFadeThreshold = alpha; }
    void setPopupPlacement (int placement) noexcept { popupPlacement = placement; }
    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }
    void setBubbleOffset (float dy) noexcept;
    void setMenuOnGrandparent (int shouldAimAtGrandparent) noexcept { menuOnGrandparent = shouldAimAtGrandparent; }

    void setLocked (bool shouldBeLocked) { lock.setLocked (shouldBeLocked); }
    bool isLocked() const noexcept { return lock.isLocked(); }
    bool isLockable() const noexcept { return lock.isLockable(); }

    FloatParameter* getParameter() const noexcept { return parameter; }
    bool isMouseHeld() const noexcept { return mouseHeld; }
    bool isEditValueEnabled() const noexcept { return editValueEnabled; }
    int getDisplayMode() const noexcept { return displayMode; }
    float getBubbleFadeThreshold() const noexcept { return bubbleFadeThreshold; }
    float getBubbleOffsetX() const noexcept { return bubbleOffsetX; }
    float getBubbleOffsetY() const noexcept { return bubbleOffsetY; }
    int getPopupPlacement() const noexcept { return popupPlacement; }

    // The menu as it was built for the last right-click.
    const juce::PopupMenu& getContextMenu() const noexcept { return contextMenu; }
    // Where a menu choice arrives; 0 and unknown ids do nothing.
    void handleContextMenuResult (int itemId);

    void updateValueText();
    juce::String getTextFromValue (double value) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

private:
    juce::MouseEvent withSwappedButtons (const juce::MouseEvent&) const;
    void setRangeAndValue (double interval, double value, double resetValue);
    void returnToDefault (const juce::MouseEvent&);
    void refreshValueBubble();
    void refadeValueBubbleAfterStep();
    void startEditBubbleCloseTimer (int milliseconds);
    void openEditBubble();
    void buildContextMenu();
    void showContextMenu();

    int imageScale = 1;
    int menuOnGrandparent = 0;
    bool mouseHeld = false;
    bool editValueEnabled = false;
    ParameterLock lock { *this, ParameterLock::WhenNotLockable::ignoreRequest };
    int frameWidth = 0;
    int frameHeight = 0;
    bool swapMouseButtons = false;
    juce::Image filmstrip;
    int frameCount = 1;
    int lastFrameIndex = 0;
    double rangeLength = 1.0;
    juce::PopupMenu contextMenu;
    juce::Label valueLabel;
    FloatParameter* parameter = nullptr;
    int displayMode = 0;
    float bubbleFadeThreshold = 0.95f;
    std::unique_ptr<VornikBubbleKnob> valueBubble;
    std::unique_ptr<VornikBubbleEditValueKnob> editBubble;
    float bubbleOffsetX = 0.0f;
    float bubbleOffsetY = 0.0f;
    juce::Component* bubbleParent = nullptr;
    int popupPlacement = 15;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VornikKnob)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikKnob)
};
} // namespace vornik
