#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/ParameterLock.h"

class FloatParameter;

namespace vornik
{
// The kit's image button: an "off" and an "on" picture drawn at a multiple of the
// screen resolution. A parameter button toggles at the press and can be locked; an
// action button shows "on" while pressed and for a moment after the release, then
// reports its click.
class VornikButton : public juce::ImageButton, public juce::ActionBroadcaster, public juce::Timer
{
public:
    static constexpr int afterReleaseMs = 80;

    VornikButton();
    ~VornikButton() override;

    void attachParameter (FloatParameter* parameterToUse, const juce::Image& offImage, const juce::Image& onImage, int x, int y);
    void setup (const juce::Image& offImage, const juce::Image& onImage, int x, int y, juce::Button::Listener* listener);
    void setImageScale (int scale);
    void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);
    void placeLockIcon();
    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }

    FloatParameter* getParameter() const noexcept { return parameter; }
    int getImageScale() const noexcept { return imageScale; }

    void setLocked (bool shouldBeLocked) { lock.setLocked (shouldBeLocked); }
    bool isLocked() const noexcept { return lock.isLocked(); }
    bool isLockable() const noexcept { return lock.isLockable(); }
    // The owner clears this for a button that must never offer the lock menu.
    void setLockable (bool shouldBeLockable) { lock.setLockable (shouldBeLockable); }
    const juce::ImageComponent& getLockIcon() noexcept { return lock.getIcon(); }

    // The menu as it was built for the last right-click, and where its choice arrives.
    const juce::PopupMenu& getLockMenu() const noexcept { return lockMenu; }
    void handleLockMenuResult (int itemId);

    // While off, always the "off" picture, also when hovered or pressed.
    juce::Image getCurrentImage() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

private:
    void setPictures (const juce::Image& offImage, const juce::Image& onImage, int x, int y);
    bool isMenuPress (const juce::MouseEvent&) const;
    void showLockMenu();

    int imageScale = 1;
    int imageWidth = 1;
    int imageHeight = 1;
    ParameterLock lock { *this, ParameterLock::WhenNotLockable::becomeLocked };
    juce::PopupMenu lockMenu;
    bool swapMouseButtons = false;
    FloatParameter* parameter = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VornikButton)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikButton)
};
} // namespace vornik
