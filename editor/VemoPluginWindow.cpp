/*
 * Builds the plugin's main window and keeps its controls and the processor in step. User actions
 * travel from the control callbacks straight into the processor's parameters and sample slots; the
 * way back is one timer poll, which reads the processor and sets the controls without
 * notification, so nothing echoes. The sample mode and the effect order exist twice, in the
 * processor and as the state shown here, and the poll compares the two. Construction order
 * matters: images, then the top bar, the controls, the effect panels and finally the overlays,
 * which must lie in front.
 */
#include "editor/VemoPluginWindow.h"

#include "vornik/Artwork.h"
#include "vornik/DesktopLauncher.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "editor/SampleDisplayName.h"
#include "editor/VemoEditor.h"
#include "engine/processor/VemoProcessor.h"
#include "vornik/VornikLookAndFeel.h"

namespace
{
constexpr juce::uint32 labelColour = 0xffefece7;
// Goes with both the small and the large knob filmstrip in addKnob, so both pictures must hold the
// same number of frames.
constexpr int knobFrames = 129;
constexpr int meterFrames = 21;
// The caption arrow's x in modes 0 and 1; mode 2 uses the second value, 9 pixels further right,
// beside its longer caption "SAMPLE 1+2".
constexpr int captionArrowNarrowX = 277;
constexpr int captionArrowWideX = 286;
const char* const sampleFileFilters = "*.wav;*.aif;*.aiff";

// A fully transparent picture for the caption button. The button still takes clicks, because its
// images are set with an alpha threshold of 0, and the visible text comes from the label
// sampleCaption.
juce::Image transparentCaptionImage()
{
    juce::Image image (juce::Image::ARGB, 68, 22, true);
    image.clear (image.getBounds(), juce::Colours::transparentBlack);
    return image;
}

// Turns menu item k into the parameter's value, a little above each tenth: item 0 gives 0.01, item
// 3 gives 0.31 and the last item, 6, gives 0.61.
float lfoDestinationValue (int k) { return 0.01f + 0.1f * (float) k; }
} // namespace

// The processor and the editor are borrowed. The processor is used without a null check and has to
// outlive the window, whereas resizeEditor allows for there being no editor.
VemoPluginWindow::VemoPluginWindow (VemoProcessor& p, VemoEditor* owningEditor)
    : ringModPanel (&p), crusherPanel (&p), filterPanel (&p), reverbPanel (&p), processor (&p), editor (owningEditor)
{
    // The renderer and multisampling have to be set before the context is attached; the framework
    // does not allow changing them on an attached context.
    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);
    if (settingsStore.getMakerBool ("QX-AccelerateGUI", false))
        openGLContext.attachTo (*getTopLevelComponent());

    setSize (VemoEditor::designWidth, VemoEditor::designHeight);
    setOpaque (true);
    // A press on a knob or on the background hands the keyboard focus up to the first
    // parent that takes it; without this that is the window's first button, which the
    // next return key (a value meant for an entry that did not open) would press.
    setWantsKeyboardFocus (true);

    // The images come before the controls, which receive them as they are created. The top bar
    // comes before createControls as well, because its Bypass button joins buttonList and gets its
    // listeners, image scale and lock icon from the loop there.
    loadWindowImages();
    chrome = std::make_unique<WindowChrome> (makeChromeHost());
    chrome->buildTopBar();
    createControls();

    // A PopupMenu is not a component and so inherits no look from the window. Clearing and
    // refilling a menu keeps the look set here, so the rebuilds need not set it again.
    auto* kitLookAndFeel = sharedLookAndFeel (*processor);
    for (auto* menu : { &lfoDestinationMenu, &sampleMenu })
        menu->setLookAndFeel (kitLookAndFeel);

    for (int kind = 0; kind < 4; ++kind)
    {
        auto& panel = panelOfKind (kind);
        addAndMakeVisible (panel);
        // Each panel starts in the slot numbered like its kind; syncEffectOrder below then brings
        // in the order the processor holds.
        panel.slot = panel.previousSlot = kind;
        panel.setBounds (panelSlotX[(size_t) kind], EffectPanelSlots::panelY, 102, 252);
        panel.addActionListener (this);
        panel.buildSection();
        panel.moduleLock = processor->moduleLock;
        // Remembers the processor's order at the press. The release compares against it to find
        // out whether something other than this drag changed the order meanwhile.
        panel.onPressed = [this] (Module&) {
            for (int slot = 0; slot < 4; ++slot)
                orderAtPress[(size_t) slot] = processor->moduleOrder[(size_t) slot].load();
        };
        // While the drag goes on, the new order is only shown; the processor hears of it at the
        // release.
        panel.onSlotChanged = [this] (Module& moved) { moveEffectPanel (moved, false); };
        panel.onReleased = [this] (Module& released) {
            EffectPanelSlots::Order now;
            for (int slot = 0; slot < 4; ++slot)
                now[(size_t) slot] = processor->moduleOrder[(size_t) slot].load();
            if (now != orderAtPress)
            {
                // The order changed under the drag (a state or preset load): it wins.
                shownEffectOrder = { -1, -1, -1, -1 };
                // No real order equals four times -1, so the early return for an unchanged order
                // cannot apply, and the panels are laid out again even where the drag happened to
                // leave them in the processor's order.
                syncEffectOrder (false);
                return;
            }
            moveEffectPanel (released, true);
        };
    }

    addAndMakeVisible (dropIndicator);
    dropIndicator.setBounds (0, EffectPanelSlots::panelY, 1, 252);
    dropIndicator.setVisible (false);

    syncEffectOrder (true);

    // Added after the controls and panels so that it covers them; addChildComponent leaves it
    // hidden until a file is dragged over the window.
    addChildComponent (dropOverlay);
    dropOverlay.setBounds (getLocalBounds());
    chrome->addOverlays();

    // The first paint already shows the processor as it is (meters, sample names, the
    // switches a state restore moved), not the controls' starting values for one poll.
    pollControls();
    startTimer (pollTimerId, processor->uiRefreshMs);
    setLookAndFeel (kitLookAndFeel);
}

// The order matters. Open menus go first, as they use this window's buttons and look. The chrome
// follows while the members it refers to still exist; the poll uses it unchecked, but runs on this
// same thread and cannot come in between. The look is cleared before its owner can delete it, and
// the OpenGL context is detached while its renderer, this window, is still alive.
VemoPluginWindow::~VemoPluginWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    chrome.reset();
    setLookAndFeel (nullptr);
    for (auto* menu : { &lfoDestinationMenu, &sampleMenu })
        menu->setLookAndFeel (nullptr);
    stopTimer (pollTimerId);
    openGLContext.detach();
}

// The processor keeps ownership of the look and feel, so the pointer is good only as long as the
// processor lives.
juce::LookAndFeel* VemoPluginWindow::sharedLookAndFeel (VemoProcessor& p) { return p.lookAndFeel.get(); }

// Kind 0 is the ring modulator, 1 the crusher, 2 the filter and 3 the reverb. Any other number
// also ends at the reverb panel, so a wrong kind, such as a -1 from a cleared order, would go
// unnoticed here.
Module& VemoPluginWindow::panelOfKind (int kind)
{
    switch (kind)
    {
        case 0: return ringModPanel;
        case 1: return crusherPanel;
        case 2: return filterPanel;
        default: return reverbPanel;
    }
}

