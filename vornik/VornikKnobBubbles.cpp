/*
 * Places, fades and paints two boxes under a knob: one shows its value as text, the other holds a
 * text field whose entry goes to the knob's parameter. Both are positioned from the knob's own
 * bounds, so they have to share its parent. They start hidden; text and place are set first, then
 * the box fades in to its target alpha, and a timer later fades it out.
 */
#include "vornik/VornikKnobBubbles.h"

#include <cmath>

#include "engine/processor/FloatParameter.h"
#include "vornik/BubbleFade.h"

namespace vornik
{
namespace
{
constexpr float bodyCornerRadius = 7.0f;
constexpr int gapUnderKnob = 5;
constexpr int editBubbleMinimumWidth = 50;
constexpr int editBubbleHeight = 28;
constexpr int closeAfterEscapeMs = 250;
constexpr int closeAfterFocusLostMs = 500;

void prepareBubble (juce::Component& bubble, VornikKnob& owner)
{
    bubble.setAlwaysOnTop (true);
    bubble.setAlpha (0.0f);
    bubble.setVisible (false);
    bubble.setLookAndFeel (&owner.getLookAndFeel());
}

// The bubble's body, inset by one pixel, in the owner knob's bubble colours.
void paintKnobBubbleBody (juce::Graphics& g, const juce::Component& bubble, const VornikKnob& owner)
{
    bubbleFade::paintBody (g, owner, bubble.getLocalBounds().toFloat().reduced (1.0f), bodyCornerRadius);
}

// The cast drops the fraction towards zero, so an offset of -2.7 moves a bubble by -2.
int trunc (float value) { return (int) value; }
} // namespace

VornikKnob::VornikBubbleKnob::VornikBubbleKnob (VornikKnob& ownerKnob, float alphaWhenShown)
    : owner (ownerKnob), font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)), targetAlpha (alphaWhenShown)
{
    prepareBubble (*this, owner);
}

void VornikKnob::VornikBubbleKnob::setText (const juce::String& newText)
{
    // An animator also drives the bounds, so a running fade has to end before setBounds places the
    // box.
    animator.cancelAnimation (this, true);
    text = newText;

    const int w = (int) std::ceil (font.getStringWidthFloat (text));
    // Centres the text and its 20 pixels of padding on the knob: a knob 60 wide at x 100 with no
    // offset and text 30 wide gives x 105 and a width of 51.
    const int x = (owner.getWidth() - (w + 20)) / 2 + trunc (owner.getBubbleOffsetX()) + owner.getX();
    const int y = owner.getY() + trunc (owner.getBubbleOffsetY()) + owner.getHeight() + gapUnderKnob;
    setBounds (x, y, w + 21, 3 + trunc (1.6f * font.getHeight()));
    repaint();
}

void VornikKnob::VornikBubbleKnob::fadeIn()
{
    // A countdown left from an earlier showing would otherwise fade the bubble out too soon.
    stopTimer();
    bubbleFade::fadeIn (*this, animator, targetAlpha);
}

void VornikKnob::VornikBubbleKnob::fadeOut()
{
    stopTimer();
    bubbleFade::fadeOut (*this, animator);
    stopTimer();
}

// JUCE timers repeat; fadeOut stops this one, so it fires once for each start.
void VornikKnob::VornikBubbleKnob::timerCallback() { fadeOut(); }

void VornikKnob::VornikBubbleKnob::paint (juce::Graphics& g)
{
    paintKnobBubbleBody (g, *this, owner);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}

VornikKnob::VornikBubbleEditValueKnob::VornikBubbleEditValueKnob (VornikKnob& ownerKnob, float alphaWhenShown)
    : owner (ownerKnob), targetAlpha (alphaWhenShown)
{
    prepareBubble (*this, owner);
    setWantsKeyboardFocus (true);

    valueEditor.setJustification (juce::Justification::centred);
    valueEditor.setFont (juce::Font (14.0f, juce::Font::plain));
    valueEditor.setText ("0", juce::dontSendNotification);
    valueEditor.addListener (this);
    addAndMakeVisible (valueEditor);
}

VornikKnob::VornikBubbleEditValueKnob::~VornikBubbleEditValueKnob() { valueEditor.removeListener (this); }

void VornikKnob::VornikBubbleEditValueKnob::placeAndSetText (const juce::String& newText)
{
    // A knob narrower than 50 gets a bubble that overhangs equally on both sides: 40 wide at x 100
    // gives width 50 and x 95.
    const int width = juce::jmax (editBubbleMinimumWidth, owner.getWidth());
    const int x = trunc (owner.getBubbleOffsetX()) + owner.getX() - (width - owner.getWidth()) / 2;
    const int y = owner.getY() + trunc (owner.getBubbleOffsetY()) + owner.getHeight() + gapUnderKnob;
    setBounds (x, y, width, editBubbleHeight);
    valueEditor.setBounds (0, -2, width, editBubbleHeight);
    valueEditor.setText (newText, juce::dontSendNotification);
    repaint();
}

void VornikKnob::VornikBubbleEditValueKnob::fadeIn()
{
    stopTimer();
    bubbleFade::fadeIn (*this, animator, targetAlpha);
}

void VornikKnob::VornikBubbleEditValueKnob::fadeOut()
{
    stopTimer();
    bubbleFade::fadeOut (*this, animator);
}

void VornikKnob::VornikBubbleEditValueKnob::timerCallback()
{
    fadeOut();
    stopTimer();
}

void VornikKnob::VornikBubbleEditValueKnob::paint (juce::Graphics& g) { paintKnobBubbleBody (g, *this, owner); }

void VornikKnob::VornikBubbleEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    auto* knobParameter = owner.getParameter();
    if (knobParameter == nullptr)
        return;

    // The parameter decides what a value outside 0..1 means; the knob follows through
    // its owner, which resynchronises its controls from the parameters.
    knobParameter->setValueNotifyingHost (knobParameter->getValueForText (valueEditor.getText()));
    // Reads the value back so that the field shows it in the parameter's own format. Return leaves
    // the bubble open, with the text selected for another entry.
    valueEditor.setText (knobParameter->getText (knobParameter->getValue(), editTextLength), juce::dontSendNotification);
    valueEditor.grabKeyboardFocus();
    valueEditor.selectAll();
}

// Escape leaves the parameter untouched and only starts the closing countdown.
void VornikKnob::VornikBubbleEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&) { startTimer (closeAfterEscapeMs); }

// If Escape has already started the timer, this restarts the count with the longer delay.
void VornikKnob::VornikBubbleEditValueKnob::textEditorFocusLost (juce::TextEditor&) { startTimer (closeAfterFocusLostMs); }
} // namespace vornik
