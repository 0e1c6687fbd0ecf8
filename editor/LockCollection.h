#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/VornikButton.h"
#include "vornik/VornikKnob.h"

// The lock-capable controls of the main window, in collection order: first the
// window's own knobs and buttons, then each effect panel's knobs and switches. It
// turns their lock flags into the list of locked parameter names and carries out
// "Lock All" and "Unlock All".
class LockCollection
{
public:
    struct Group
    {
        juce::Array<vornik::VornikKnob*> knobs;
        juce::Array<vornik::VornikButton*> buttons;
    };

    // The window's group first, then the panels' in the order ring modulator, bit
    // crusher, filter, reverb. The controls must outlive the collection's use.
    void setGroups (std::vector<Group> groupsInOrder) { groups = std::move (groupsInOrder); }

    // The names of the parameters whose controls are locked, in collection order.
    // Only the locked flag counts, so a button that is locked but not lockable is listed.
    juce::StringArray collectLockedNames() const;

    void setAllLocked (bool shouldBeLocked);

    // Whether some control bound to the parameter is locked.
    bool isParameterLocked (int parameterIndex) const;

    enum class Message
    {
        none,
        update,
        lockAll,
        unlockAll
    };
    static Message classify (const juce::String& message);

    // Carries out a lock message (compared exactly) and returns the new list through
    // publish; returns false for any other message, which changes nothing.
    bool handleMessage (const juce::String& message, const std::function<void (const juce::StringArray&)>& publish);

    static constexpr int nameLength = 50;

private:
    template <typename Function>
    void forEachControl (Function&& f) const;

    std::vector<Group> groups;
};