void VemoPluginWindow::loadWindowImages()
{
    using namespace vornik::Artwork;
    knobFilmstrip = getImage (File::knobFilmstrip);
    largeKnobFilmstrip = getImage (File::largeKnobFilmstrip);
    meterFilmstrip = getImage (File::meterFilmstrip);
    knobSocketImage = getImage (File::knobSocket);
    powerOffImage = getImage (File::powerOff);
    powerOnImage = getImage (File::powerOn);
    toggleOffImage = getImage (File::toggleOff);
    toggleOnImage = getImage (File::toggleOn);
    selectorOffImage = getImage (File::selectorOff);
    selectorOnImage = getImage (File::selectorOn);
    sampleMenuImage = getImage (File::sampleMenu);
    loopOffImage = getImage (File::loopOff);
    loopOnImage = getImage (File::loopOn);
    captionArrowImage = getImage (File::captionArrow);
    // The three sample modes each have a picture slot; all of them start as the same kind of
    // transparent image.
    for (auto& image : captionButtonImages)
        image = transparentCaptionImage();
}

//==============================================================================
void VemoPluginWindow::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xffccc7b6)); }

// A click on the bare background ends value entry. The effect panels are asked one by one, in
// addition to the call for the window itself.
void VemoPluginWindow::mouseDown (const juce::MouseEvent&)
{
    closeValueEntriesIn (*this);
    for (int kind = 0; kind < 4; ++kind)
        panelOfKind (kind).closeValueEntries();
}

//==============================================================================
// Creating the controls
void VemoPluginWindow::addKnob (vornik::VornikKnob& knob, int parameterIndex, const juce::Image& filmstrip, int x, int y)
{
    // Being in knobList is what gives a knob its listeners, value display, lock, socket and
    // mouse-button setting in createControls. The knob must be added before those loops run.
    knobList.add (&knob);
    addAndMakeVisible (knob);
    knob.attachParameter (processor->getParameterByIndex (parameterIndex), filmstrip, knobFrames, x, y);
}

// A negative parameterIndex makes a switch without a parameter, as for the loop and envelope
// switches. The poll cannot refresh such a switch through refreshSwitch, so its state is set by
// hand, and buttonClicked needs a branch of its own for it.
void VemoPluginWindow::addSwitch (vornik::VornikButton& button, int parameterIndex, const juce::Image& off, const juce::Image& on, int x,
                                  int y)
{
    buttonList.add (&button);
    addAndMakeVisible (button);
    button.attachParameter (parameterIndex < 0 ? nullptr : processor->getParameterByIndex (parameterIndex), off, on, x, y);
}

