/*
 * Builds the stacked rows of notices and handles their drawing, hover and clicks. The list's
 * addEntry creates a row, places it below the others and fills it through setContent, which
 * decides text, cursor and icon. The row then repaints itself on hover and passes a clicked link
 * to its openLink callback. Rows take the list's width and its openLink at the moment they are
 * added, so both have to be set before.
 */
#include "notifications/NotificationList.h"

#include "vornik/Artwork.h"
#include "notifications/BrowserLink.h"
#include "engine/processor/FixedTexts.h"

namespace vornik
{
namespace
{
const juce::Colour textColour (0xff202020);
} // namespace

bool NotificationList::isLinkToOpen (const juce::String& link)
{
    return link.isNotEmpty() && ! link.equalsIgnoreCase ("#");
}

const char* NotificationList::iconFileFor (const juce::String& identifier)
{
    // The update marker is tested first, so an identifier holding both markers gets the download
    // icon.
    if (identifier.containsIgnoreCase (FixedTexts::updateMarker()))
        return Artwork::File::downloadIcon;
    if (identifier.containsIgnoreCase (FixedTexts::noticeMarker()))
        return Artwork::File::circleIcon;
    return Artwork::File::newspaperIcon;
}

void NotificationList::addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                                 const juce::String& identifier)
{
    // Read before the new row joins, and null when the list was empty. New rows start out as last,
    // so only the former last row has to change.
    auto* previousLast = rows.getLast();
    auto* row = rows.add (new NotificationEntry());
    if (openLink != nullptr)
        row->openLink = openLink;
    addAndMakeVisible (row);
    const int n = rows.size();
    // With 64-pixel rows the third one goes to y = 128, and the list then becomes 192 high.
    row->setBounds (0, rowHeight * (n - 1), getWidth(), rowHeight);
    row->setContent (title, message, link, identifier);
    setBounds (0, 0, getWidth(), rowHeight * n);

    if (previousLast != nullptr)
        previousLast->setLast (false);
}

void NotificationList::clearEntries()
{
    rows.clear();
}

NotificationList::NotificationEntry::NotificationEntry()
    : openLink ([] (const juce::String& address) { return BrowserLink::open (address); })
{
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
}

void NotificationList::NotificationEntry::setContent (const juce::String& title, const juce::String& message,
                                                      const juce::String& newLink, const juce::String& identifier)
{
    text.clear();
    text.append (title + "\n", juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 14.0f));
    text.append (message + "\n", juce::Font (14.0f, juce::Font::plain));
    text.setColour (textColour);
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);

    link = newLink;
    setMouseCursor (isLinkToOpen (link) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    iconFile = iconFileFor (identifier);
    if (icon != nullptr)
        removeChildComponent (icon.get());
    icon = Artwork::createDrawable (iconFile);
    if (icon != nullptr)
    {
        // Only the parts drawn in black take the text colour; other colours in the artwork stay.
        icon->replaceColour (juce::Colours::black, textColour);
        addAndMakeVisible (icon.get());
        icon->setTransformToFit ({ 5.0f, 5.0f, 15.0f, 15.0f }, juce::RectanglePlacement::centred);
        // The row takes the clicks, the icon included.
        icon->setInterceptsMouseClicks (false, false);
    }

    repaint();
}

void NotificationList::NotificationEntry::setLast (bool isLastRow)
{
    last = isLastRow;
    repaint();
}

juce::Colour NotificationList::NotificationEntry::hoverColourFor (juce::Colour highlight)
{
    // The distance to white shrinks and the cast drops the fraction: 0 becomes 18 (255 - 236.1 =
    // 18.9), while 255 stays 255.
    const auto lighter = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255.0 - c) * 0.9259259); };
    return juce::Colour (lighter (highlight.getRed()), lighter (highlight.getGreen()), lighter (highlight.getBlue()),
                         (juce::uint8) 0xf2);
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (hovered)
    {
        g.setColour (hoverColourFor (findColour (juce::PopupMenu::highlightedBackgroundColourId)));
        // In a 64-pixel row the fill ends at 58, which keeps it clear of the separator at 61.
        g.fillRoundedRectangle (0.0f, 0.0f, w, h - 6.0f, 7.0f);
    }

    text.draw (g, { 26.0f, 4.0f, w - 30.0f, h - 6.0f });

    if (! last)
    {
        g.setColour (textColour);
        g.drawLine (0.0f, h - 3.0f, w, h - 3.0f);
    }
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    if (isLinkToOpen (link) && openLink != nullptr)
        openLink (link);
}
} // namespace vornik
