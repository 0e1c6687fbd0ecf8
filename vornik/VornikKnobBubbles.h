#pragma once

#include "vornik/VornikKnob.h"

namespace vornik
{
// The value bubble: the knob's value text in a rounded box under the knob, shown while
// the knob is touched. The knob starts its timer; when it fires the bubble fades out.
class VornikKnob::VornikBubbleKnob : public juce::Component, public juce::Timer
{
public:
    VornikBubbleKnob (VornikKnob& ownerKnob, float alphaWhenShown);

    // Completes a running fade first, so a following fadeIn always shows the bubble.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void fadeIn();
    void fadeOut();
    bool isFading() { return animator.isAnimating (this); }

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    VornikKnob& owner;
    juce::Font font;
    juce::String text;
    float targetAlpha;
    juce::ComponentAnimator animator;
};

// The edit bubble: a text field in the same kind of box, where the user types a value
// for the knob's parameter.
class VornikKnob::VornikBubbleEditValueKnob : public juce::Component,
                                              public juce::Timer,
                                              private juce::TextEditor::Listener
{
public:
    VornikBubbleEditValueKnob (VornikKnob& ownerKnob, float alphaWhenShown);
    ~VornikBubbleEditValueKnob() override;

    void placeAndSetText (const juce::String& newText);
    void fadeIn();
    void fadeOut();
    bool isFading() { return animator.isAnimating (this); }

    juce::TextEditor valueEditor;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    VornikKnob& owner;
    float targetAlpha;
    juce::ComponentAnimator animator;
};
} // namespace vornik
