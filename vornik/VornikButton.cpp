/*
 * Turns mouse input on a two-picture button into a toggle, a click or a lock menu, and draws the
 * picture that matches the toggle state. With toggling on, the framework flips the state itself;
 * with it off, the press sets "on" and a timer started at the release clears it. Menu presses are
 * held back from the framework's press handling, and the menu's choice arrives later through
 * handleLockMenuResult.
 */
#include "vornik/VornikButton.h"

#include "engine/processor/FloatParameter.h"

namespace vornik
{
namespace
{
constexpr int maximumNameLength = 50;
constexpr int placeholderSize = 50;
constexpr float wheelDeadZone = 0.01f;
} // namespace

VornikButton::VornikButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

VornikButton::~VornikButton()
{
    stopTimer();
    lockMenu.setLookAndFeel (nullptr);
}

void VornikButton::setPictures (const juce::Image& offImage, const juce::Image& onImage, int x, int y)
{
    // This size lasts only if offImage is invalid: setImages otherwise resizes the button to that
    // picture at once, before any image scale is applied.
    setBounds (x, y, placeholderSize, placeholderSize);
    setImages (true, true, true,
               offImage, 1.0f, {},
               {}, 1.0f, {},
               onImage, 1.0f, {},
               0.0f);
    imageWidth = juce::jmax (1, offImage.getWidth());
    imageHeight = juce::jmax (1, offImage.getHeight());
}

void VornikButton::attachParameter (FloatParameter* parameterToUse, const juce::Image& offImage, const juce::Image& onImage, int x, int y)
{
    setPictures (offImage, onImage, x, y);
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);

    parameter = parameterToUse;
    if (parameter != nullptr)
    {
        lock.setLockable (true);
        // Set silently, so attaching is not reported as a click; a value of exactly 0.5 reads as
        // off.
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle (parameter->getName (maximumNameLength));
    }

    // Replaces the full picture size left by setPictures. The division drops fractions: 101 pixels
    // at scale 2 give 50.
    setBounds (x, y, imageWidth / imageScale, imageHeight / imageScale);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void VornikButton::setup (const juce::Image& offImage, const juce::Image& onImage, int x, int y, juce::Button::Listener* listener)
{
    setPictures (offImage, onImage, x, y);
    addListeners (listener, nullptr);
}

void VornikButton::setImageScale (int scale)
{
    imageScale = (scale >= 1 && scale <= 3) ? scale : 1;
    setBounds (getX(), getY(), imageWidth / imageScale, imageHeight / imageScale);
}

void VornikButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    if (buttonListener != nullptr)
        addListener (buttonListener); // the framework's listener list never holds one twice

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void VornikButton::placeLockIcon() { lock.getIcon().setBounds (0, 9, ParameterLock::iconSize, ParameterLock::iconSize); }

// With the buttons swapped, a left press opens the menu and a right press clicks; Ctrl asks for
// the menu either way.
bool VornikButton::isMenuPress (const juce::MouseEvent& e) const
{
    const bool right = e.mods.isRightButtonDown();
    const bool countsAsRight = swapMouseButtons ? ! right : right;
    return countsAsRight || e.mods.isCtrlDown();
}

void VornikButton::mouseDown (const juce::MouseEvent& e)
{
    if (isMenuPress (e))
    {
        // A menu press never clicks the button.
        if (lock.isLockable())
            showLockMenu();
        return;
    }

    if (! getClickingTogglesState())
        setToggleState (true, juce::dontSendNotification);

    juce::ImageButton::mouseDown (e);
}

void VornikButton::mouseUp (const juce::MouseEvent& e)
{
    // The release position is not tested, so a press dragged off the button has its "on" picture
    // cleared too.
    if (! isMenuPress (e) && ! getClickingTogglesState())
        startTimer (afterReleaseMs);

    juce::ImageButton::mouseUp (e);
}

void VornikButton::timerCallback()
{
    setToggleState (false, juce::dontSendNotification);
    stopTimer();
}

void VornikButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The direction picks the state rather than flipping it: deltaY 0.5 gives on, -0.5 gives off,
    // 0.005 is ignored. If the axes disagree, up wins. A state already set is not reported again.
    const bool up = wheel.deltaY > wheelDeadZone || wheel.deltaX < -wheelDeadZone;
    const bool down = wheel.deltaY < -wheelDeadZone || wheel.deltaX > wheelDeadZone;

    if (up || down)
        setToggleState (up, juce::sendNotificationSync);
}

void VornikButton::showLockMenu()
{
    lockMenu.clear();
    lock.addMenuItems (lockMenu, menuGlyphColour (*this));

    // The button can be deleted while the menu is open, so the callback holds a weak reference and
    // drops a late result.
    juce::WeakReference<VornikButton> weakThis (this);
    showMenuAsync (lockMenu, *this, *this,
                   [weakThis] (int result) {
                       if (weakThis != nullptr)
                           weakThis->handleLockMenuResult (result);
                   });
}

void VornikButton::handleLockMenuResult (int itemId)
{
    if (const auto* message = lock.applyMenuResult (itemId))
        sendActionMessage (message);
}

void VornikButton::lookAndFeelChanged()
{
    juce::ImageButton::lookAndFeelChanged();
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

juce::Image VornikButton::getCurrentImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

// Hover and press flags are ignored; the toggle state alone picks the picture. A 100 by 50 picture
// in a 40 by 40 button is drawn 40 by 20, starting at y 10.
void VornikButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto image = getCurrentImage();
    if (! image.isValid())
        return;

    // Fitted into the button with its proportions kept, as the framework places it.
    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (image.getBounds().toFloat(), getLocalBounds().toFloat())
                          .toNearestInt();
    getLookAndFeel().drawImageButton (g, const_cast<juce::Image*> (&image), area.getX(), area.getY(),
                                      area.getWidth(), area.getHeight(), {}, 1.0f, *this);
}
} // namespace vornik
