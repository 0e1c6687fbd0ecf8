/*
 * Builds a draggable panel for one effect and keeps its two knobs and power switch in step with
 * the processor's parameters. User changes travel from the controls through the listener callbacks
 * to the parameters, while a timer copies parameter values back without notification, so the two
 * directions do not feed each other. Dragging moves the panel along a fixed row and reports its
 * slot through callbacks, leaving the order of the effects to the receiver. The four panel kinds
 * share this code and differ by their Section, plus snapping steps for the crusher.
 */
#include "editor/EffectModule.h"

#include "vornik/Artwork.h"
#include "vornik/VornikKnobBubbles.h"
#include "editor/EffectPanelSlots.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
constexpr juce::uint32 labelColour = 0xffefece7;
constexpr int closeValueEntryMs = 100;

// The bit crusher's knobs snap to their steps.
constexpr double crusherBitsInterval = 1.0 / 15.0;
// A step of 0.02 gives 51 positions from 0 to 1; 1/15 gives 16, as many as the whole numbers from
// 1bit to 16bit.
constexpr double crusherRateInterval = 0.02;

// In each Section the parameter indexes and texts run upper knob first, then lower. The range
// texts are only printed beside the knobs and do not set what a knob can reach.
const Module::Section ringModSection { 0, "RING MOD", ParameterIndex::ringModFreq, ParameterIndex::ringModDepth, ParameterIndex::ringModPower,
                                       "FREQUENCY", "20Hz", "18kHz", "DEPTH", "0%", "100%" };
const Module::Section crusherSection { 1, "CRUSHER", ParameterIndex::crusherBit, ParameterIndex::crusherRate, ParameterIndex::crusherPower,
                                       "BITS", "1bit", "16bit", "RATE", "1x", "50x" };
const Module::Section filterSection { 2, "FILTER", ParameterIndex::filterFrequency, ParameterIndex::filterResonance, ParameterIndex::filterPower,
                                      "FREQUENCY", "2kHz", "15kHz", "RESONANCE", "0%", "100%" };
const Module::Section reverbSection { 3, "REVERB", ParameterIndex::reverbSize, ParameterIndex::reverbWet, ParameterIndex::reverbPower,
                                      "SIZE", "SMALL", "BIG", "WET", "0%", "100%" };
} // namespace

Module::Module (VemoProcessor* p, const Section& s) : processor (p), section (s)
{
    switchOn = vornik::Artwork::getImage (vornik::Artwork::File::powerOn);
    switchOff = vornik::Artwork::getImage (vornik::Artwork::File::powerOff);
    knobSocket = vornik::Artwork::getImage (vornik::Artwork::File::knobSocket);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The panel keeps the keyboard focus a press on it or on its knobs gives, so the
    // next return key does not switch its power button.
    setWantsKeyboardFocus (true);
    // The timer may fire before buildSection has run; knobs and switches are still empty then, so
    // a refresh does nothing.
    startTimer (100);
}

// Ends the refreshes before the controls they walk through are destroyed.
Module::~Module() { stopTimer(); }

FloatParameter* Module::parameter (int index) const { return processor->getParameterByIndex (index); }

FloatParameter* Module::getKnobParameter (juce::Slider* slider) const
{
    // The knob is recognised by its address. Any other slider gives null, which the slider
    // callbacks check before use.
    if (slider == &upperKnob)
        return parameter (section.upperParameter);
    if (slider == &lowerKnob)
        return parameter (section.lowerParameter);
    return nullptr;
}

