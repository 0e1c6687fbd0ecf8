#include "VemoPluginWindow.h"

#include "SampleDisplayName.h"
#include "SettingsStore.h"
#include "VemoEditor.h"
#include "VemoProcessor.h"

VemoPluginWindow::VemoPluginWindow (VemoProcessor& p, VemoEditor* owningEditor) : processor (&p), editor (owningEditor)
{
    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);
    SettingsStore store;
    if (store.getMakerBool ("QX-AccelerateGUI", false))
        openGLContext.attachTo (*getTopLevelComponent());

    setSize (VemoEditor::designWidth, VemoEditor::designHeight);
    setOpaque (true);

    addChildComponent (dropOverlay);
    dropOverlay.setBounds (getLocalBounds());

    startTimer (pollTimerId, processor->uiRefreshMs);
    setLookAndFeel (sharedLookAndFeel (*processor));
}

VemoPluginWindow::~VemoPluginWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel (nullptr);
    stopTimer (pollTimerId);
    openGLContext.detach();
}

juce::LookAndFeel* VemoPluginWindow::sharedLookAndFeel (VemoProcessor& p) { return p.lookAndFeel.get(); }

//==============================================================================
void VemoPluginWindow::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xffccc7b6)); }

void VemoPluginWindow::mouseDown (const juce::MouseEvent&) {}

void VemoPluginWindow::sliderValueChanged (juce::Slider*) {}
void VemoPluginWindow::sliderDragStarted (juce::Slider*) {}
void VemoPluginWindow::sliderDragEnded (juce::Slider*) {}
void VemoPluginWindow::buttonClicked (juce::Button*) {}
void VemoPluginWindow::comboBoxChanged (juce::ComboBox*) {}

void VemoPluginWindow::timerCallback (int timerId)
{
    if (timerId != pollTimerId)
        return;
    shownSampleMode = processor->sampleMode;
}

//==============================================================================
bool VemoPluginWindow::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (hasSampleFileEnding (file))
            return true;
    return false;
}

void VemoPluginWindow::fileDragEnter (const juce::StringArray&, int, int)
{
    dropOverlay.setVisible (true);
    dropOverlay.toFront (false);
}

void VemoPluginWindow::fileDragMove (const juce::StringArray& files, int x, int y) { fileDragEnter (files, x, y); }
void VemoPluginWindow::fileDragExit (const juce::StringArray&) { dropOverlay.setVisible (false); }

void VemoPluginWindow::filesDropped (const juce::StringArray& files, int, int)
{
    juce::String path;
    for (const auto& file : files)
        if (hasSampleFileEnding (file))
            path = file;
    if (path.isNotEmpty())
        loadDroppedSample (path);
    dropOverlay.setVisible (false);
}

void VemoPluginWindow::loadDroppedSample (const juce::String& path)
{
    processor->sampleMode = shownSampleMode;
    const int slot = shownSampleMode == 1 ? 1 : 0;
    const auto refusal = processor->loadSampleKeepingPrevious (path, slot);
    if (refusal != VemoProcessor::SampleRefusal::none)
    {
        showAlert (juce::translate ("Load external WAV file"), refusalMessage ((int) refusal));
        return;
    }
    if (shownSampleMode == 2)
        processor->loadSampleKeepingPrevious (path, 1);
}

//==============================================================================
juce::String VemoPluginWindow::refusalMessage (int refusal)
{
    const auto start = juce::translate ("Error loading the file!") + "\n";
    switch ((VemoProcessor::SampleRefusal) refusal)
    {
        case VemoProcessor::SampleRefusal::tooLong: return start + juce::translate ("Please select a WAV file shorter than 20 seconds");
        case VemoProcessor::SampleRefusal::unknownFormat: return start + juce::translate ("Please select a WAV or AIFF file");
        case VemoProcessor::SampleRefusal::notAFile: return start + juce::translate ("The file does not exist");
        case VemoProcessor::SampleRefusal::unreadable:
        case VemoProcessor::SampleRefusal::none:
        default: return start + juce::translate ("The file could not be read as a sound");
    }
}

void VemoPluginWindow::launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
{
    if (chooserLauncher)
    {
        chooserLauncher (request, std::move (onChosen));
        return;
    }

    // The window keeps one chooser; a new one replaces the previous.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.startLocation, request.filters);
    juce::WeakReference<VemoPluginWindow> weakThis (this);
    fileChooser->launchAsync (request.flags, [weakThis, onChosen] (const juce::FileChooser& chooser) {
        if (weakThis != nullptr)
            onChosen (chooser.getResult());
    });
}

void VemoPluginWindow::showAlert (const juce::String& title, const juce::String& message)
{
    if (alertShower)
    {
        alertShower (title, message);
        return;
    }
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
