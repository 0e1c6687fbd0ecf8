/*
 * Draws a slider as one frame of a filmstrip and sorts mouse presses into reset, typing, turning
 * or menu. The framework slider holds the value and tells the listeners; the knob adds two
 * bubbles, made at first use and then kept, whose timers are restarted as the knob is touched.
 * Menu choices come back later through handleContextMenuResult. Order matters in the setup: the
 * display mode is read when a parameter is attached, and the bounds are worked out from the
 * filmstrip's frame size.
 */
#include "vornik/VornikKnob.h"

#include <cmath>

#include "engine/processor/FloatParameter.h"
#include "vornik/VornikKnobBubbles.h"

namespace vornik
{
namespace
{
constexpr int maximumNameLength = 50;
constexpr int valueTextLength = 4;

// How long a bubble stays after the knob stops being touched.
constexpr int valueBubbleAfterReleaseMs = 500;
constexpr int valueBubbleAfterStepMs = 600;
constexpr int editBubbleAfterTouchMs = 150;
constexpr int editBubbleAfterPressMs = 250;

// An event's fields are constant, so changing the modifiers means building a new event and copying
// everything else across.
juce::MouseEvent withModifiers (const juce::MouseEvent& e, juce::ModifierKeys mods)
{
    return { e.source,
             e.position,
             mods,
             e.pressure,
             e.orientation,
             e.rotation,
             e.tiltX,
             e.tiltY,
             e.eventComponent,
             e.originalComponent,
             e.eventTime,
             e.mouseDownPosition,
             e.mouseDownTime,
             e.getNumberOfClicks(),
             e.mouseWasDraggedSinceMouseDown() };
}
} // namespace

VornikKnob::VornikKnob (const juce::String& knobName) : juce::Slider (knobName)
{
    valueLabel.setVisible (false);
    addChildComponent (valueLabel);
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

VornikKnob::~VornikKnob()
{
    // Each bubble leaves its parent (the window or panel, which outlives the knob) as
    // it is deleted.
    valueBubble.reset();
    editBubble.reset();
    contextMenu.setLookAndFeel (nullptr);
}

void VornikKnob::attachParameter (FloatParameter* parameterToUse, const juce::Image& filmstripImage, int frames, int x, int y)
{
    if (parameterToUse != nullptr)
    {
        parameter = parameterToUse;
        setTitle (parameter->getName (maximumNameLength));
    }

    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The framework slider builds its text box when it is constructed and removes it
    // only in its own look-and-feel handler, which this knob otherwise bypasses.
    juce::Slider::lookAndFeelChanged();
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    if (parameterToUse != nullptr)
    {
        // The interval is one step of the parameter: with 100 steps the knob snaps to multiples of
        // 0.01.
        setRangeAndValue (1.0 / parameter->getNumSteps(), parameter->getValue(), parameter->getDefaultValue());
        // The no-value mode must be set before attaching. Set afterwards, it disables the knob but
        // leaves the lock and "Edit Value" switched on.
        if (displayMode != noValueDisplayMode)
        {
            lock.setLockable (true);
            editValueEnabled = true;
        }
    }
    else
    {
        setRangeAndValue (0.001, 0.5, 0.5);
    }

    setFilmstrip (filmstripImage, frames);
    setFilmstripBounds (x, y);
}

void VornikKnob::setRangeAndValue (double interval, double value, double resetValue)
{
    // The range comes first because setValue clips to the range in force. The value is set
    // silently, so attaching does not look like a user's change.
    setRange (0.0, 1.0, interval);
    rangeLength = getMaximum() - getMinimum();
    setValue (value, juce::dontSendNotification);
    updateValueText();
    setDoubleClickReturnValue (true, resetValue, juce::ModifierKeys::altModifier);
}

void VornikKnob::setFilmstrip (const juce::Image& image, int frames)
{
    filmstrip = image;
    // The frames are stacked from top to bottom: an image 6400 pixels high with 100 frames gives a
    // frame height of 64 and a last index of 99. A count below 1 is taken as 1, which avoids a
    // division by zero. An invalid image gives frames of zero size, for which paint draws nothing.
    frameCount = juce::jmax (1, frames);
    lastFrameIndex = frameCount - 1;
    frameWidth = image.isValid() ? image.getWidth() : 0;
    frameHeight = image.isValid() ? image.getHeight() / frameCount : 0;
    valueLabel.setVisible (false);
    repaint();
}

void VornikKnob::setFilmstripBounds (int x, int y)
{
    // Reads the frame size, so setFilmstrip has to run first; a new image needs this call again to
    // resize the knob.
    setBounds (x, y, juce::roundToInt ((double) frameWidth / imageScale), juce::roundToInt ((double) frameHeight / imageScale));
}

void VornikKnob::setImageScale (int scale)
{
    imageScale = juce::jmax (1, scale);
    setFilmstripBounds (getX(), getY());
}

void VornikKnob::setValueDisplayMode (int mode, juce::Component* parentForBubbles)
{
    displayMode = mode;
    valueLabel.setVisible (false);

    // The parent is taken over only in this mode. It is a plain pointer that the knob does not
    // own, so it must stay alive while bubbles can still be created.
    if (mode == valueBubbleMode)
        bubbleParent = parentForBubbles;

    if (mode == noValueDisplayMode)
    {
        bubbleParent = nullptr;
        // Disabled, the knob only displays: mouseDrag and returnToDefault test isEnabled(), and
        // the framework slider ignores presses and the wheel.
        setEnabled (false);
    }
}

void VornikKnob::addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener)
{
    if (sliderListener != nullptr)
        addListener (sliderListener); // the framework's listener list never holds one twice

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void VornikKnob::setBubbleOffset (float dy) noexcept
{
    bubbleOffsetX = 1.0f;
    bubbleOffsetY = dy;
}

void VornikKnob::updateValueText() { valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification); }

juce::String VornikKnob::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "na";
    return parameter->getText ((float) value, valueTextLength);
}

