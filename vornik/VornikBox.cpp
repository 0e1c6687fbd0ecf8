/*
 * Steps a combo box to its neighbouring items when its ends are pressed, and shows chevrons there
 * under the mouse. A press is sorted by position; a step then searches for an enabled item and
 * hands its index to one shared routine. That routine selects at once or, if a step has just been
 * made, stores the index for a timer to apply. Three timers share one callback, which first checks
 * that the full interval has passed. The chevrons exist only after the arrows are enabled, which
 * has to follow the sizing of the box.
 */
#include "vornik/VornikBox.h"

#include "vornik/Artwork.h"

namespace vornik
{
namespace
{
// The chevrons' alphas are given as transparency out of 255.
constexpr int restingTransparency = 148;
constexpr int flashTransparency = 26;

// Turns a transparency into an alpha: 148 gives 107 / 255, about 0.42, and 26 gives 229 / 255,
// about 0.90.
float alphaForTransparency (int transparency)
{
    return (float) (255 - transparency) / 255.0f;
}
} // namespace

float VornikBox::restingAlpha() noexcept
{
    return alphaForTransparency (restingTransparency);
}

float VornikBox::flashAlpha() noexcept
{
    return alphaForTransparency (flashTransparency);
}

VornikBox::VornikBox() : juce::ComboBox (juce::String())
{
    // The framework's box ignores the wheel unless told; this one steps with it.
    setScrollWheelEnabled (true);
}

VornikBox::~VornikBox()
{
    stopTimer (flashResetTimer);
    stopTimer (dampingTimer);
    stopTimer (pendingStepTimer);
    animator.cancelAllAnimations (false);
}

void VornikBox::placeChevron (juce::Drawable& chevron, int x)
{
    const auto side = (float) (getHeight() - 8);
    chevron.setTransformToFit ({ (float) x, 4.0f, side, side }, juce::RectanglePlacement::centred);
    // Presses must reach the box itself, since mouseDown picks the action from the x position.
    chevron.setInterceptsMouseClicks (false, false);
    chevron.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Hidden at alpha 0 is the state from which mouseMove starts a fade-in.
    chevron.setAlpha (0.0f);
    chevron.setVisible (false);
}

void VornikBox::enableArrows()
{
    arrows = true;
    leftChevron = Artwork::createDrawable (Artwork::File::chevronLeft);
    rightChevron = Artwork::createDrawable (Artwork::File::chevronRight);
    // The same side as in placeChevron: a box 120 wide and 24 high gets 16-pixel chevrons at x 0
    // and x 104.
    const auto side = getHeight() - 8;
    for (auto [chevron, x] : { std::pair { leftChevron.get(), 0 }, std::pair { rightChevron.get(), getWidth() - side } })
    {
        if (chevron == nullptr)
            continue;
        addChildComponent (*chevron);
        placeChevron (*chevron, x);
    }
    // Newly created glyphs are black again, so the colour to search for has to be reset before
    // recolouring.
    chevronColour = juce::Colours::black;
    recolourChevrons();
}

// Replacing works by matching the present colour, so chevronColour must always name what the
// glyphs are drawn in now; otherwise the next replacement finds nothing.
void VornikBox::recolourChevrons()
{
    const auto colour = findColour (juce::ComboBox::arrowColourId);
    if (colour == chevronColour)
        return;
    for (auto* chevron : { leftChevron.get(), rightChevron.get() })
        if (chevron != nullptr)
            chevron->replaceColour (chevronColour, colour);
    chevronColour = colour;
}

// The owner enables the arrows before the window has its look-and-feel; the chevrons
// take the arrow colour again whenever the box's look-and-feel or colours change.
void VornikBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    recolourChevrons();
}

void VornikBox::clearItems()
{
    clear (juce::dontSendNotification);
}

juce::MouseCursor VornikBox::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

void VornikBox::resized()
{
    juce::ComboBox::resized();
}

VornikBox::Zone VornikBox::zoneAt (int x) const noexcept
{
    if (! arrows)
        return Zone::list;
    // At a width of 100 a fifth is 20: x up to 20 steps back, 21 to 79 opens the list, and 80
    // onwards steps forward.
    const auto fifth = getWidth() / 5;
    if (x >= 4 * fifth)
        return Zone::next;
    if (x <= fifth)
        return Zone::previous;
    return Zone::list;
}

void VornikBox::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        return;

    switch (zoneAt (e.getEventRelativeTo (this).x))
    {
        case Zone::previous: stepToPreviousItem(); break;
        case Zone::next: stepToNextItem(); break;
        case Zone::list: juce::ComboBox::mouseDown (e); break;
    }
}

bool VornikBox::isEnabledAt (int index)
{
    return isItemEnabled (getItemId (index));
}

