#pragma once

#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestAudio.h"

// Message boxes seen as the user sees them: those open inside a view (an editor) and
// those open on the desktop, what they say, and a click on one of their buttons.
namespace ShownBoxes
{
inline bool isBox (juce::Component* c) { return dynamic_cast<juce::AlertWindow*> (c) != nullptr && c->isVisible(); }

// Every shown box, inside the view (when there is one) or on the desktop.
inline std::vector<juce::AlertWindow*> find (juce::Component* view)
{
    std::vector<juce::AlertWindow*> boxes;
    if (view != nullptr)
        for (auto* child : view->getChildren())
            if (isBox (child))
                boxes.push_back (static_cast<juce::AlertWindow*> (child));
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); isBox (c))
            boxes.push_back (static_cast<juce::AlertWindow*> (c));
    return boxes;
}

// What the box says, as it offers it to a screen reader.
inline juce::String textOf (juce::AlertWindow& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText();
    return {};
}

// A click on the box's button, delivered through its window as the mouse does; then
// the messages it leads to run.
inline void clickButton (juce::AlertWindow& box, const juce::String& text, int settleMs)
{
    juce::Button* button = nullptr;
    for (auto* child : box.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            button = b;
    ASSERT_NE (button, nullptr) << text;
    auto* peer = button->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->globalToLocal (button->localPointToGlobal (button->getLocalBounds().getCentre().toFloat()));
    const auto time = juce::Time::currentTimeMillis();
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    TestAudio::pumpMessages (settleMs);
}
} // namespace ShownBoxes