void VornikKnob::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    // The product is cut down to a whole frame: with 100 frames, 0.5 gives 49.5 and so frame 49,
    // and the last frame appears only at the very top of the range. The limit keeps the index
    // inside the strip.
    const auto proportion = (getValue() - getMinimum()) / rangeLength;
    const int frame = juce::jlimit (0, lastFrameIndex, (int) (proportion * lastFrameIndex));

    const juce::Rectangle<int> drawn (0, 0, frameWidth / imageScale, frameHeight / imageScale);
    if (! g.clipRegionIntersects (drawn))
        return;

    // The clipped image refers to the strip's own pixels, so no frame is copied at each repaint.
    const auto frameImage = filmstrip.getClippedImage ({ 0, frame * frameHeight, frameWidth, frameHeight });
    // The factor comes from the whole-pixel size: a frame 65 pixels wide at scale 2 is drawn 32
    // wide, so the factor is 32/65 and not one half.
    const auto scaleX = (float) (frameWidth / imageScale) / (float) frameWidth;
    const auto scaleY = (float) (frameHeight / imageScale) / (float) frameHeight;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (frameImage, juce::AffineTransform::scale (scaleX, scaleY));
}

juce::MouseEvent VornikKnob::withSwappedButtons (const juce::MouseEvent& e) const
{
    if (! swapMouseButtons)
        return e;

    // Only the button flags change; Shift, Alt and Ctrl are kept for the tests in mouseDown. A
    // right press becomes a left one, and a press without the right button becomes a right one.
    const auto withoutButtons = e.mods.withoutFlags (juce::ModifierKeys::allMouseButtonModifiers);
    const auto pressed = e.mods.isRightButtonDown() ? juce::ModifierKeys::leftButtonModifier
                                                    : juce::ModifierKeys::rightButtonModifier;
    return withModifiers (e, withoutButtons.withFlags (pressed));
}

void VornikKnob::returnToDefault (const juce::MouseEvent& e)
{
    // The framework's reset tells the listeners that a drag starts and ends around
    // the new value, so owners wrap it in a change gesture.
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void VornikKnob::mouseDown (const juce::MouseEvent& original)
{
    const auto e = withSwappedButtons (original);
    mouseHeld = true;

    // The order of the tests sets the priority: Alt wins over Shift, and both win over the button
    // pressed. These two cases and the menu press return without reaching the framework's press
    // handling.
    if (e.mods.isAltDown())
    {
        returnToDefault (e);
        return;
    }

    if (e.mods.isShiftDown())
    {
        if (parameter != nullptr)
            openEditBubble();
        return;
    }

    if (! e.mods.isRightButtonDown())
    {
        // Affects only a typing bubble that already exists: it gets 250 ms in the value bubble
        // mode and 150 ms otherwise.
        startEditBubbleCloseTimer (displayMode == valueBubbleMode ? editBubbleAfterPressMs : editBubbleAfterTouchMs);
        if (displayMode == valueBubbleMode)
            refreshValueBubble();
        juce::Slider::mouseDown (e);
        return;
    }

    if (editValueEnabled || lock.isLockable())
        showContextMenu();
}

void VornikKnob::mouseDrag (const juce::MouseEvent& e)
{
    mouseHeld = true;
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    // The slider has already moved at this point, so the bubble shows the new value. With Shift
    // held, the value bubble is left alone and the typing bubble's timer is not restarted.
    if (displayMode == valueBubbleMode && ! e.mods.isShiftDown())
    {
        startEditBubbleCloseTimer (editBubbleAfterTouchMs);
        refreshValueBubble();
    }

    // Turning the knob ends typing at once.
    if (editValueEnabled && editBubble != nullptr)
        editBubble->fadeOut();
}

void VornikKnob::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before the framework ends the drag, so a listener told of the drag's end already
    // finds the knob released.
    mouseHeld = false;
    if (displayMode == valueBubbleMode && valueBubble != nullptr)
        valueBubble->startTimer (valueBubbleAfterReleaseMs);
    juce::Slider::mouseUp (e);
}

// The message is a fixed text, the same for each knob, so it does not tell a listener which one
// was entered.
void VornikKnob::mouseEnter (const juce::MouseEvent&) { sendActionMessage ("VornikKnobName"); }

