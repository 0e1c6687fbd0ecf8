#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_opengl/juce_opengl.h>

#include "PanelMarkers.h"

class VemoEditor;
class VemoProcessor;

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
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void actionListenerCallback (const juce::String&) override {}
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

    // Alerts go through a seam too (title, message); the default shows the framework's
    // asynchronous warning box.
    using AlertShower = std::function<void (const juce::String& title, const juce::String& message)>;
    void setAlertShower (AlertShower shower) { alertShower = std::move (shower); }

    // The text of the alert for a refused sample.
    static juce::String refusalMessage (int refusal);

    bool isOpenGLAttached() const noexcept { return openGLContext.isAttached(); }
    const DragDropRect& getDropOverlay() const noexcept { return dropOverlay; }

private:
    void launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen);
    void showAlert (const juce::String& title, const juce::String& message);
    void loadDroppedSample (const juce::String& path);

    VemoProcessor* processor;
    VemoEditor* editor;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::OpenGLContext openGLContext;
    ChooserLauncher chooserLauncher;
    AlertShower alertShower;
    int shownSampleMode = 2;
    DragDropRect dropOverlay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VemoPluginWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoPluginWindow)
};
