#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The lock state that a knob or an image button carries for its parameter: the two
// flags, the padlock child that shows while locked, the lock items of its context
// menu and the messages that tell the owner about a lock choice. The owner keeps the
// processor's locked-parameter list in step with these flags.
namespace vornik
{
namespace lockMenuItemIds
{
constexpr int lock = 1;
constexpr int unlock = 2;
constexpr int lockAll = 3;
constexpr int unlockAll = 4;
} // namespace lockMenuItemIds

namespace lockMessages
{
constexpr const char* update = "LockParameterUpdate";
constexpr const char* lockAll = "LockParameterAll";
constexpr const char* unlockAll = "unLockParameterAll";
} // namespace lockMessages

class ParameterLock
{
public:
    // A knob that cannot be locked ignores setLocked; a button that cannot be locked
    // becomes locked whatever it is asked (the owner's way to pin "Bypass" in the list).
    enum class WhenNotLockable
    {
        ignoreRequest,
        becomeLocked
    };

    ParameterLock (juce::Component& widget, WhenNotLockable rule);

    void setLockable (bool shouldBeLockable);
    bool isLockable() const noexcept { return lockable; }
    bool isLocked() const noexcept { return locked; }
    void setLocked (bool shouldBeLocked);

    juce::ImageComponent& getIcon() noexcept { return icon; }

    // Appends Lock or Unlock, a separator, Lock All and Unlock All; the padlock glyphs
    // are drawn in the given colour.
    void addMenuItems (juce::PopupMenu& menu, juce::Colour glyphColour) const;

    // Applies a chosen lock item to the widget and returns the message its owner must
    // hear, or null when the id is not a lock item.
    const char* applyMenuResult (int itemId);

    static constexpr int iconSize = 13;

private:
    void updateIconVisibility();

    juce::ImageComponent icon;
    const WhenNotLockable rule;
    bool lockable = false;
    bool locked = false;
};

// Shows a menu without blocking. The result reaches the handler only when it is not 0
// (dismissed) and the widget still exists.
void showMenuAsync (juce::PopupMenu& menu, juce::Component& target, juce::Component& widget,
                    std::function<void (int)> handleResult);

// The glyph colour of a widget's menu icons: its Label text colour.
juce::Colour menuGlyphColour (const juce::Component& widget);
} // namespace vornik