void VornikKnob::mouseExit (const juce::MouseEvent&)
{
    if (displayMode == valueBubbleMode && valueBubble != nullptr)
        valueBubble->startTimer (valueBubbleAfterReleaseMs);
}

void VornikKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel); // hands unused or disabled wheels to the parent

    if (displayMode != valueBubbleMode)
        return;

    startEditBubbleCloseTimer (editBubbleAfterTouchMs);
    if (valueBubble != nullptr)
        refadeValueBubbleAfterStep();
    else
        refreshValueBubble(); // the first bubble stays until the pointer leaves
}

void VornikKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // An event that belongs to another component resets nothing, but the bubble below is still
    // refreshed.
    if (e.eventComponent == this)
        returnToDefault (e);

    if (displayMode == valueBubbleMode && valueBubble != nullptr)
        refadeValueBubbleAfterStep();
}

// Call this only in valueBubbleMode: in other modes refreshValueBubble returns early and the
// bubble may not exist.
void VornikKnob::refadeValueBubbleAfterStep()
{
    refreshValueBubble();
    valueBubble->startTimer (valueBubbleAfterStepMs);
}

void VornikKnob::startEditBubbleCloseTimer (int milliseconds)
{
    // The typing bubble is kept after it fades, so a non-null pointer means it was opened once,
    // not that it is visible.
    if (editValueEnabled && editBubble != nullptr)
        editBubble->startTimer (milliseconds);
}

void VornikKnob::refreshValueBubble()
{
    if (displayMode != valueBubbleMode)
        return;

    if (valueBubble == nullptr)
    {
        valueBubble = std::make_unique<VornikBubbleKnob> (*this, bubbleFadeThreshold);
        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (*valueBubble);
        valueBubble->setText (getTextFromValue (getValue()));
        valueBubble->fadeIn();
        return;
    }

    valueBubble->setText (getTextFromValue (getValue()));
    // A bubble that is still visible enough only gets its new text, so a drag does not restart the
    // fade at each move. With the default threshold of 0.95, an alpha of 0.5 fades in again and
    // 1.0 does not.
    if (valueBubble->getAlpha() < bubbleFadeThreshold)
        valueBubble->fadeIn();
}

void VornikKnob::openEditBubble()
{
    if (parameter == nullptr)
        return;

    // Taken from the parameter, not the slider, and with up to 12 characters where the value
    // bubble asks for 4.
    const auto text = parameter->getText (parameter->getValue(), editTextLength);

    if (editBubble != nullptr)
    {
        if (editBubble->getAlpha() <= bubbleFadeThreshold)
            editBubble->fadeIn();
        editBubble->placeAndSetText (text);
    }
    else
    {
        editBubble = std::make_unique<VornikBubbleEditValueKnob> (*this, bubbleFadeThreshold);
        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (*editBubble);
        editBubble->placeAndSetText (text);
        editBubble->fadeIn();
    }

    // With everything selected, the first key typed replaces the old value. The focus is asked for
    // last because a component must be showing to receive it.
    editBubble->valueEditor.selectAll();
    editBubble->valueEditor.grabKeyboardFocus();
}

void VornikKnob::buildContextMenu()
{
    // The menu is a member that is filled again at each opening; without clearing it, the items
    // would pile up.
    contextMenu.clear();

    if (editValueEnabled)
    {
        contextMenu.addItem (editValueItemId, "Edit Value");
        if (lock.isLockable())
            contextMenu.addSeparator();
    }

    if (lock.isLockable())
    {
        juce::PopupMenu lockItems;
        lockItems.setLookAndFeel (&getLookAndFeel());
        lock.addMenuItems (lockItems, menuGlyphColour (*this));
        contextMenu.addSubMenu ("Parameter Lock", lockItems);
    }
}

void VornikKnob::showContextMenu()
{
    buildContextMenu();

    juce::Component* target = this;
    // Both levels must exist, otherwise the menu is aimed at the knob itself.
    if (menuOnGrandparent != 0 && getParentComponent() != nullptr && getParentComponent()->getParentComponent() != nullptr)
        target = getParentComponent()->getParentComponent();

    // The knob may be deleted while its menu is open; the weak reference then turns null and the
    // result is dropped.
    juce::WeakReference<VornikKnob> weakThis (this);
    showMenuAsync (contextMenu, *target, *this,
                   [weakThis] (int result) {
                       if (weakThis != nullptr)
                           weakThis->handleContextMenuResult (result);
                   });
}

void VornikKnob::handleContextMenuResult (int itemId)
{
    // This id is caught before the lock sees it, so the lock's own items must not use 8.
    if (itemId == editValueItemId)
    {
        openEditBubble();
        return;
    }

    if (const auto* message = lock.applyMenuResult (itemId))
        sendActionMessage (message);
}

// The slider's own handler is not called here, as it would rebuild the text box; attachParameter
// runs it once, after the box style is set to none.
void VornikKnob::lookAndFeelChanged() { contextMenu.setLookAndFeel (&getLookAndFeel()); }
} // namespace vornik
