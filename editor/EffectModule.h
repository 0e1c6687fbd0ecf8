#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/RoundedBox.h"
#include "vornik/VornikButton.h"
#include "vornik/VornikKnob.h"

class FloatParameter;
class VemoProcessor;

// One draggable effect panel: two knobs and the power switch of one effect, greyed
// while the effect is off. Its place from left to right is the effect's place in the
// processor's chain; the window moves the panels and writes the order.
class Module : public juce::Component,
               public juce::ChangeBroadcaster,
               public juce::Slider::Listener,
               public juce::Button::Listener,
               public juce::ActionListener,
               public juce::ActionBroadcaster,
               public juce::Timer
{
public:
    // What one kind of panel shows and drives.
    struct Section
    {
        int kind;
        const char* caption;
        int upperParameter, lowerParameter, powerParameter;
        const char* upperName;
        const char* upperLow;
        const char* upperHigh;
        const char* lowerName;
        const char* lowerLow;
        const char* lowerHigh;
    };

    Module (VemoProcessor* processor, const Section& section);
    ~Module() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;

    // Fills the panel; called once, after the panel has its bounds.
    void buildSection();
    FloatParameter* getKnobParameter (juce::Slider* slider) const;

    int getKind() const noexcept { return section.kind; }
    juce::Array<vornik::VornikKnob*> knobs;
    juce::Array<vornik::VornikButton*> switches;

    int slot = 0;
    int previousSlot = 0;
    bool moduleLock = false;
    bool isDragging = false;

    // The window's part of a drag: told of the press, of each move of the slot, and of
    // the release.
    std::function<void (Module&)> onPressed;
    std::function<void (Module&)> onSlotChanged;
    std::function<void (Module&)> onReleased;

    // Drawn over the whole panel while the effect is off.
    struct ModuleDisabled : public juce::Component
    {
        void paint (juce::Graphics& g) override;
    };

    // Sets knobs and switch from their parameters (also done by the panel's own timer).
    void refreshFromParameters();
    // Closes any open value entry of the panel's knobs.
    void closeValueEntries();
    // The lock flags from the processor's list.
    void restoreLocks();

private:
    void setupKnobs();
    void styleLabels();
    void addLabel (juce::OwnedArray<juce::Label>& list, const juce::String& text, juce::Rectangle<int> bounds);
    FloatParameter* parameter (int index) const;

    VemoProcessor* processor;
    Section section;
    juce::Image switchOn, switchOff, knobFilmstrip, knobSocket;
    juce::ImageComponent dragArea;
    juce::OwnedArray<juce::ImageComponent> knobSockets;
    vornik::VornikKnob upperKnob, lowerKnob;
    vornik::VornikButton powerSwitch;
    vornik::RoundedBox background;
    juce::OwnedArray<juce::Label> captionLabels, knobNameLabels, switchLabels, rangeLabels;
    ModuleDisabled disabledOverlay;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Module)
};

// Closes, after a moment, every open value entry of the knobs whose bubbles live on
// the given component (a press on a background closes them).
void closeValueEntriesIn (juce::Component& bubbleParent);

class RingModModule : public Module
{
public:
    explicit RingModModule (VemoProcessor* processor);
};

class BitCrusherModule : public Module
{
public:
    explicit BitCrusherModule (VemoProcessor* processor);
};

class FilterModule : public Module
{
public:
    explicit FilterModule (VemoProcessor* processor);
};

class ReverbModule : public Module
{
public:
    explicit ReverbModule (VemoProcessor* processor);
};
