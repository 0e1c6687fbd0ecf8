#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// A stand-alone rounded text box that its owner fades in; a click, or fadeOut, fades
// it out and tells the change listeners.
class VornikBubble : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit VornikBubble (float alphaWhenShown);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void fadeOut();

    juce::ComponentAnimator animator;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Font font { 14.0f };
    juce::String text;
    float alphaWhenShown; // kept for the owner's fade-in; the bubble never reads it
};
} // namespace vornik
