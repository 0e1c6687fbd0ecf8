/*
 * Keeps a widget's lockable and locked flags and shows the padlock to match. A menu choice travels
 * from showMenuAsync to the widget's handler; applyMenuResult then changes the flags where needed
 * and returns the message for the owner. Both setters end by updating the padlock, so it cannot
 * lag behind the flags.
 */
#include "vornik/ParameterLock.h"

#include "vornik/LockArtwork.h"

namespace vornik
{
ParameterLock::ParameterLock (juce::Component& widget, WhenNotLockable ruleToUse) : rule (ruleToUse)
{
    icon.setImage (lockArtwork::padlockPicture(), juce::RectanglePlacement::centred);
    // The padlock sits over the control: clicks on it belong to the control beneath.
    icon.setInterceptsMouseClicks (false, false);
    icon.setBounds (2, 2, iconSize, iconSize);
    icon.setVisible (false);
    // Added without being shown: only updateIconVisibility brings the padlock up.
    widget.addChildComponent (icon);
}

void ParameterLock::setLockable (bool shouldBeLockable)
{
    lockable = shouldBeLockable;
    // Under becomeLocked the locked flag survives the loss of lockability, so a pinned button
    // stays in its state.
    if (! lockable && rule == WhenNotLockable::ignoreRequest)
        locked = false;
    updateIconVisibility();
}

void ParameterLock::setLocked (bool shouldBeLocked)
{
    // With lockable false, setLocked (false) still locks a becomeLocked widget, while an
    // ignoreRequest widget keeps its flag.
    if (lockable)
        locked = shouldBeLocked;
    else if (rule == WhenNotLockable::becomeLocked)
        locked = true;

    updateIconVisibility();
}

// Both flags are needed: a button pinned by becomeLocked reports isLocked but shows no padlock.
void ParameterLock::updateIconVisibility() { icon.setVisible (lockable && locked); }

void ParameterLock::addMenuItems (juce::PopupMenu& menu, juce::Colour glyphColour) const
{
    // The glyph shows the present state and the text the action, so "Unlock" carries the closed
    // padlock.
    if (locked)
        menu.addItem (lockMenuItemIds::unlock, "Unlock", true, false, lockArtwork::lockGlyph (true, glyphColour));
    else
        menu.addItem (lockMenuItemIds::lock, "Lock", true, false, lockArtwork::lockGlyph (false, glyphColour));

    menu.addSeparator();
    menu.addItem (lockMenuItemIds::lockAll, "Lock All");
    menu.addItem (lockMenuItemIds::unlockAll, "Unlock All");
}

const char* ParameterLock::applyMenuResult (int itemId)
{
    switch (itemId)
    {
        case lockMenuItemIds::lock:
            setLocked (true);
            return lockMessages::update;
        case lockMenuItemIds::unlock:
            setLocked (false);
            return lockMessages::update;
        // The two "all" choices leave this widget's flags alone; acting on them is up to whoever
        // receives the message.
        case lockMenuItemIds::lockAll:
            return lockMessages::lockAll;
        case lockMenuItemIds::unlockAll:
            return lockMessages::unlockAll;
        default:
            return nullptr;
    }
}

void showMenuAsync (juce::PopupMenu& menu, juce::Component& target, juce::Component& widget,
                    std::function<void (int)> handleResult)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The target component also sets the target area to its own bounds, so the one-pixel area at
    // the mouse must come after it for the menu to open at the pointer.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&target)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 })
                             .withStandardItemHeight (24);

    juce::Component::SafePointer<juce::Component> safeWidget (&widget);
    menu.showMenuAsync (options, juce::ModalCallbackFunction::create (
                                     [safeWidget, handler = std::move (handleResult)] (int result) {
                                         if (result != 0 && safeWidget != nullptr)
                                             handler (result);
                                     }));
}

juce::Colour menuGlyphColour (const juce::Component& widget) { return widget.findColour (juce::Label::textColourId); }
} // namespace vornik
