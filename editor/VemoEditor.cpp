/*
 * Keeps one fixed-size window filling a resizable editor. A new size goes through resized, which
 * turns the width into a scale, stores it in the processor and transforms the window. One timer
 * serves two jobs, told apart by its interval: saving the scale after a resize, and returning to
 * the design size after a double click on the corner.
 */
#include "editor/VemoEditor.h"

#include "editor/VemoPluginWindow.h"
#include "engine/processor/VemoProcessor.h"
#include "editor/WineRepaintPump.h"

// The processor's editor is made here, with the editor it makes: the processor's own
// code stays below the editor's layer.
juce::AudioProcessorEditor* VemoProcessor::createEditor() { return new VemoEditor (*this); }

VemoEditor::VemoEditor (VemoProcessor& p) : juce::AudioProcessorEditor (p), vemoProcessor (p)
{
    setLookAndFeel (VemoPluginWindow::sharedLookAndFeel (vemoProcessor));
    setResizable (true, true);
    setResizeLimits (350, 300, 1400, 1200);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setSize ((int) (designWidth * vemoProcessor.uiScale), (int) (designHeight * vemoProcessor.uiScale));
    setOpaque (true);

    window = std::make_unique<VemoPluginWindow> (vemoProcessor, this);
    addAndMakeVisible (*window);
    // The setSize above ran while there was no window, and resized returned early, so the first
    // scale is applied here.
    resized();

    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);
    window->addMouseListener (this, true);
    wineRepaints = WineRepaintPump::createIfNeeded (*this);
}

VemoEditor::~VemoEditor()
{
    setLookAndFeel (nullptr);
    // A save still pending is dropped: the processor saves again when asked next.
    stopTimer();
    wineRepaints.reset();
    window.reset();
}

bool VemoEditor::isFromCornerResizer (const juce::MouseEvent& event) const
{
    return resizableCorner != nullptr && event.eventComponent == resizableCorner.get();
}

void VemoEditor::mouseEnter (const juce::MouseEvent& event)
{
    if (isFromCornerResizer (event))
        resizableCorner->setAlpha (1.0f);
}

void VemoEditor::mouseExit (const juce::MouseEvent& event)
{
    if (isFromCornerResizer (event))
        resizableCorner->setAlpha (0.2f);
}

void VemoEditor::mouseDown (const juce::MouseEvent& event)
{
    // startTimer replaces a pending save; the reset saves as well, so nothing is lost.
    if (isFromCornerResizer (event) && event.getNumberOfClicks() >= 2)
        startTimer (sizeResetDelayMs);
}

void VemoEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void VemoEditor::resized()
{
    if (window == nullptr)
        return;

    // A width of 1050 gives 1.5; the limits hold even if the host sets a size of its own.
    const double scale = juce::jlimit (smallestScale, largestScale, getWidth() / (double) designWidth);
    vemoProcessor.uiScale = scale;
    window->setTransform (juce::AffineTransform::scale ((float) scale));
    window->setBounds (0, 0, designWidth, designHeight);

    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void VemoEditor::timerCallback()
{
    if (getTimerInterval() == sizeResetDelayMs)
    {
        vemoProcessor.uiScale = 1.0;
        // A changed size calls resized while the timer still counts as running, so no second save
        // is scheduled; that is why stopTimer comes last.
        setSize (designWidth, designHeight);
        repaint();
        window->repaint();
    }
    vemoProcessor.saveGlobalSettings();
    stopTimer();
}