// Runs in stages that build on each other: controls are added to knobList and buttonList, the
// loops over these lists finish the set-up, sockets and labels are placed from the controls' final
// bounds, and applySampleMode then hides one of the two sample sets. Children added later lie in
// front of earlier ones.
void VemoPluginWindow::createControls()
{
    using namespace ParameterIndex;
    addAndMakeVisible (mainPanel);
    mainPanel.setBounds (14, 40, getWidth() - 28, 289);
    mainPanel.setColours (juce::Colour (0xff2f2f2f), juce::Colour (0xff645c53), juce::Colour (0xff645c53));
    // The loop runs over separators, so this table needs an x for every one of them.
    const int separatorX[] = { 132, 349, 457, 565 };
    for (size_t i = 0; i < separators.size(); ++i)
    {
        addAndMakeVisible (separators[i]);
        separators[i].setBounds (separatorX[i], 42, 3, mainPanel.getHeight() - 5);
    }

    addKnob (noiseGrainKnob, noiseGrain, knobFilmstrip, 38, 82);
    addKnob (noiseLevelKnob, noiseLevel, knobFilmstrip, 38, 181);
    addSwitch (noiseStereoButton, noiseStereo, toggleOffImage, toggleOnImage, 77, 266);
    addSwitch (noisePowerButton, noisePower, powerOffImage, powerOnImage, 57, 303);

    // Fills samplePathList and the items of both lists; the texts set further down then name what
    // the processor has loaded.
    refreshSampleLists();
    buildSampleMenu();
    // Added before the sample lists so that it lies behind them.
    addAndMakeVisible (sampleListBackground);
    sampleListBackground.setBounds (142, 270, 128, 22);
    sampleListBackground.setColours (juce::Colour (0xff2d2b27), juce::Colour (0xff6b645c), juce::Colour (0xff423d37));

    const std::array<int, 2> pitchIndex { samplePitch, samplePitch2 }, gainIndex { sampleGain, sampleGain2 },
        startIndex { sampleStart, sampleStart2 };
    // Both slots' controls are created at the same places. applySampleMode shows slot 2's set in
    // mode 1 and slot 1's set in modes 0 and 2.
    for (int k = 0; k < 2; ++k)
    {
        const auto slot = (size_t) k;
        addKnob (pitchKnob[slot], pitchIndex[slot], knobFilmstrip, 156, 82);
        addKnob (gainKnob[slot], gainIndex[slot], knobFilmstrip, 255, 82);
        addKnob (startKnob[slot], startIndex[slot], knobFilmstrip, 156, 181);
        // This button has no on and off look, hence the same picture twice; it only opens the
        // sample menu.
        addSwitch (sampleMenuButton[slot], -1, sampleMenuImage, sampleMenuImage, 280, 272);
        addSwitch (loopButton[slot], -1, loopOffImage, loopOnImage, 310, 272);
        loopButton[slot].setToggleState (k == 0 ? processor->loopSlot1.load() : processor->loopSlot2.load(), juce::dontSendNotification);
        loopButton[slot].setTooltip ("Loop Sample");

        auto& list = sampleList[slot];
        addAndMakeVisible (list);
        list.setBounds (142, 270, 128, 21);
        list.setTextWhenNothingSelected ("No sample ...");
        list.setJustificationType (juce::Justification::centred);
        list.addListener (this);
        list.enableArrows();
        // The text comes from the loaded path and not from a list item, because the sample may lie
        // outside the custom folder. Without notification, setting it does not start a reload
        // through comboBoxChanged.
        list.setText (sampleDisplayName (processor->getSamplePath (k)), juce::dontSendNotification);
    }

    // Both buttons are attached to the same parameter but show opposite states, so they are set
    // with refreshPair; refreshSwitch would light both or neither.
    addSwitch (postButton, samplePostFilter, selectorOffImage, selectorOnImage, 295, 199);
    addSwitch (preButton, samplePostFilter, selectorOffImage, selectorOnImage, 253, 199);
    refreshPair (postButton, preButton, processor->getParameterValue (samplePostFilter) > 0.5f);
    addSwitch (samplePowerButton, samplePower, powerOffImage, powerOnImage, 228, 303);

    for (auto [button, image, bounds] : { std::tuple { &captionButton, &captionButtonImages[0], juce::Rectangle<int> (194, 45, 89, 21) },
                                          std::tuple { &captionArrowButton, &captionArrowImage, juce::Rectangle<int> (277, 47, 12, 12) } })
    {
        addAndMakeVisible (*button);
        // The last argument is the alpha threshold for clicks: 0 lets the transparent parts take
        // them too. The first argument resizes the button to the picture, so the bounds must be
        // set afterwards.
        button->setImages (true, true, true, *image, 1.0f, {}, *image, 1.0f, {}, *image, 1.0f, {}, 0.0f);
        button->setBounds (bounds);
        button->addListener (this);
    }
    buildSampleModeMenu();
    // The menu just built may have its tick on another mode; applySampleMode at the end of this
    // method builds it again from this value.
    shownSampleMode = processor->sampleMode;

    addKnob (attackShortKnob, attackShort, knobFilmstrip, 369, 82);
    addKnob (decayShortKnob, decayShort, knobFilmstrip, 369, 181);
    addSwitch (envLinButton[0], -1, toggleOffImage, toggleOnImage, 371, 271);
    addSwitch (envExpButton[0], -1, toggleOffImage, toggleOnImage, 413, 271);
    refreshPair (envLinButton[0], envExpButton[0], processor->env1Linear);

    const int meterX[] = { 353, 462 };
    for (size_t i = 0; i < 2; ++i)
    {
        // The meters are knobs without a parameter and stay out of knobList, so they get no
        // listeners, locks or sockets. Their value is set only by pollControls, from the
        // processor's activity levels.
        auto& meter = keyActivityMeter[i];
        addAndMakeVisible (meter);
        meter.setValueDisplayMode (3, nullptr);
        meter.attachParameter (nullptr, meterFilmstrip, meterFrames, meterX[i], 49);
        meter.setImageScale (2);
        meter.setAlpha (0.95f);
    }

    addKnob (attackLongKnob, attackLong, knobFilmstrip, 477, 82);
    addKnob (decayLongKnob, decayLong, knobFilmstrip, 477, 181);
    addSwitch (envLinButton[1], -1, toggleOffImage, toggleOnImage, 480, 271);
    addSwitch (envExpButton[1], -1, toggleOffImage, toggleOnImage, 522, 271);
    refreshPair (envLinButton[1], envExpButton[1], processor->env2Linear);

    addKnob (lfoRateKnob, lfoRate, knobFilmstrip, 592, 82);
    addKnob (lfoDepthKnob, lfoDepth, knobFilmstrip, 592, 181);
    addSwitch (lfoPowerButton, lfoPower, powerOffImage, powerOnImage, 612, 303);

    addAndMakeVisible (lfoDestinationBackground);
    lfoDestinationBackground.setBounds (575, 270, 103, 22);
    lfoDestinationBackground.setColours (juce::Colour (0xff2d2b27), juce::Colour (0xff6b645c), juce::Colour (0xff423d37));
    // The label shows the destination and the button added after it lies in front and takes the
    // click that opens the menu.
    addAndMakeVisible (lfoDestinationLabel);
    lfoDestinationLabel.setBounds (575, 270, 103, 21);
    lfoDestinationLabel.setColour (juce::Label::textColourId, juce::Colour (0xffefede8));
    lfoDestinationLabel.setFont (juce::Font (12.0f));
    lfoDestinationLabel.setJustificationType (juce::Justification::centred);
    // Stands only until the first pollControls, at the end of the constructor, writes the
    // parameter's own text.
    lfoDestinationLabel.setText ("Noise Grain", juce::dontSendNotification);
    addAndMakeVisible (lfoDestinationButton);
    lfoDestinationButton.setBounds (575, 270, 103, 18);
    lfoDestinationButton.addListener (this);
    buildLfoDestinationMenu();

    addAndMakeVisible (masterPanel);
    masterPanel.setBounds (562, 336, 118, 260);
    masterPanel.setColours (juce::Colour (0xff2f2f2f), juce::Colour (0x33645c53), juce::Colour (0xff645c53));
    addKnob (randomnessKnob, randomness, largeKnobFilmstrip, 583, 395);
    addKnob (masterGainKnob, masterGain, largeKnobFilmstrip, 583, 503);

    // Only the window's own knobs are in this list; the effect panels keep theirs in their own
    // lists, which makeChromeHost passes on as groups.
    for (auto* knob : knobList)
    {
        knob->setValueDisplayMode (2, this);
        knob->addListeners (this, this);
        knob->setPopupPlacement (2);
        knob->setBubbleFadeThreshold (0.95f);
        knob->setImageScale (2);
        knob->setBubbleOffset (-8.0f);
        knob->setSwapMouseButtons (processor->leftHandedMouse);
    }
    for (auto* button : buttonList)
    {
        button->addListeners (this, this);
        button->setImageScale (2);
        button->placeLockIcon();
        button->setSwapMouseButtons (processor->leftHandedMouse);
    }

    // Needs the filled lists and attached parameters, since the locks are found through the
    // parameters' names.
    restoreLocks();

    knobSockets.clear();
    for (auto* knob : knobList)
    {
        // Slot 2's knobs lie exactly over those of slot 1, so one socket serves both.
        if (knob == &pitchKnob[1] || knob == &gainKnob[1] || knob == &startKnob[1])
            continue;
        auto* socket = knobSockets.add (new juce::ImageComponent());
        socket->setImage (knobSocketImage, juce::RectanglePlacement::centred);
        socket->setBounds (knob->getX() + 8, knob->getY() + 8, 52, 52);
        socket->toBack();
        // Adding the socket puts it in front of everything added so far, so the knob has to be
        // raised again below. Slot 2's knobs are skipped here and are raised by applySampleMode
        // when they are shown.
        addAndMakeVisible (*socket);
        // The socket must not swallow clicks meant for the window behind it.
        socket->setInterceptsMouseClicks (false, false);
        knob->toFront (false);
    }

    // Emptying the lists deletes their labels, so sampleCaption must be set anew below before
    // anything uses it.
    sectionCaptions.clear();
    controlNames.clear();
    switchLegends.clear();
    rangeLegends.clear();
    addLabel (sectionCaptions, "NOISE", { 15, 42, 116, 22 });
    addKnobLabels (noiseGrainKnob, "GRAIN", "0%", "100%");
    addKnobLabels (noiseLevelKnob, "LEVEL", "-inf", "0dB");
    const auto stereo = noiseStereoButton.getBounds();
    addLabel (controlNames, "STEREO", { stereo.getX() - 50, stereo.getY() + 3, 50, 24 });
    addSwitchLegends (noisePowerButton);
    addLabel (sectionCaptions, "SAMPLE 1", { 134, 42, 217, 22 });
    // A borrowed pointer to the label just added; applySampleMode changes its text with the mode.
    sampleCaption = sectionCaptions.getLast();
    addKnobLabels (pitchKnob[0], "PITCH", "-24st", "+24st");
    addKnobLabels (gainKnob[0], "GAIN", "-inf", "12dB");
    addKnobLabels (startKnob[0], "START", "0%", "100%");
    addSwitchLegends (samplePowerButton);
    const auto start = startKnob[0].getBounds();
    addLabel (controlNames, "FILTER", { start.getX() + 90, start.getY() - 16, start.getWidth() + 20, 22 });
    addLegendBelow (preButton, "PRE");
    addLegendBelow (postButton, "POST");
    addLabel (sectionCaptions, "SHORT ENV", { 349, 42, 108, 22 });
    addKnobLabels (attackShortKnob, "ATTACK", "0ms", "1sec");
    addKnobLabels (decayShortKnob, "DECAY", "10ms", "500ms");
    addLegendBelow (envLinButton[0], "LIN");
    addLegendBelow (envExpButton[0], "EXP");
    addLabel (sectionCaptions, "LONG ENV", { 457, 42, 108, 22 });
    addKnobLabels (attackLongKnob, "ATTACK", "0ms", "1sec");
    addKnobLabels (decayLongKnob, "DECAY", "100ms", "4sec");
    addLegendBelow (envLinButton[1], "LIN");
    addLegendBelow (envExpButton[1], "EXP");
    addLabel (sectionCaptions, "LFO", { 566, 42, 122, 22 });
    addKnobLabels (lfoRateKnob, "RATE", "1Hz", "1kHz");
    addKnobLabels (lfoDepthKnob, "DEPTH", "0%", "100%");
    addSwitchLegends (lfoPowerButton);
    addLabel (sectionCaptions, "MASTER", { masterPanel.getX(), masterPanel.getY() + 5, masterPanel.getWidth(), 22 });
    addKnobLabels (randomnessKnob, "RANDOMNESS", "0%", "100%", 19);
    addKnobLabels (masterGainKnob, "GAIN", "-inf", "6dB", 19);

    // The labels are added after the controls and partly overlap them; the range legends, for
    // instance, start 10 pixels above the knob's lower edge. Letting clicks pass through keeps the
    // covered parts of the controls usable.
    auto style = [] (juce::OwnedArray<juce::Label>& list, juce::Font font) {
        for (auto* label : list)
        {
            label->setColour (juce::Label::textColourId, juce::Colour (labelColour));
            label->setJustificationType (juce::Justification::centred);
            label->setFont (font);
            label->setInterceptsMouseClicks (false, false);
        }
    };
    style (sectionCaptions, juce::Font (15.0f, juce::Font::bold));
    style (controlNames, juce::Font (13.0f));
    style (switchLegends, juce::Font (10.5f));
    style (rangeLegends, juce::Font (10.5f));

    // Only the display is brought to the current mode here; the sample slots stay as the processor
    // holds them.
    applySampleMode (false);
}

