/*
 * Places the notice panel relative to an anchor, sizes it for its number of rows, and fades the
 * whole overlay in and out. Height and scroll bar are fixed in show before it calls resized, which
 * lays out the viewport and the list from them, so entries have to be added before show.
 */
#include "notifications/NotificationWindow.h"

namespace vornik
{
NotificationWindow::NotificationWindow()
{
    setAlwaysOnTop (true);
    viewport.setVisible (false);
}

NotificationWindow::~NotificationWindow()
{
    // The list is the viewport's viewed component but belongs to this window.
    viewport.setViewedComponent (nullptr, false);
}

void NotificationWindow::addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                                   const juce::String& identifier)
{
    list.addEntry (title, message, link, identifier);
}

void NotificationWindow::clearEntries()
{
    list.clearEntries();
}

void NotificationWindow::setAnchor (int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

void NotificationWindow::resized()
{
    // The anchor marks the right edge: x = 500 with a width of 300 puts the left edge at 200.
    panelX = anchorX - panelWidth;
    panelY = anchorY + 24;

    addAndMakeVisible (viewport);
    viewport.setBounds (panelX + 4, panelY + 4, panelWidth - 6, panelHeight - 8);
    viewport.setScrollBarThickness (12);
    // The viewport places the list inside itself; only its size is ours to give.
    list.setSize (panelWidth - 18, NotificationList::rowHeight * list.getNumEntries());
    viewport.setViewedComponent (&list, false);
}

void NotificationWindow::show()
{
    const int n = list.getNumEntries();
    widthAdjustment = n <= 2 ? -10 : 0;
    // None or one row gives 66 (64 + 2), more give 130 (2 x 64 + 2); from the third row on the
    // list scrolls.
    panelHeight = n < 2 ? 66 : 130;

    const bool scrolls = n > 2;
    viewport.setScrollBarsShown (scrolls, false, false, false);

    resized();
    repaint();
    animator.fadeIn (this, fadeMs);
    clickCount = 0;
    clickLimit = 1;
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    if (++clickCount < clickLimit)
        return;

    if (getAlpha() > 0.0f)
    {
        // The fade runs on a proxy image, so the overlay itself can be hidden at once.
        if (isShowing())
            animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
        setVisible (false);
    }
}

void NotificationWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x73000000));

    const juce::Rectangle<float> panel ((float) panelX + 0.5f, (float) panelY + 0.5f,
                                        (float) (panelWidth + widthAdjustment - 1), (float) (panelHeight - 1));
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (panel, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (panel, 7.0f, 1.0f);
}
} // namespace vornik