// Searches backwards from the selection, wrapping to the end. With four items, the first selected
// and the last disabled, n goes from -1 to 3, then to 2, which is taken.
void VornikBox::stepToPreviousItem()
{
    const auto count = getNumItems();
    auto n = getSelectedItemIndex() - 1;
    if (n < 0)
        n = count - 1;
    // The probe limit ends the search even when no item is enabled.
    if (count > 1)
        for (int probe = 0; probe < 2 * count; ++probe)
        {
            if (n < 0)
                n = count - 1;
            if (isEnabledAt (n))
                break;
            --n;
        }
    applyStep (n, leftChevron.get());
}

void VornikBox::stepToNextItem()
{
    const auto count = getNumItems();
    auto b = getSelectedItemIndex() + 1;
    if (b >= count)
        b = 0;
    if (count > 1)
        for (int probe = 0; probe < 2 * count; ++probe)
        {
            if (b >= count)
                b = 0;
            if (isEnabledAt (b))
                break;
            ++b;
        }
    applyStep (b, rightChevron.get());
}

// Maps the ids 0, 10 and 11 to slots 0, 1 and 2.
VornikBox::TimerStart& VornikBox::startOf (int timerID) noexcept
{
    return timerStarts[timerID == flashResetTimer ? 0 : (timerID == dampingTimer ? 1 : 2)];
}

void VornikBox::startBoxTimer (int timerID, int intervalMs)
{
    startOf (timerID) = { juce::Time::getMillisecondCounter(), intervalMs };
    startTimer (timerID, intervalMs);
}

bool VornikBox::rearmIfEarly (int timerID)
{
    const auto& start = startOf (timerID);
    // The unsigned difference stays right when the millisecond counter wraps round.
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start.at);
    if (elapsed >= start.intervalMs)
        return false;
    // Starts the timer directly, leaving the noted start alone: a 100 ms timer called at 93 ms
    // runs 7 ms more, not a whole new window.
    startTimer (timerID, start.intervalMs - elapsed);
    return true;
}

// Steps count from the current selection, not from a waiting target. With item 0 selected, a step
// at 0 ms selects 1; steps at 50 and 80 ms both aim at 2, which is selected at about 180 ms.
void VornikBox::applyStep (int index, juce::Drawable* chevron)
{
    stepTarget = index;
    // The first step acts at once; steps within the damping window only leave their
    // target, applied once the steps pause.
    if (! isTimerRunning (dampingTimer))
    {
        setSelectedId (getItemId (index), juce::sendNotificationAsync);
        startBoxTimer (dampingTimer, dampingMs);
    }
    else
    {
        startBoxTimer (pendingStepTimer, dampingMs);
    }

    if (arrows && chevron != nullptr)
    {
        if (chevron->getAlpha() != flashAlpha())
            chevron->setAlpha (flashAlpha());
        repaint();
        // Each step restarts this timer, so the chevron stays bright until 250 ms after the last
        // one.
        startBoxTimer (flashResetTimer, flashResetMs);
    }
}

void VornikBox::fadeChevrons (float alpha)
{
    // The bounds are passed unchanged, so only the alpha moves. The animator leaves a chevron
    // visible after a fade to a positive alpha and hidden after a fade to 0, which the mouse
    // handlers rely on.
    for (auto* chevron : { leftChevron.get(), rightChevron.get() })
        if (chevron != nullptr)
            animator.animateComponent (chevron, chevron->getBounds(), alpha, fadeMs, true, 1.0, 1.0);
}

void VornikBox::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void VornikBox::mouseMove (const juce::MouseEvent&)
{
    // While a fade runs the chevron is hidden behind its proxy: wait for it to end.
    if (arrows && leftChevron != nullptr && ! leftChevron->isVisible() && ! animator.isAnimating())
        fadeChevrons (restingAlpha());
}

void VornikBox::mouseExit (const juce::MouseEvent&)
{
    if (arrows && leftChevron != nullptr && leftChevron->isVisible())
        fadeChevrons (0.0f);
}

void VornikBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::ComboBox::mouseWheelMove (e, wheel);
}

// These timers repeat until stopped, so each case stops its own once the work is done.
void VornikBox::timerCallback (int timerID)
{
    if (rearmIfEarly (timerID))
        return;

    switch (timerID)
    {
        case flashResetTimer:
            for (auto* chevron : { leftChevron.get(), rightChevron.get() })
                if (chevron != nullptr && chevron->isVisible() && chevron->getAlpha() != restingAlpha())
                    chevron->setAlpha (restingAlpha());
            stopTimer (flashResetTimer);
            break;
        case pendingStepTimer:
            setSelectedItemIndex (stepTarget, juce::sendNotificationAsync);
            // A delayed step opens a new damping window too, so a step right after it waits like
            // the others.
            startBoxTimer (dampingTimer, dampingMs);
            stopTimer (pendingStepTimer);
            break;
        case dampingTimer:
        default:
            stopTimer (timerID);
            break;
    }
}
} // namespace vornik