// The list owns the label and the window only shows it, so clearing the list also takes the label
// off the window.
void VemoPluginWindow::addLabel (juce::OwnedArray<juce::Label>& list, const juce::String& text, juce::Rectangle<int> bounds)
{
    auto* label = list.add (new juce::Label ({}, text));
    addAndMakeVisible (*label);
    label->setBounds (bounds);
}

// nameLift is the distance from the knob's upper edge up to the name's; the two large master knobs
// pass 19. The low and high legends tuck under the knob's lower corners, so the knob must have its
// final bounds before this call.
void VemoPluginWindow::addKnobLabels (vornik::VornikKnob& knob, const char* name, const char* low, const char* high, int nameLift)
{
    const auto b = knob.getBounds();
    addLabel (controlNames, name, { b.getX() - 10, b.getY() - nameLift, b.getWidth() + 20, 22 });
    addLabel (rangeLegends, low, { b.getX() - 12, b.getBottom() - 10, 40, 20 });
    addLabel (rangeLegends, high, { b.getRight() - 25, b.getBottom() - 10, 40, 20 });
}

// The words stand on both sides of the switch: for one at x = 57, OFF covers 27 to 55 and ON
// starts at 85. The 28 pixels before ON leave room for the switch itself.
void VemoPluginWindow::addSwitchLegends (vornik::VornikButton& button)
{
    const auto b = button.getBounds();
    addLabel (switchLegends, "OFF", { b.getX() - 30, b.getY() - 3, 28, 20 });
    addLabel (switchLegends, "ON", { b.getX() + 28, b.getY() - 3, 28, 20 });
}

void VemoPluginWindow::addLegendBelow (vornik::VornikButton& button, const char* text)
{
    const auto b = button.getBounds();
    addLabel (controlNames, text, { b.getX() - 11, b.getBottom(), b.getWidth() + 20, 22 });
}

// Locks are matched by parameter name, cut to 50 characters, so the names have to stay stable for
// stored locks to be found. Controls sharing a parameter, such as the pre and post buttons, are
// locked together. Nothing is unlocked here.
void VemoPluginWindow::restoreLocks()
{
    const auto locked = processor->getLockedParameters();
    // Knobs and switches without a parameter have no name to look up and are passed over.
    auto isLocked = [&locked] (juce::AudioProcessorParameter* p) { return p != nullptr && locked.contains (p->getName (50)); };
    for (auto* knob : knobList)
        if (isLocked (knob->getParameter()))
            knob->setLocked (true);
    for (auto* button : buttonList)
        if (isLocked (button->getParameter()))
            button->setLocked (true);
}

// Rebuilt whenever the destination may have changed, because the tick is fixed when an item is
// added. The position in names is the destination's number: item ids count up from
// firstLfoDestinationId, and onPopupMenuResult subtracts it again.
void VemoPluginWindow::buildLfoDestinationMenu()
{
    static const char* const names[] = { "Noise Grain", "Noise Level", "Sample Pitch", "Sample Gain", "Filter Cutoff", "Crusher Rate", "RingMod Depth" };
    lfoDestinationMenu.clear();
    const int current = processor->lfoDestination;
    for (int k = 0; k < 7; ++k)
        lfoDestinationMenu.addItem (firstLfoDestinationId + k, names[k], true, k == current);
}

//==============================================================================
// Knobs, buttons, menus
FloatParameter* VemoPluginWindow::getKnobParameter (juce::Slider* slider) const
{
    // Only the window's own knobs are found. A slider outside the list gives null, and so does a
    // knob with no parameter or with one that is not a FloatParameter.
    for (auto* knob : knobList)
        if (knob == slider)
            return dynamic_cast<FloatParameter*> (knob->getParameter());
    return nullptr;
}

// kindIndex becomes 0 for pitch, 1 for gain and 2 for start, in the same order as the table in
// slotTwoIndex. It is left untouched when the answer is false.
bool VemoPluginWindow::isSlotOneKnob (juce::Slider* slider, int& kindIndex) const
{
    const std::array<const vornik::VornikKnob*, 3> slotOne { &pitchKnob[0], &gainKnob[0], &startKnob[0] };
    for (int i = 0; i < 3; ++i)
        if (slider == slotOne[(size_t) i])
        {
            kindIndex = i;
            return true;
        }
    return false;
}

namespace
{
// The slot-2 parameter of the same kind as a slot-1 sample knob.
int slotTwoIndex (int kindIndex)
{
    const int indices[] = { ParameterIndex::samplePitch2, ParameterIndex::sampleGain2, ParameterIndex::sampleStart2 };
    return indices[kindIndex];
}
} // namespace

// The value, drag start and drag end callbacks all go through here, so that in mode 2 both
// parameters receive the gesture calls as well as the values. A slider without a usable parameter
// does nothing.
void VemoPluginWindow::forEachDrivenParameter (juce::Slider* slider, const std::function<void (FloatParameter&)>& act)
{
    auto* p = getKnobParameter (slider);
    if (p == nullptr)
        return;
    act (*p);
    // In mode 2 the slot-1 sample knobs drive slot 2's parameter of the same kind too.
    int kindIndex = 0;
    if (shownSampleMode == 2 && isSlotOneKnob (slider, kindIndex))
        act (*processor->getParameterByIndex (slotTwoIndex (kindIndex)));
}

void VemoPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    // The knobs work directly in the parameter's normalised range of 0 to 1, as refreshKnob fills
    // them from getValue, so no conversion is needed.
    const auto value = (float) slider->getValue();
    forEachDrivenParameter (slider, [value] (FloatParameter& p) { p.setValueNotifyingHost (value); });
}

void VemoPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    forEachDrivenParameter (slider, [] (FloatParameter& p) { p.beginChangeGesture(); });
}

void VemoPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    forEachDrivenParameter (slider, [] (FloatParameter& p) { p.endChangeGesture(); });
}

