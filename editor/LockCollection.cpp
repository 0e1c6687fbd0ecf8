/*
 * Walks the controls of all groups in their stored order to read or set their lock flags. A
 * message is classified first; locking or unlocking all then changes the flags, and the resulting
 * names go to the caller's function. The collection holds bare pointers and keeps no name list of
 * its own.
 */
#include "editor/LockCollection.h"

#include "engine/processor/FloatParameter.h"

// The function is called with both knobs and buttons, so it must accept either type; null entries
// are skipped.
template <typename Function>
void LockCollection::forEachControl (Function&& f) const
{
    for (const auto& group : groups)
    {
        for (auto* knob : group.knobs)
            if (knob != nullptr)
                f (*knob);
        for (auto* button : group.buttons)
            if (button != nullptr)
                f (*button);
    }
}

juce::StringArray LockCollection::collectLockedNames() const
{
    juce::StringArray names;
    forEachControl ([&] (auto& control) {
        // Controls without a parameter are left out. Two locked controls on one parameter list its
        // name twice.
        if (auto* parameter = control.getParameter(); parameter != nullptr && control.isLocked())
            names.add (parameter->getName (nameLength));
    });
    return names;
}

void LockCollection::setAllLocked (bool shouldBeLocked)
{
    forEachControl ([&] (auto& control) { control.setLocked (shouldBeLocked); });
}

bool LockCollection::isParameterLocked (int parameterIndex) const
{
    bool locked = false;
    forEachControl ([&] (auto& control) {
        if (auto* parameter = control.getParameter(); parameter != nullptr && parameter->getIndex() == parameterIndex)
            locked = locked || control.isLocked();
    });
    return locked;
}

LockCollection::Message LockCollection::classify (const juce::String& message)
{
    if (message == vornik::lockMessages::update)
        return Message::update;
    if (message == vornik::lockMessages::lockAll)
        return Message::lockAll;
    if (message == vornik::lockMessages::unlockAll)
        return Message::unlockAll;
    return Message::none;
}

bool LockCollection::handleMessage (const juce::String& message,
                                    const std::function<void (const juce::StringArray&)>& publish)
{
    const auto kind = classify (message);
    if (kind == Message::none)
        return false;
    // Flags change before the names are collected, so the list shows the new state; an update
    // message only collects.
    if (kind != Message::update)
        setAllLocked (kind == Message::lockAll);
    // Without a publish function the message still counts as handled.
    if (publish != nullptr)
        publish (collectLockedNames());
    return true;
}