//==============================================================================
void Module::buildSection()
{
    // Children stack in the order they are added, so the background goes in first and everything
    // later is drawn over it.
    addAndMakeVisible (background);
    background.setBounds (1, 1, getWidth() - 2, getHeight() - 2);
    background.setColours (juce::Colour (0xff2f2f2f), juce::Colour (0x33597e45), juce::Colour (0xff597e45));
    background.repaint();

    knobFilmstrip = vornik::Artwork::getImage (vornik::Artwork::File::knobFilmstrip);

    // Has no image of its own: it lies over the background to catch presses and passes them to
    // this panel's mouse handlers.
    addAndMakeVisible (dragArea);
    dragArea.setBounds (0, 0, 99, 252);
    dragArea.addMouseListener (this, true);

    for (auto [knob, index, y] : { std::tuple { &upperKnob, section.upperParameter, 44 }, std::tuple { &lowerKnob, section.lowerParameter, 135 } })
    {
        knobs.add (knob);
        addAndMakeVisible (*knob);
        knob->attachParameter (parameter (index), knobFilmstrip, 129, 16, y);
    }
    if (section.kind == crusherSection.kind)
    {
        // The knobs work in the 0 to 1 range, so snapping happens there: 0.48 on the upper knob is
        // 7.2 steps and lands on 7/15, about 0.467.
        upperKnob.setRange (0.0, 1.0, crusherBitsInterval);
        lowerKnob.setRange (0.0, 1.0, crusherRateInterval);
    }

    switches.add (&powerSwitch);
    addAndMakeVisible (powerSwitch);
    powerSwitch.attachParameter (parameter (section.powerParameter), switchOff, switchOn, 35, 219);

    // Needs the lists filled above, and must precede the labels, which are placed from the
    // controls' final bounds.
    setupKnobs();

    captionLabels.clear();
    knobNameLabels.clear();
    switchLabels.clear();
    rangeLabels.clear();
    addLabel (captionLabels, section.caption, { 0, 5, getWidth(), 22 });
    const std::tuple<vornik::VornikKnob*, const char*, const char*, const char*, int> knobTexts[] {
        { &upperKnob, section.upperName, section.upperLow, section.upperHigh, 12 },
        { &lowerKnob, section.lowerName, section.lowerLow, section.lowerHigh, 14 },
    };
    for (const auto& [knob, name, low, high, lowInset] : knobTexts)
    {
        // The name is 10 pixels wider than the knob on both sides, which centres it. The high text
        // starts 25 pixels before the right edge and, being 40 wide, ends 15 beyond it.
        const auto b = knob->getBounds();
        addLabel (knobNameLabels, name, { b.getX() - 10, b.getY() - 16, b.getWidth() + 20, 22 });
        addLabel (rangeLabels, low, { b.getX() - lowInset, b.getBottom() - 10, 40, 20 });
        addLabel (rangeLabels, high, { b.getRight() - 25, b.getBottom() - 10, 40, 20 });
    }
    const auto s = powerSwitch.getBounds();
    addLabel (switchLabels, "OFF", { s.getX() - 30, s.getY() - 3, s.getWidth(), 20 });
    addLabel (switchLabels, "ON", { s.getX() + 28, s.getY() - 3, s.getWidth(), 20 });

    styleLabels();
}

void Module::addLabel (juce::OwnedArray<juce::Label>& list, const juce::String& text, juce::Rectangle<int> bounds)
{
    // The list owns the label; the panel only shows it as a child.
    auto* label = list.add (new juce::Label ({}, text));
    addAndMakeVisible (*label);
    label->setBounds (bounds);
}

void Module::setupKnobs()
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    background.setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    for (auto* knob : knobs)
    {
        knob->setValueDisplayMode (2, this);
        knob->addListeners (this, this);
        knob->setPopupPlacement (2);
        knob->setBubbleFadeThreshold (0.95f);
        knob->setImageScale (2);
        knob->setBubbleOffset ((float) (-knob->getHeight() - 32));
        knob->setMenuOnGrandparent (1);
    }
    for (auto* button : switches)
    {
        button->addListeners (this, this);
        button->setImageScale (2);
    }

    knobSockets.clear();
    for (auto* knob : knobs)
    {
        // A socket is added after the knobs and would cover them, so its knob is raised again,
        // without taking the keyboard focus.
        auto* socket = knobSockets.add (new juce::ImageComponent());
        socket->setImage (knobSocket, juce::RectanglePlacement::centred);
        socket->setBounds (knob->getX() + 8, knob->getY() + 8, 52, 52);
        addAndMakeVisible (*socket);
        socket->setInterceptsMouseClicks (false, false);
        knob->toFront (false);
    }
    restoreLocks();
}

void Module::restoreLocks()
{
    // Locks are matched by parameter name, so the list must hold names as getName (50) gives them.
    // This only sets locks: a control whose name is absent keeps its flag.
    const auto locked = processor->getLockedParameters();
    for (auto* knob : knobs)
        if (auto* p = knob->getParameter(); p != nullptr && locked.contains (p->getName (50)))
            knob->setLocked (true);
    for (auto* button : switches)
        if (auto* p = button->getParameter(); p != nullptr && locked.contains (p->getName (50)))
            button->setLocked (true);
}

void Module::styleLabels()
{
    auto style = [] (juce::OwnedArray<juce::Label>& list, juce::Font font) {
        for (auto* label : list)
        {
            label->setJustificationType (juce::Justification::centred);
            label->setColour (juce::Label::textColourId, juce::Colour (labelColour));
            label->setFont (font);
            // Lets a press on a text reach the drag area beneath it.
            label->setInterceptsMouseClicks (false, false);
        }
    };
    style (captionLabels, juce::Font (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::bold));
    style (knobNameLabels, juce::Font (13.0f));
    style (switchLabels, juce::Font (11.0f));
    style (rangeLabels, juce::Font (10.5f));

    // Added last to lie over all controls, and hidden until the refresh below reads the switch. It
    // ignores clicks, so a greyed panel can still be switched on.
    addChildComponent (disabledOverlay);
    disabledOverlay.setBounds (getLocalBounds());
    disabledOverlay.setInterceptsMouseClicks (false, false);
    refreshFromParameters();
}