// Called after the button has changed its toggle state. Switches with a simple on and off
// parameter share the first branch; the others need more than one value written, or open a menu.
void VemoPluginWindow::buttonClicked (juce::Button* button)
{
    if (button == &chrome->topBar.bypassButton || button == &noiseStereoButton || button == &noisePowerButton || button == &samplePowerButton || button == &lfoPowerButton)
    {
        if (auto* p = static_cast<vornik::VornikButton*> (button)->getParameter())
        {
            // The gesture calls enclose the change so that a host recording automation sees a
            // complete edit.
            p->beginChangeGesture();
            p->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
            p->endChangeGesture();
        }
    }
    else if (button == &preButton || button == &postButton)
    {
        const bool post = button == &postButton;
        // The pair is set by which button was pressed and not by its toggle state, so pressing the
        // half that is already lit keeps it lit.
        refreshPair (postButton, preButton, post);
        processor->getParameterByIndex (ParameterIndex::samplePostFilter)->setValue (post ? 1.0f : 0.0f);
    }
    else if (button == &envLinButton[0] || button == &envExpButton[0] || button == &envLinButton[1] || button == &envExpButton[1])
    {
        // Section 0 is the short envelope and section 1 the long one, matching the index of the
        // button arrays.
        const int section = (button == &envLinButton[1] || button == &envExpButton[1]) ? 1 : 0;
        const bool linear = button == &envLinButton[(size_t) section];
        refreshPair (envLinButton[(size_t) section], envExpButton[(size_t) section], linear);
        processor->setEnvelopeLinear (linear, section);
    }
    else if (button == &loopButton[0])
    {
        processor->setSampleLoop (button->getToggleState(), 0);
        // In mode 2 slot 2's loop button is hidden, so the visible one sets both slots.
        if (processor->sampleMode == 2)
            processor->setSampleLoop (button->getToggleState(), 1);
    }
    else if (button == &loopButton[1])
    {
        processor->setSampleLoop (button->getToggleState(), 1);
    }
    else if (button == &lfoDestinationButton)
    {
        showMenu (lfoDestinationMenu, lfoDestinationButton, &lfoDestinationButton);
    }
    else if (button == &sampleMenuButton[0] || button == &sampleMenuButton[1])
    {
        showMenu (sampleMenu, *button, button);
    }
    else if (button == &captionButton || button == &captionArrowButton)
    {
        // The menu hangs from whichever of the two was pressed, but the origin is captionButton
        // for both, so onPopupMenuResult needs only one test for it.
        showMenu (sampleModeMenu, *button, &captionButton);
    }
}

void VemoPluginWindow::showMenu (juce::PopupMenu& menu, juce::Component& target, juce::Component* origin)
{
    // The menu returns at once and answers later, when the window may be gone, hence the weak
    // reference. The origin is a plain pointer, but it is only compared, and only after the window
    // has been found alive.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        juce::ModalCallbackFunction::create ([origin, weakThis = juce::WeakReference<VemoPluginWindow> (this)] (int result) {
                            onPopupMenuResult (result, origin, weakThis.get());
                        }));
}

void VemoPluginWindow::onPopupMenuResult (int result, juce::Component* origin, VemoPluginWindow* window)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (result == 0 || window == nullptr)
        return;

    if (origin == &window->lfoDestinationButton)
    {
        if (result >= firstLfoDestinationId && result < firstLfoDestinationId + 7)
            window->processor->getParameterByIndex (ParameterIndex::lfoDestination)->setValue (lfoDestinationValue (result - firstLfoDestinationId));
        // Builds the menu again so that the tick follows the processor's destination.
        window->buildLfoDestinationMenu();
    }
    else if (origin == &window->sampleMenuButton[0] || origin == &window->sampleMenuButton[1])
    {
        window->onSampleMenuResult (result);
    }
    else if (origin == &window->captionButton && result >= sampleModeShort && result <= sampleModeBoth)
    {
        // Relies on the three mode ids being consecutive: the short item gives 0, the long one 1
        // and both 2.
        const int mode = result - sampleModeShort;
        // Has to be read before shownSampleMode is overwritten two lines below.
        const bool wasBoth = window->shownSampleMode == 2;
        window->processor->sampleMode = mode;
        window->shownSampleMode = mode;
        // Slots are linked on entering mode 2 and unlinked on leaving it; a change between 0 and 1
        // only swaps the visible controls. As the processor and the shown mode are already equal,
        // the next poll does not apply the mode a second time.
        window->applySampleMode (mode == 2 || wasBoth);
    }
}

void VemoPluginWindow::comboBoxChanged (juce::ComboBox* box)
{
    // Item ids start at 1, so id 1 is samplePathList[0]. With nothing selected the id is 0 and the
    // path stays empty, which skips the file check.
    const int id = box->getSelectedId();
    const auto path = id >= 1 && id <= samplePathList.size() ? samplePathList[id - 1] : juce::String();

    // A file from the list passes the same check as a dropped one, so that a file the
    // next restore would refuse never plays now.
    if (path.isNotEmpty() && (box == &sampleList[0] || box == &sampleList[1]))
    {
        if (const auto refusal = processor->checkSampleFile (path); refusal != VemoProcessor::SampleRefusal::none)
        {
            // The list already shows the refused file's name, so the text is put back to the
            // sample that is still loaded.
            box->setText (sampleDisplayName (processor->getSamplePath (box == &sampleList[1] ? 1 : 0)), juce::dontSendNotification);
            showSampleRefusal (refusal);
            return;
        }
    }

    if (box == &sampleList[0])
    {
        // Slot 1's list is hidden in mode 1, so a change arriving from it is not a choice to act
        // on.
        if (shownSampleMode == 1)
            return;
        processor->setSamplePath (0, path);
        if (shownSampleMode == 2)
            processor->setSamplePath (1, path);
        // One reload, started only after both paths are set in mode 2, covers both slots.
        processor->startBackgroundReload();
        if (shownSampleMode == 2)
            sampleList[1].setText (sampleList[0].getText(), juce::dontSendNotification);
    }
    else if (box == &sampleList[1])
    {
        processor->setSamplePath (1, path);
        processor->startBackgroundReload();
    }
}

//==============================================================================
// The poll
void VemoPluginWindow::refreshKnob (vornik::VornikKnob& knob)
{
    if (auto* p = knob.getParameter())
    {
        const double value = p->getValue();
        // Only a changed value touches the knob, which spares it needless work on every poll.
        // Without notification, sliderValueChanged does not send the value back to the host as if
        // the user had turned the knob.
        if (knob.getValue() != value)
        {
            knob.setValue (value, juce::dontSendNotification);
            knob.updateValueText();
        }
    }
}

void VemoPluginWindow::refreshSwitch (vornik::VornikButton& button)
{
    if (auto* p = button.getParameter())
        button.setToggleState (p->getValue() != 0.0f, juce::dontSendNotification);
}

// Exactly one of the two is lit afterwards, whatever state they had before.
void VemoPluginWindow::refreshPair (vornik::VornikButton& first, vornik::VornikButton& second, bool firstIsOn)
{
    first.setToggleState (firstIsOn, juce::dontSendNotification);
    second.setToggleState (! firstIsOn, juce::dontSendNotification);
}

void VemoPluginWindow::timerCallback (int timerId)
{
    if (timerId == pollTimerId)
        pollControls();
}

