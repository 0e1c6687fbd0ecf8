#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/EffectModule.h"
#include "editor/EffectPanelSlots.h"
#include "editor/LostReleaseRecovery.h"
#include "vornik/PanelMarkers.h"
#include "vornik/RoundedBox.h"
#include "engine/processor/SettingsStore.h"
#include "engine/processor/VemoProcessor.h"
#include "vornik/VornikBox.h"
#include "vornik/VornikButton.h"
#include "vornik/VornikKnob.h"
#include "editor/WindowChrome.h"

class FloatParameter;

class VemoEditor;

// The whole user interface in a fixed 700 by 600 design space. It keeps no copy of
// the instrument's state: a timer pulls every value from the processor into the
// controls, which is how automation, preset loads and state restores become visible.
class VemoPluginWindow : public juce::Component,
                         public juce::Slider::Listener,
                         public juce::ChangeListener,
                         public juce::Button::Listener,
                         public juce::ActionListener,
                         public juce::ComboBox::Listener,
                         public juce::MultiTimer,
                         public juce::FileDragAndDropTarget,
                         public juce::OpenGLRenderer
{
public:
    static constexpr int pollTimerId = 0;

    VemoPluginWindow (VemoProcessor& processor, VemoEditor* editor);
    ~VemoPluginWindow() override;

    // The look-and-feel the processor shares with every editor of this instance.
    static juce::LookAndFeel* sharedLookAndFeel (VemoProcessor& processor);

    //==========================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    // The top bar, menus and overlays (built with the window).
    WindowChrome& getChrome() noexcept { return *chrome; }
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void actionListenerCallback (const juce::String& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void timerCallback (int timerId) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The window draws nothing of its own through OpenGL: the framework renders the
    // component tree.
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    //==========================================================================
    // File choosers. Every chooser is launched through this seam, so that tests can
    // answer it without a dialog; the default launches the framework's own chooser
    // asynchronously and keeps it as the window's one chooser.
    struct ChooserRequest
    {
        juce::String title;
        juce::File startLocation;
        juce::String filters;
        int flags = 0;
    };
    using ChooserLauncher = std::function<void (const ChooserRequest&, std::function<void (const juce::File&)> onChosen)>;
    void setChooserLauncher (ChooserLauncher launcher) { chooserLauncher = std::move (launcher); }

    // Alerts go through a seam too (title, message); the default posts a warning box to
    // the processor's alerts, which opens it inside the editor, one at a time.
    using AlertShower = std::function<void (const juce::String& title, const juce::String& message)>;
    void setAlertShower (AlertShower shower) { alertShower = std::move (shower); }

    bool isOpenGLAttached() const noexcept { return openGLContext.isAttached(); }
    const DragDropRect& getDropOverlay() const noexcept { return dropOverlay; }

    //==========================================================================
    // The controls (built once) and what they drive.
    void createControls();
    FloatParameter* getKnobParameter (juce::Slider* slider) const;
    void buildLfoDestinationMenu();
    static void onPopupMenuResult (int result, juce::Component* origin, VemoPluginWindow* window);

    // The sample area.
    void refreshSampleLists();
    void buildSampleMenu();
    void buildSampleModeMenu();
    void applySampleMode (bool changeSlots);
    void onSampleMenuResult (int id);
    void onSampleFileChosen (int slot, const juce::File& chosen);
    void onCustomFolderChosen (const juce::File& chosen);

    // The effect panels.
    void moveEffectPanel (Module& panel, bool writeBack);
    void layoutEffectPanels (bool writeBack);
    void syncEffectOrder (bool writeBack);
    // The panels' copies of the processor's lock flag, which the options menu ticks from.
    void syncModuleLock();

    // Menu ids of the window's popup menus.
    enum MenuId
    {
        sampleModeShort = 500,
        sampleModeLong = 501,
        sampleModeBoth = 502,
        loadSampleId = 3000,
        unloadSampleId = 3019,
        openSampleFolderId = 3020,
        setSampleFolderId = 3021,
        firstLfoDestinationId = 4000,
    };

    // For the tests, which reach the controls as a user does, through the component
    // tree; these name which child is which.
    struct Controls
    {
        vornik::VornikKnob *noiseGrain, *noiseLevel, *attackShort, *decayShort, *attackLong, *decayLong, *lfoRate, *lfoDepth,
            *randomness, *masterGain;
        std::array<vornik::VornikKnob*, 2> pitch, gain, start, activityMeter;
        vornik::VornikButton *noiseStereo, *noisePower, *post, *pre, *samplePower, *lfoPower, *captionButton, *captionArrowButton,
            *lfoDestinationButton;
        std::array<vornik::VornikButton*, 2> envLin, envExp, sampleMenuButton, loopButton;
        std::array<vornik::VornikBox*, 2> sampleList;
        juce::Label *lfoDestinationLabel, *sampleCaption;
        std::array<Module*, 4> panels;
        DragDropRect* dropOverlay;
    };
    Controls controls();
    const juce::StringArray& getSamplePathList() const noexcept { return samplePathList; }
    int getShownSampleMode() const noexcept { return shownSampleMode; }
    const juce::PopupMenu& getSampleModeMenu() const noexcept { return sampleModeMenu; }
    const juce::PopupMenu& getLfoDestinationMenu() const noexcept { return lfoDestinationMenu; }

private:
    void launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen);
    void showAlert (const juce::String& title, const juce::String& message);
    void loadDroppedSample (const juce::String& path);

    void loadWindowImages();
    void pollControls();
    void refreshKnob (vornik::VornikKnob& knob);
    void refreshSwitch (vornik::VornikButton& button);
    void refreshPair (vornik::VornikButton& on, vornik::VornikButton& off, bool firstIsOn);
    void addKnob (vornik::VornikKnob& knob, int parameterIndex, const juce::Image& filmstrip, int x, int y);
    void addSwitch (vornik::VornikButton& button, int parameterIndex, const juce::Image& off, const juce::Image& on, int x, int y);
    void addLabel (juce::OwnedArray<juce::Label>& list, const juce::String& text, juce::Rectangle<int> bounds);
    void addKnobLabels (vornik::VornikKnob& knob, const char* name, const char* low, const char* high, int nameLift = 16);
    void addSwitchLegends (vornik::VornikButton& button);
    void addLegendBelow (vornik::VornikButton& button, const char* text);
    void showMenu (juce::PopupMenu& menu, juce::Component& target, juce::Component* origin);
    void showSampleRefusal (VemoProcessor::SampleRefusal refusal);
    int editedSlot() const noexcept { return shownSampleMode == 1 ? 1 : 0; }
    bool isSlotOneKnob (juce::Slider* slider, int& kindIndex) const;
    // Calls act on the parameter a knob drives, and on slot 2's twin when it follows.
    void forEachDrivenParameter (juce::Slider* slider, const std::function<void (FloatParameter&)>& act);
    void restoreLocks();
    WindowChrome::Host makeChromeHost();
    Module& panelOfKind (int kind);

    // Members in the order the window builds them.
    RingModModule ringModPanel;
    BitCrusherModule crusherPanel;
    FilterModule filterPanel;
    ReverbModule reverbPanel;
    Indicator dropIndicator;
    std::array<int, 5> panelSlotX { EffectPanelSlots::slotX };
    EffectPanelSlots::Order shownEffectOrder { -1, -1, -1, -1 };
    // The processor's order when a panel was pressed: a drag that ends after a state or
    // preset load changed the order must not overwrite it.
    EffectPanelSlots::Order orderAtPress { -1, -1, -1, -1 };
    juce::Array<vornik::VornikButton*> buttonList;
    juce::Array<vornik::VornikKnob*> knobList;

    juce::Image knobFilmstrip, largeKnobFilmstrip, meterFilmstrip, knobSocketImage, powerOffImage, powerOnImage, toggleOffImage,
        toggleOnImage, selectorOffImage, selectorOnImage, sampleMenuImage, loopOffImage, loopOnImage, captionArrowImage;
    std::array<juce::Image, 3> captionButtonImages;
    juce::OwnedArray<juce::ImageComponent> knobSockets;

    vornik::VornikKnob noiseGrainKnob, noiseLevelKnob;
    std::array<vornik::VornikKnob, 2> pitchKnob, gainKnob, startKnob;
    vornik::VornikKnob attackShortKnob, attackLongKnob, decayShortKnob, decayLongKnob, lfoRateKnob, lfoDepthKnob, randomnessKnob,
        masterGainKnob;

    vornik::VornikButton noiseStereoButton, noisePowerButton, postButton, preButton, samplePowerButton;
    std::array<vornik::VornikButton, 2> envLinButton, envExpButton;
    vornik::VornikButton lfoPowerButton;
    std::array<vornik::VornikButton, 2> sampleMenuButton, loopButton;
    vornik::VornikButton captionButton, captionArrowButton;

    vornik::RoundedBox mainPanel, masterPanel;
    std::array<VerticalSeparator, 4> separators;
    std::array<vornik::VornikKnob, 2> keyActivityMeter;
    juce::OwnedArray<juce::Label> sectionCaptions, controlNames, switchLegends, rangeLegends;
    juce::Label* sampleCaption = nullptr;
    int shownSampleMode = 2;
    std::array<vornik::VornikBox, 2> sampleList;
    vornik::RoundedBox sampleListBackground, lfoDestinationBackground;
    juce::StringArray samplePathList;

    VemoProcessor* processor;
    VemoEditor* editor;
    SettingsStore settingsStore;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::OpenGLContext openGLContext;
    juce::PopupMenu lfoDestinationMenu;
    vornik::VornikButton lfoDestinationButton;
    juce::Label lfoDestinationLabel;
    juce::PopupMenu sampleMenu, sampleModeMenu;
    DragDropRect dropOverlay;
    ChooserLauncher chooserLauncher;
    AlertShower alertShower;
    std::unique_ptr<WindowChrome> chrome;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VemoPluginWindow)
    LostReleaseRecovery lostReleaseRecovery { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoPluginWindow)
};