void Module::ModuleDisabled::paint (juce::Graphics& g)
{
    // The alpha of 0x6b, about 42 percent, leaves the controls visible underneath.
    g.setColour (juce::Colour (0x6b66686b));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 3.0f, 3.0f);
}

//==============================================================================
void Module::refreshFromParameters()
{
    for (auto* knob : knobs)
    {
        auto* p = knob->getParameter();
        // A knob held by the mouse is left alone, or the timer would pull it away from the user's
        // hand.
        if (p == nullptr || knob->isMouseHeld())
            continue;
        const double value = p->getValue();
        if (knob->getValue() != value)
        {
            // Without notification, so a value coming from the parameter is not sent back through
            // sliderValueChanged as a user's edit.
            knob->setValue (value, juce::dontSendNotification);
            knob->updateValueText();
        }
    }
    for (auto* button : switches)
    {
        // A value of exactly 0.5 counts as off.
        if (auto* p = button->getParameter())
            button->setToggleState (p->getValue() > 0.5f, juce::dontSendNotification);
        disabledOverlay.setVisible (! button->getToggleState());
    }
}

void Module::timerCallback() { refreshFromParameters(); }

void closeValueEntriesIn (juce::Component& bubbleParent)
{
    // The knobs' value-entry bubbles live on the component their knobs named as the
    // bubbles' parent; each closes itself when its timer fires.
    for (auto* child : bubbleParent.getChildren())
        if (auto* entry = dynamic_cast<vornik::VornikKnob::VornikBubbleEditValueKnob*> (child))
            entry->startTimer (closeValueEntryMs);
}

// Works because setupKnobs hands this panel to its knobs as the place for their bubbles; only
// direct children are searched.
void Module::closeValueEntries() { closeValueEntriesIn (*this); }

//==============================================================================
void Module::mouseDown (const juce::MouseEvent& event)
{
    // The event may come from the drag area, hence the conversion to panel coordinates. A locked
    // panel cannot be dragged, but a press on it still closes value entries.
    if (! moduleLock)
    {
        dragger.startDraggingComponent (this, event.getEventRelativeTo (this));
        toFront (true);
        isDragging = true;
        if (onPressed)
            onPressed (*this);
    }
    closeValueEntries();
}

void Module::mouseDrag (const juce::MouseEvent& event)
{
    if (moduleLock)
        return;
    dragger.dragComponent (this, event.getEventRelativeTo (this), nullptr);
    // The dragger has just moved the panel freely in both directions; this limits the left edge
    // and puts the panel back on its row, so it slides only sideways.
    const int x = EffectPanelSlots::limitLeftEdge (getX());
    setBounds (x, EffectPanelSlots::panelY, getWidth(), getHeight());
    isDragging = true;
    // The slot depends on the limited edge and on previousSlot, which is only read here. The
    // callback runs for every drag event, even if the slot stays the same.
    slot = EffectPanelSlots::slotForLeftEdge (x, previousSlot);
    if (onSlotChanged)
        onSlotChanged (*this);
}

void Module::mouseUp (const juce::MouseEvent&)
{
    if (moduleLock)
        return;
    // Cleared first, so the callback already sees the drag as finished.
    isDragging = false;
    if (onReleased)
        onReleased (*this);
}

//==============================================================================
void Module::sliderValueChanged (juce::Slider* slider)
{
    if (auto* p = getKnobParameter (slider))
        p->setValueNotifyingHost ((float) slider->getValue());
}

void Module::sliderDragStarted (juce::Slider* slider)
{
    // Paired with endChangeGesture in sliderDragEnded, so the host can treat the whole drag as one
    // edit.
    if (auto* p = getKnobParameter (slider))
        p->beginChangeGesture();
}

void Module::sliderDragEnded (juce::Slider* slider)
{
    if (auto* p = getKnobParameter (slider))
        p->endChangeGesture();
}

void Module::buttonClicked (juce::Button* button)
{
    // Only the parameter is written here; the grey overlay follows at the next refresh.
    if (button == &powerSwitch)
        if (auto* p = parameter (section.powerParameter))
            p->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
}

// Passes messages on to whoever listens to the panel, so they need not register with its controls.
void Module::actionListenerCallback (const juce::String& message) { sendActionMessage (message); }

//==============================================================================
RingModModule::RingModModule (VemoProcessor* p) : Module (p, ringModSection) {}
// The subclasses only choose a Section; all behaviour is in Module.
BitCrusherModule::BitCrusherModule (VemoProcessor* p) : Module (p, crusherSection) {}
FilterModule::FilterModule (VemoProcessor* p) : Module (p, filterSection) {}
ReverbModule::ReverbModule (VemoProcessor* p) : Module (p, reverbSection) {}