// The way from the processor to the controls: automation, presets and restored states show up
// here. The constructor calls it once by hand before the timer starts. It uses chrome unchecked,
// so the chrome must exist before the first call. Everything is set without notification.
void VemoPluginWindow::pollControls()
{
    chrome->refreshNotificationsButton();
    auto* destination = processor->getParameterByIndex (ParameterIndex::lfoDestination);
    lfoDestinationLabel.setText (destination->getText (destination->getValue(), 15), juce::dontSendNotification);

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto name = sampleDisplayName (processor->getSamplePath (slot));
        // Comparing first avoids resetting an unchanged text on every poll.
        if (sampleList[(size_t) slot].getText() != name)
            sampleList[(size_t) slot].setText (name, juce::dontSendNotification);
    }

    refreshKnob (noiseGrainKnob);
    refreshKnob (noiseLevelKnob);
    refreshSwitch (noiseStereoButton);
    refreshSwitch (noisePowerButton);
    // The hidden slot's knobs are refreshed as well, so they are already right when the mode
    // changes.
    for (auto* knobs : { &pitchKnob, &gainKnob, &startKnob })
        for (auto& knob : *knobs)
            refreshKnob (knob);
    refreshPair (postButton, preButton, processor->getParameterValue (ParameterIndex::samplePostFilter) > 0.5f);
    refreshSwitch (samplePowerButton);
    loopButton[0].setToggleState (processor->loopSlot1, juce::dontSendNotification);
    loopButton[1].setToggleState (processor->loopSlot2, juce::dontSendNotification);
    refreshKnob (attackShortKnob);
    refreshKnob (decayShortKnob);
    refreshPair (envLinButton[0], envExpButton[0], processor->env1Linear);
    refreshKnob (attackLongKnob);
    refreshKnob (decayLongKnob);
    refreshPair (envLinButton[1], envExpButton[1], processor->env2Linear);
    for (size_t section = 0; section < 2; ++section)
    {
        // The level is clamped because the meter expects 0 to 1; a level of 1.3 shows as a full
        // meter.
        const double level = juce::jlimit (0.0, 1.0, (double) processor->activityLevels[section].load());
        if (keyActivityMeter[section].getValue() != level)
            keyActivityMeter[section].setValue (level, juce::dontSendNotification);
    }
    refreshKnob (lfoRateKnob);
    refreshKnob (lfoDepthKnob);
    refreshSwitch (lfoPowerButton);
    refreshKnob (randomnessKnob);
    refreshKnob (masterGainKnob);
    // Host automation and restored states move "Bypass" too, so its switch follows.
    refreshSwitch (chrome->topBar.bypassButton);
    for (const int kind : { 1, 0, 2, 3 })
        panelOfKind (kind).refreshFromParameters();

    // With false the order is only taken over for display; it came from the processor, so there is
    // nothing to write back.
    syncEffectOrder (false);
    syncModuleLock();

    // The mode was changed outside this window, for instance by a restored state. Passing false
    // leaves the sample slots alone and only switches the display.
    if (processor->sampleMode != shownSampleMode)
    {
        shownSampleMode = processor->sampleMode;
        applySampleMode (false);
    }
}

//==============================================================================
// Effect panels
void VemoPluginWindow::moveEffectPanel (Module& panel, bool writeBack)
{
    // The slots are copied into a plain table, moveTo works out the new arrangement there, and the
    // result goes back to the panels. A drag under way passes writeBack as false, the release
    // passes true.
    EffectPanelSlots::Places places;
    for (int kind = 0; kind < 4; ++kind)
        places[(size_t) kind] = { panelOfKind (kind).slot, panelOfKind (kind).previousSlot };
    EffectPanelSlots::moveTo (places, panel.getKind(), shownEffectOrder);
    for (int kind = 0; kind < 4; ++kind)
    {
        panelOfKind (kind).slot = places[(size_t) kind].slot;
        panelOfKind (kind).previousSlot = places[(size_t) kind].previousSlot;
    }
    layoutEffectPanels (writeBack);
}

// Places the panels from their slots and records the inverse table: a panel of kind 2 in slot 0
// gives shownEffectOrder[0] = 2.
void VemoPluginWindow::layoutEffectPanels (bool writeBack)
{
    for (int kind = 0; kind < 4; ++kind)
    {
        auto& panel = panelOfKind (kind);
        // A panel being dragged stays under the mouse, but its slot is still recorded below.
        if (! panel.isDragging)
            panel.setBounds (panelSlotX[(size_t) panel.slot], EffectPanelSlots::panelY, 118, 252);
        shownEffectOrder[(size_t) panel.slot] = kind;
    }
    // If two panels claimed the same slot, the later kind would win and another entry would keep
    // its old value; such a table is shown but not published.
    if (writeBack && EffectPanelSlots::isPermutation (shownEffectOrder))
    {
        // Published in one step: a block sees the whole new order or the whole old one.
        processor->publishModuleOrder ({ shownEffectOrder[0], shownEffectOrder[1], shownEffectOrder[2], shownEffectOrder[3] });
    }
}

// Takes the processor's order over into the panels. It does nothing while a panel is being
// dragged, since that would move the others under the user's hand; a poll after the drag catches
// up.
void VemoPluginWindow::syncEffectOrder (bool writeBack)
{
    for (int kind = 0; kind < 4; ++kind)
        if (panelOfKind (kind).isDragging)
            return;

    EffectPanelSlots::Order order;
    for (int slot = 0; slot < 4; ++slot)
        order[(size_t) slot] = processor->moduleOrder[(size_t) slot].load();
    // The four loads above are separate, so a change in between can yield a mix: going from
    // 0,1,2,3 to 1,0,2,3 may be read as 0,0,2,3. Such a mix is no permutation and is dropped, and
    // the next poll reads again.
    if (order == shownEffectOrder || ! EffectPanelSlots::isPermutation (order))
        return;

    for (int slot = 0; slot < 4; ++slot)
    {
        auto& panel = panelOfKind (order[(size_t) slot]);
        // Both fields are set alike because no move is pending; a later drag starts from here.
        panel.slot = panel.previousSlot = slot;
    }
    layoutEffectPanels (writeBack);
}

void VemoPluginWindow::syncModuleLock()
{
    // A loaded preset, a pasted or restored state sets the flag in the processor; like
    // the order, it reaches the panels only between drags, so a drag under way ends as
    // it began.
    for (int kind = 0; kind < 4; ++kind)
        if (panelOfKind (kind).isDragging)
            return;

    // Read once, so that the four panels agree even if the flag changes during the loop.
    const bool locked = processor->moduleLock;
    for (int kind = 0; kind < 4; ++kind)
        panelOfKind (kind).moduleLock = locked;
}

//==============================================================================
// The sample area
void VemoPluginWindow::refreshSampleLists()
{
    for (auto& list : sampleList)
        if (list.getNumItems() > 0)
            list.clearItems();
    samplePathList.clear();

    const auto folder = processor->getCustomSampleFolder();
    // With no folder set, or one that has gone, lists and paths both stay empty, so no id can
    // point to an old path.
    if (folder == juce::File() || ! folder.isDirectory())
        return;

    int id = 1;
    // The framework's wildcards match case-sensitively on some systems; the list takes
    // every file a drop takes, whatever the case of its ending.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto path = entry.getFile().getFullPathName();
        if (! hasSampleFileEnding (path))
            continue;
        // A file whose display name is empty gets no item, but its path is still stored and its id
        // used up. That keeps id - 1 the right index in samplePathList, on which comboBoxChanged
        // depends.
        const auto name = sampleDisplayName (path);
        if (name.isNotEmpty())
            for (auto& list : sampleList)
                list.addItem (name, id);
        samplePathList.add (path);
        ++id;
    }
}

// One menu serves both slots' buttons; which slot a choice applies to is worked out in
// onSampleMenuResult.
void VemoPluginWindow::buildSampleMenu()
{
    sampleMenu.clear();
    sampleMenu.addItem (loadSampleId, "Load Sample");
    sampleMenu.addItem (unloadSampleId, "Unload Sample");
    sampleMenu.addSeparator();
    sampleMenu.addItem (setSampleFolderId, "Set Sample Folder");
    sampleMenu.addItem (openSampleFolderId, "Open Sample Folder");
}

// Rebuilt after every mode change to move the tick. The items' ids must keep the order of the
// modes, because the chosen mode is calculated from the id.
void VemoPluginWindow::buildSampleModeMenu()
{
    sampleModeMenu.clear();
    sampleModeMenu.addItem (sampleModeShort, "(1) Short", true, shownSampleMode == 0);
    sampleModeMenu.addItem (sampleModeLong, "(2) Long", true, shownSampleMode == 1);
    sampleModeMenu.addItem (sampleModeBoth, "(1+2) Both", true, shownSampleMode == 2);
}

// Brings the sample area to shownSampleMode: 0 shows slot 1, 1 shows slot 2, and 2 shows slot 1's
// controls for both. changeSlots says whether the processor's slots are to be linked or unlinked
// as well; it is false when the mode merely follows the processor.
void VemoPluginWindow::applySampleMode (bool changeSlots)
{
    const int mode = shownSampleMode;
    const bool showSlotTwo = mode == 1;
    for (int k = 0; k < 2; ++k)
    {
        // In mode 1 showSlotTwo is true and only k = 1 matches; in modes 0 and 2 only k = 0 does.
        const bool visible = (k == 1) == showSlotTwo;
        const auto slot = (size_t) k;
        for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchKnob[slot], &gainKnob[slot], &startKnob[slot],
                                                                            &sampleList[slot], &sampleMenuButton[slot], &loopButton[slot] })
            c->setVisible (visible);
        // Slot 2's knobs were created before the sockets that lie at the same places and would
        // otherwise stay hidden behind them.
        if (visible)
            for (auto* knob : { &pitchKnob[slot], &gainKnob[slot], &startKnob[slot] })
                knob->toFront (false);
    }
    if (sampleCaption != nullptr)
        sampleCaption->setText (mode == 0 ? "SAMPLE 1" : mode == 1 ? "SAMPLE 2"
                                                                   : "SAMPLE 1+2",
                                juce::dontSendNotification);
    // The clamp keeps a mode outside 0 to 2 from reading past the three pictures.
    const auto& picture = captionButtonImages[(size_t) juce::jlimit (0, 2, mode)];
    captionButton.setImages (true, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {}, 0.0f);
    // setImages has just resized the button to the picture's 68 by 22, so its wider bounds are set
    // again.
    captionButton.setBounds (194, 45, 89, 21);
    captionArrowButton.setTopLeftPosition (mode == 2 ? captionArrowWideX : captionArrowNarrowX, 47);

    if (mode != 2 && changeSlots)
    {
        processor->unlinkSampleSlots();
        // The path is read again after the unlinking, since the list had been showing slot 1's
        // text.
        sampleList[1].setText (sampleDisplayName (processor->getSamplePath (1)), juce::dontSendNotification);
    }
    if (mode == 2)
    {
        sampleList[1].setText (sampleList[0].getText(), juce::dontSendNotification);
        if (changeSlots)
            processor->linkSampleSlots();
    }
    buildSampleModeMenu();
}

void VemoPluginWindow::onSampleMenuResult (int id)
{
    // The slot is fixed now and captured by the chooser's callback, so a file picked later goes to
    // the slot the menu was opened for.
    const int slot = editedSlot();
    switch (id)
    {
        case loadSampleId:
        {
            const auto current = processor->getSamplePath (slot);
            // An empty or relative path has no usable folder, and juce::File expects absolute
            // paths; the chooser then gets an empty start location.
            const auto start = juce::File::isAbsolutePath (current) ? juce::File (current).getParentDirectory() : juce::File();
            launchChooser ({ "Load external WAV file", start, sampleFileFilters,
                             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
                           [this, slot] (const juce::File& chosen) { onSampleFileChosen (slot, chosen); });
            break;
        }
        case unloadSampleId:
            // Modes 0 and 1 have the same numbers as the slots they show, so one comparison picks
            // the slot; mode 2 clears both.
            for (int index = 0; index < 2; ++index)
                if (index == shownSampleMode || shownSampleMode == 2)
                {
                    processor->clearSampleSlot (index);
                    sampleList[(size_t) index].setText ({}, juce::dontSendNotification);
                }
            break;
        case openSampleFolderId:
            DesktopLauncher::revealFolder (processor->getCustomSampleFolder());
            break;
        case setSampleFolderId:
        {
            const auto folder = processor->getCustomSampleFolder();
            launchChooser ({ "Set Custom Sample Folder", folder, "*.wav",
                             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories },
                           [this] (const juce::File& chosen) { onCustomFolderChosen (chosen); });
            break;
        }
        default: break;
    }
}

void VemoPluginWindow::onSampleFileChosen (int slot, const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // A cancelled chooser delivers an empty file, which ends here and leaves the slot as it was.
    if (path.isEmpty() || chosen.isDirectory() || ! chosen.exists())
        return;

    const auto refusal = processor->loadSampleKeepingPrevious (path, slot);
    if (refusal != VemoProcessor::SampleRefusal::none)
    {
        // The list text has not been touched yet, so after a refusal it still names the previous
        // sample.
        showSampleRefusal (refusal);
        return;
    }
    const auto name = sampleDisplayName (path);
    sampleList[(size_t) slot].setText (name, juce::dontSendNotification);
    if (shownSampleMode == 2 && processor->loadSampleKeepingPrevious (path, 1) == VemoProcessor::SampleRefusal::none)
        sampleList[1].setText (name, juce::dontSendNotification);
}

void VemoPluginWindow::onCustomFolderChosen (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // Cancelling the chooser keeps the folder and the lists as they are.
    if (path.isEmpty() || ! chosen.exists())
        return;
    processor->customSampleFolder = path;
    processor->saveGlobalSettings();
    // The lists follow the folder just chosen, not the one before.
    refreshSampleLists();
}

void VemoPluginWindow::showSampleRefusal (VemoProcessor::SampleRefusal refusal)
{
    showAlert (juce::translate ("Load external WAV file"), VemoProcessor::sampleRefusalMessage (refusal));
}

//==============================================================================
bool VemoPluginWindow::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One sample file among the dragged ones is enough; filesDropped passes over the rest.
    for (const auto& file : files)
        if (hasSampleFileEnding (file))
            return true;
    return false;
}

void VemoPluginWindow::fileDragEnter (const juce::StringArray&, int, int)
{
    dropOverlay.setVisible (true);
    // Knobs and other children are raised while the window runs, so the overlay is brought to the
    // front each time; false keeps it from taking the keyboard focus.
    dropOverlay.toFront (false);
}

void VemoPluginWindow::fileDragMove (const juce::StringArray& files, int x, int y) { fileDragEnter (files, x, y); }
void VemoPluginWindow::fileDragExit (const juce::StringArray&) { dropOverlay.setVisible (false); }

// Only one file is loaded, the last that fits: dropping a.wav, b.txt and c.aif loads c.aif.
void VemoPluginWindow::filesDropped (const juce::StringArray& files, int, int)
{
    juce::String path;
    for (const auto& file : files)
        if (hasSampleFileEnding (file))
            path = file;
    if (path.isNotEmpty())
        loadDroppedSample (path);
    // A drop is not followed by fileDragExit, so the overlay is hidden here, whether or not a file
    // was loaded.
    dropOverlay.setVisible (false);
}

void VemoPluginWindow::loadDroppedSample (const juce::String& path)
{
    // The drop goes by the mode the user sees, even if the processor's mode has changed since the
    // last poll.
    processor->sampleMode = shownSampleMode;
    const int slot = editedSlot();
    const auto refusal = processor->loadSampleKeepingPrevious (path, slot);
    if (refusal != VemoProcessor::SampleRefusal::none)
    {
        showSampleRefusal (refusal);
        return;
    }
    const auto name = sampleDisplayName (path);
    if (shownSampleMode == 2)
    {
        processor->loadSampleKeepingPrevious (path, 1);
        for (auto& list : sampleList)
            list.setText (name, juce::dontSendNotification);
    }
    else
    {
        sampleList[(size_t) slot].setText (name, juce::dontSendNotification);
    }
}

//==============================================================================
VemoPluginWindow::Controls VemoPluginWindow::controls()
{
    // Collects borrowed pointers to the window's controls, valid only while the window lives. The
    // panels are listed by kind, not by the slot they currently occupy.
    Controls c {};
    c.noiseGrain = &noiseGrainKnob;
    c.noiseLevel = &noiseLevelKnob;
    c.attackShort = &attackShortKnob;
    c.decayShort = &decayShortKnob;
    c.attackLong = &attackLongKnob;
    c.decayLong = &decayLongKnob;
    c.lfoRate = &lfoRateKnob;
    c.lfoDepth = &lfoDepthKnob;
    c.randomness = &randomnessKnob;
    c.masterGain = &masterGainKnob;
    for (size_t k = 0; k < 2; ++k)
    {
        c.pitch[k] = &pitchKnob[k];
        c.gain[k] = &gainKnob[k];
        c.start[k] = &startKnob[k];
        c.activityMeter[k] = &keyActivityMeter[k];
        c.envLin[k] = &envLinButton[k];
        c.envExp[k] = &envExpButton[k];
        c.sampleMenuButton[k] = &sampleMenuButton[k];
        c.loopButton[k] = &loopButton[k];
        c.sampleList[k] = &sampleList[k];
    }
    c.noiseStereo = &noiseStereoButton;
    c.noisePower = &noisePowerButton;
    c.post = &postButton;
    c.pre = &preButton;
    c.samplePower = &samplePowerButton;
    c.lfoPower = &lfoPowerButton;
    c.captionButton = &captionButton;
    c.captionArrowButton = &captionArrowButton;
    c.lfoDestinationButton = &lfoDestinationButton;
    c.lfoDestinationLabel = &lfoDestinationLabel;
    c.sampleCaption = sampleCaption;
    for (int kind = 0; kind < 4; ++kind)
        c.panels[(size_t) kind] = &panelOfKind (kind);
    c.dropOverlay = &dropOverlay;
    return c;
}

//==============================================================================
void VemoPluginWindow::launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
{
    // When a chooserLauncher is set, it takes the request in place of the system dialog and passes
    // the choice to the same onChosen.
    if (chooserLauncher)
    {
        chooserLauncher (request, std::move (onChosen));
        return;
    }

    // The window keeps one chooser; a new one replaces the previous.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.startLocation, request.filters);
    // The dialog can answer after the window has closed. The callbacks passed in capture a plain
    // this, so they may run only once the weak reference has shown the window to be alive.
    juce::WeakReference<VemoPluginWindow> weakThis (this);
    fileChooser->launchAsync (request.flags, [weakThis, onChosen] (const juce::FileChooser& chooser) {
        if (weakThis != nullptr)
            onChosen (chooser.getResult());
    });
}

void VemoPluginWindow::showAlert (const juce::String& title, const juce::String& message)
{
    // As with the chooser, a set alertShower receives the message instead of the processor.
    if (alertShower)
    {
        alertShower (title, message);
        return;
    }
    processor->postWarning (title, message);
}

//==============================================================================
void VemoPluginWindow::actionListenerCallback (const juce::String& message)
{
    chrome->handleAction (message);
}

// Gives the chrome the window's shared objects and a set of callbacks that capture this. The
// chrome must therefore not outlive the window's members, which is why the destructor resets it
// early.
WindowChrome::Host VemoPluginWindow::makeChromeHost()
{
    // The fileChooser itself is shared, so the chrome and the window have a single chooser between
    // them.
    WindowChrome::Host host { *this, *processor, settingsStore, fileChooser, knobList, buttonList };
    host.buttonListener = this;
    host.lookAndFeel = sharedLookAndFeel (*processor);
    // The groups are collected at each call and in order of kind, so moving a panel to another
    // slot does not change which group is which.
    host.panelControls = [this] {
        std::vector<LockCollection::Group> groups;
        for (int kind = 0; kind < 4; ++kind)
            groups.push_back ({ panelOfKind (kind).knobs, panelOfKind (kind).switches });
        return groups;
    };
    host.shownSampleMode = [this] { return shownSampleMode; };
    // One panel can answer for all four, because setPanelsLocked and syncModuleLock set the flag
    // on every panel together.
    host.panelsLocked = [this] { return crusherPanel.moduleLock; };
    host.setPanelsLocked = [this] (bool locked) {
        for (int kind = 0; kind < 4; ++kind)
            panelOfKind (kind).moduleLock = locked;
    };
    host.syncEffectOrder = [this] (bool writeBack) { syncEffectOrder (writeBack); };
    // Updates the knobs at once instead of waiting for the poll. A knob the user is holding is
    // left out so that it does not jump under the mouse, and the menu is rebuilt to move its tick.
    host.afterPresetLoad = [this] {
        for (auto* knob : knobList)
            if (knob->getParameter() != nullptr && ! knob->isMouseHeld())
                refreshKnob (*knob);
        buildLfoDestinationMenu();
    };
    host.resizeEditor = [this] (double scale) {
        // Without an editor nothing is resized. The position is kept and the size follows from the
        // design size: a scale of 1.25 gives 875 by 750, with fractions cut off.
        if (juce::Component* e = editor)
            e->setBounds (e->getX(), e->getY(), (int) (scale * VemoEditor::designWidth), (int) (scale * VemoEditor::designHeight));
    };
    host.setAccelerated = [this] (bool on) {
        if (on)
            openGLContext.attachTo (*getTopLevelComponent());
        else
            openGLContext.detach();
    };
    // Brings a changed setting to existing controls; createControls gives them the initial one
    // from the processor.
    host.pushLeftHandedMouse = [this] (bool on) {
        for (auto* knob : knobList)
            knob->setSwapMouseButtons (on);
        for (auto* button : buttonList)
            button->setSwapMouseButtons (on);
    };
    host.revealFolder = [] (const juce::File& folder) { DesktopLauncher::revealFolder (folder); };
    host.openAddress = [] (const juce::String& address) { DesktopLauncher::openAddress (address); };
    return host;
}
