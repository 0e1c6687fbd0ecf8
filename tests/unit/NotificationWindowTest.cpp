// The notification window, its rows and the unread badge, through the component tree.
#include <gtest/gtest.h>

#include "vornik/Artwork.h"
#include "notifications/BrowserLink.h"
#include "notifications/NotificationWindow.h"
#include "PictureTest.h"
#include "TestAudio.h"
#include "vornik/VornikLookAndFeel.h"
#include "notifications/VornikTopNotificationAmount.h"

using vornik::NotificationList;
using vornik::NotificationWindow;

namespace
{
using Entry = NotificationList::NotificationEntry;

// The overlay as the main window holds it: its full size, anchored under the button.
struct Overlay
{
    // The rows carry the link "#", which opens nothing. The window has no parent, and the fade has
    // only just begun when the constructor returns, so tests that use this struct must not rely on
    // its alpha.
    explicit Overlay (int rows)
    {
        window.setSize (700, 480);
        window.setAnchor (618, 12);
        for (int i = 0; i < rows; ++i)
            window.addEntry ("Title " + juce::String (i), "Message " + juce::String (i), "#", "news-" + juce::String (i));
        window.show();
    }

    NotificationWindow window;
};

// Builds an event that tests hand straight to a component's handler, so no real pointer and no hit
// test is involved. The position is in the component's own coordinates, and the event counts as a
// single click without a drag.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}

// The image starts out transparent, so a pixel's alpha tells whether anything was painted there.
// The true passed to paintEntireComponent ignores the component's own alpha, which makes the
// result independent of a running fade.
juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// Compares each channel by itself, alpha included. The default tolerance of 1 absorbs the rounding
// that comes with storing colours multiplied by their alpha.
bool near (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace

TEST (NotificationWindowLayout, PanelSizeAndScrollingFollowTheNumberOfRows)
{
    struct Case
    {
        int rows;
        int panelHeight;
        int widthAdjustment;
        bool scrollBar;
    };
    // The panel grows from one row to two and then stops: 64 + 2 = 66, 2 * 64 + 2 = 130. An empty
    // list keeps the height of one row. From three rows on the scroll bar appears, and the panel
    // gets back the 10 pixels it is otherwise narrower.
    const Case cases[] = {
        { 0, 66, -10, false },
        { 1, 66, -10, false },
        { 2, 130, -10, false },
        { 3, 130, 0, true },
        { 5, 130, 0, true },
    };
    for (const auto& c : cases)
    {
        Overlay overlay (c.rows);
        auto& window = overlay.window;
        EXPECT_EQ (window.getPanelBounds(), juce::Rectangle<int> (318, 36, 300, c.panelHeight)) << c.rows;
        EXPECT_EQ (window.getWidthAdjustment(), c.widthAdjustment) << c.rows;
        // The viewport begins 4 pixels inside the panel. Its 294 pixels are the 282 of the list
        // plus the 12 of the scroll bar, and they stay the same when the bar is hidden, so rows
        // never change their width.
        EXPECT_EQ (window.getViewport().getBounds(), juce::Rectangle<int> (322, 40, 294, c.panelHeight - 8)) << c.rows;
        EXPECT_EQ (window.getViewport().getScrollBarThickness(), 12);
        EXPECT_EQ (window.getViewport().getVerticalScrollBar().isVisible(), c.scrollBar) << c.rows;
        EXPECT_FALSE (window.getViewport().getHorizontalScrollBar().isVisible()) << c.rows;
        EXPECT_EQ (window.getList().getBounds().getWidth(), 282) << c.rows;
        EXPECT_EQ (window.getList().getHeight(), 64 * c.rows) << c.rows;
        EXPECT_EQ (window.getViewport().getViewedComponent(), &window.getList());
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ (window.getList().getEntry (i)->getBounds(), juce::Rectangle<int> (0, 64 * i, 282, 64)) << c.rows;
        EXPECT_TRUE (window.isAlwaysOnTop());
    }
}

// Two rows are six pixels taller than the viewport, yet without a scroll bar the wheel
// does not move them; from three rows on it does.
TEST (NotificationWindowLayout, TheWheelScrollsOnlyWithAScrollBar)
{
    for (const int rows : { 2, 5 })
    {
        Overlay overlay (rows);
        auto& viewport = overlay.window.getViewport();
        juce::MouseWheelDetails wheel {};
        // A negative deltaY scrolls down, the only direction in which a list that stands at its
        // top can move.
        wheel.deltaY = -1.0f;
        viewport.mouseWheelMove (mouseEventOn (viewport, { 20.0f, 20.0f }), wheel);
        EXPECT_EQ (viewport.getViewPositionY() > 0, rows > 2) << rows;
    }
}

TEST (NotificationWindowLayout, TheAnchorPlacesThePanelBelowAndLeftOfIt)
{
    NotificationWindow window;
    window.setSize (700, 480);
    // The panel's right edge lies under the anchor, 300 pixels from its left one, and its top is
    // 24 pixels lower. The anchor (300, 0) therefore puts the panel at x = 0, y = 24, the left
    // border of the window.
    const juce::Point<int> anchors[] = { { 618, 12 }, { 300, 0 }, { 450, 100 } };
    for (const auto anchor : anchors)
    {
        window.setAnchor (anchor.x, anchor.y);
        EXPECT_EQ (window.getPanelBounds().getTopLeft(), juce::Point<int> (anchor.x - 300, anchor.y + 24));
    }
}

TEST (NotificationRows, TheLastRowAloneHasNoSeparator)
{
    NotificationList list;
    // Only the width is given; the list sets its height itself as rows are added, 3 * 64 = 192 at
    // the end.
    list.setSize (282, 0);
    list.addEntry ("A", "a", "#", "x");
    EXPECT_TRUE (list.getEntry (0)->isLast());

    // The one-pixel line is centred on h - 3 and so shares the two pixel rows around it.
    const auto separatorAt = [] (Entry& row) {
        const auto image = paintedImage (row);
        const auto upper = image.getPixelAt (140, row.getHeight() - 4);
        const auto lower = image.getPixelAt (140, row.getHeight() - 3);
        // Takes the pixel row that the line covers more and drops its alpha, so that only the
        // colour is compared. A spot with nothing painted becomes black, which is 32 away from
        // 0x20 in every channel and so does not pass for a separator.
        return upper.getAlpha() >= lower.getAlpha() ? upper.withAlpha (1.0f) : lower.withAlpha (1.0f);
    };
    EXPECT_FALSE (near (separatorAt (*list.getEntry (0)), juce::Colour (0xff202020)));

    // Adding rows has to update those already there: row 0 was the last one a moment ago and must
    // now show its line.
    list.addEntry ("B", "b", "#", "x");
    list.addEntry ("C", "c", "#", "x");
    EXPECT_FALSE (list.getEntry (0)->isLast());
    EXPECT_FALSE (list.getEntry (1)->isLast());
    EXPECT_TRUE (list.getEntry (2)->isLast());
    EXPECT_TRUE (near (separatorAt (*list.getEntry (0)), juce::Colour (0xff202020)));
    EXPECT_TRUE (near (separatorAt (*list.getEntry (1)), juce::Colour (0xff202020)));
    EXPECT_FALSE (near (separatorAt (*list.getEntry (2)), juce::Colour (0xff202020)));
    EXPECT_EQ (list.getHeight(), 192);

    // The row components must go as well as the entries, or old rows would stay in the component
    // tree.
    list.clearEntries();
    EXPECT_EQ (list.getNumEntries(), 0);
    EXPECT_EQ (list.getNumChildComponents(), 0);
}

TEST (NotificationRows, HoverLightensTheMenuHighlight)
{
    // The distance to white shrinks by about 7 percent: for black 255 becomes 237 (0x12), for 0xd2
    // it goes from 45 to 42 (0xd5), and white stays white. The alpha 0xf2 is about 95 percent.
    EXPECT_EQ (Entry::hoverColourFor (juce::Colour (0xffd2d2d2)), juce::Colour (0xf2d5d5d5));
    EXPECT_EQ (Entry::hoverColourFor (juce::Colour (0xff000000)), juce::Colour (0xf2121212));
    EXPECT_EQ (Entry::hoverColourFor (juce::Colour (0xffffffff)), juce::Colour (0xf2ffffff));

    // The highlight comes from the row's own colour when it has one, else from its
    // look-and-feel: the product's gives menus 0xffd2d2d2.
    vornik::VornikLookAndFeel productLook;
    for (const bool ownColour : { false, true })
    {
        NotificationList list;
        list.setLookAndFeel (&productLook);
        list.setSize (282, 0);
        list.addEntry ("Title", "Message", "#", "x");
        auto& row = *list.getEntry (0);
        if (ownColour)
        {
            // Without the product's look the list no longer supplies 0xffd2d2d2, so in this pass
            // the shade can only come from the colour set on the row.
            list.setLookAndFeel (nullptr);
            row.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffd2d2d2));
        }

        // The probe at (12, 40) lies below the icon, whose box ends at 20, so neither pass
        // mistakes the glyph for a highlight.
        EXPECT_EQ (paintedImage (row).getPixelAt (12, 40).getAlpha(), 0) << "not hovered: nothing behind the row";
        row.mouseEnter (mouseEventOn (row, { 10.0f, 10.0f }));
        EXPECT_TRUE (row.isHovered());

        // Seen over white, as the fill composes: 0xf2d5d5d5 gives 215, a highlight of
        // 0xf2d3d3d3 would give 213.
        juce::Image onWhite (juce::Image::RGB, row.getWidth(), row.getHeight(), false);
        {
            juce::Graphics g (onWhite);
            g.fillAll (juce::Colours::white);
            row.paintEntireComponent (g, true);
        }
        const auto expected = juce::Colours::white.overlaidWith (juce::Colour (0xf2d5d5d5));
        EXPECT_TRUE (near (onWhite.getPixelAt (12, 40), expected)) << ownColour << " " << onWhite.getPixelAt (12, 40).toDisplayString (true);
        // The row is 64 pixels high and the highlight ends at 58, so a pixel at 62 must still show
        // the white ground.
        EXPECT_EQ (onWhite.getPixelAt (12, 62), juce::Colours::white) << "the highlight stops 6 pixels above the row's end";
        row.mouseExit (mouseEventOn (row, { 10.0f, 10.0f }));
        EXPECT_FALSE (row.isHovered());
        list.setLookAndFeel (nullptr);
    }
}

TEST (NotificationRows, TheIconFollowsTheMarkers)
{
    struct Case
    {
        const char* identifier;
        const char* icon;
    };
    // The markers are found in any mix of upper and lower case, and "update" wins where both
    // occur. An identifier without a marker, the empty one included, gets the newspaper.
    const Case cases[] = {
        { "update-7", vornik::Artwork::File::downloadIcon },
        { "UPDATE-7", vornik::Artwork::File::downloadIcon },
        { "notice-7", vornik::Artwork::File::circleIcon },
        { "NoTiCe", vornik::Artwork::File::circleIcon },
        { "news-7", vornik::Artwork::File::newspaperIcon },
        { "", vornik::Artwork::File::newspaperIcon },
        { "notice-update", vornik::Artwork::File::downloadIcon },
    };
    for (const auto& c : cases)
    {
        NotificationList list;
        list.setSize (282, 0);
        list.addEntry ("T", "M", "#", c.identifier);
        auto& row = *list.getEntry (0);
        EXPECT_STREQ (row.getIconFile(), c.icon) << c.identifier;
        auto* icon = row.getIcon();
        // Has to be an ASSERT: the lines below dereference the pointer.
        ASSERT_NE (icon, nullptr) << c.identifier;
        EXPECT_TRUE (icon->isVisible());
        EXPECT_EQ (icon->getParentComponent(), &row);
        // The glyph's own box, as fitted into the row.
        const auto drawn = icon->getDrawableBounds().transformedBy (icon->getTransform());
        // The box runs from 5 to 20 both ways, with 0.01 to spare for rounding. Together with the
        // checks on centre and longer side this means the glyph keeps its proportions: a wide one
        // spans the full 15 pixels across and leaves equal gaps above and below.
        EXPECT_TRUE (juce::Rectangle<float> (4.99f, 4.99f, 15.02f, 15.02f).contains (drawn)) << c.identifier << " " << drawn.toString();
        EXPECT_NEAR (drawn.getCentreX(), 12.5f, 0.01f) << c.identifier;
        EXPECT_NEAR (drawn.getCentreY(), 12.5f, 0.01f) << c.identifier;
        EXPECT_NEAR (juce::jmax (drawn.getWidth(), drawn.getHeight()), 15.0f, 0.01f) << c.identifier;

        // The glyph's black is drawn in the text colour.
        const auto image = paintedImage (row);
        // Only fully opaque pixels are compared, because those at the edges are smoothed. The
        // count afterwards makes sure that the loop found a glyph at all.
        int opaque = 0;
        for (int y = 5; y < 20; ++y)
            for (int x = 5; x < 20; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() == 255)
                {
                    ++opaque;
                    EXPECT_TRUE (near (pixel, juce::Colour (0xff202020))) << c.identifier << " " << pixel.toDisplayString (true);
                }
        EXPECT_GT (opaque, 10) << c.identifier;
    }
}

TEST (NotificationRows, TextIsTheBoldTitleAndThePlainMessage)
{
    NotificationList list;
    list.setSize (282, 0);
    list.addEntry ("New Version Available: v.1.6", "Log in.", "#", "update-1");
    const auto& text = list.getEntry (0)->getText();
    // Title and message each end with a line break, the last one too. That makes two attributes,
    // one for each font.
    EXPECT_EQ (text.getText(), juce::String ("New Version Available: v.1.6\nLog in.\n"));
    ASSERT_EQ (text.getNumAttributes(), 2);
    EXPECT_TRUE (text.getAttribute (0).font.isBold());
    EXPECT_EQ (text.getAttribute (0).font.getHeight(), 14.0f);
    EXPECT_FALSE (text.getAttribute (1).font.isBold());
    EXPECT_EQ (text.getAttribute (1).font.getHeight(), 14.0f);
    EXPECT_EQ (text.getAttribute (0).colour, juce::Colour (0xff202020));
    EXPECT_EQ (text.getAttribute (1).colour, juce::Colour (0xff202020));
    EXPECT_EQ (text.getWordWrap(), juce::AttributedString::byWord);
}

namespace
{
// A link and what a rule says of it.
struct LinkCase
{
    const char* link;
    bool yes;
};
} // namespace

TEST (NotificationRows, LinksShowTheHandAndOpenOnClickExceptHash)
{
    const LinkCase cases[] = {
        { "https://www.quendrafix.example/account/?source=pni", true },
        { "#", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        juce::StringArray opened;
        NotificationList list;
        // Replaces the real opener with one that only records the address, so the test starts no
        // browser. Returning true reports the link as opened.
        list.openLink = [&opened] (const juce::String& link) { opened.add (link); return true; };
        list.setSize (282, 0);
        list.addEntry ("T", "M", c.link, "x");
        auto& row = *list.getEntry (0);
        const bool hand = c.yes;
        // Both cursors are compared, so a row with some third cursor fails in either case.
        EXPECT_EQ (row.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), hand) << c.link;
        EXPECT_EQ (row.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor), ! hand) << c.link;

        row.mouseDown (mouseEventOn (row, { 100.0f, 20.0f }));
        EXPECT_EQ (opened.size(), hand ? 1 : 0) << c.link;
        if (hand)
            EXPECT_EQ (opened[0], juce::String (c.link));
    }
}

// Links come from outside: only https addresses reach the browser, as one argument.
TEST (NotificationRows, OnlyPlainHttpsAddressesAreOpened)
{
    const LinkCase cases[] = {
        { "https://www.quendrafix.example/account/?source=pni", true },
        { "HTTPS://EXAMPLE.COM/", true },
        { "http://example.com/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https://a.example/\"; touch /tmp/x; \"", false },
        { "https://a.example/$(id)", true }, // harmless as a single argument
        { "https://a.example/\nsecond", false },
        { " https://a.example/", false },
        { "-https://a.example/", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrowserLink::isOpenable (c.link), c.yes) << c.link;

    // open applies the same rule itself and reports false, so a caller need not ask isOpenable
    // first.
    EXPECT_FALSE (BrowserLink::open ("http://example.com/"));
    EXPECT_FALSE (BrowserLink::open ("#"));
}

#if JUCE_LINUX
// The browser is started as a program with the address as its one argument: a stand-in
// xdg-open on PATH records what it was given, and nothing in the address is run.
TEST (NotificationRows, TheBrowserGetsTheAddressAsOneArgument)
{
    // createTempFile only picks an unused name; the folder itself is made by the next line.
    const auto folder = juce::File::createTempFile ("vemo-browser");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto record = folder.getChildFile ("arguments");
    const auto marker = folder.getChildFile ("ran");
    const auto fake = folder.getChildFile ("xdg-open");
    // The script writes the number of arguments and then each argument, all followed by "|". It
    // writes to a .part file and renames it when done, so the loop that waits for the record never
    // reads half of it.
    ASSERT_TRUE (fake.replaceWithText ("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record.getFullPathName() + ".part'\nmv '"
                                           + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                                       false, false, nullptr));
    ASSERT_TRUE (fake.setExecutePermission (true));

    // Copied into a String because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const juce::String savedPath (getenv ("PATH"));
    setenv ("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    // ${IFS} would give a shell its separator without a space in the address. If a shell ever
    // expanded the link, touch would create the marker file.
    const juce::String link = "https://a.example/$(touch${IFS}" + marker.getFullPathName() + ")?q=`id`&r=1";
    const bool started = BrowserLink::open (link);
    // Restored before the assertion, which leaves the test on failure and would otherwise pass the
    // changed PATH on to later tests.
    setenv ("PATH", savedPath.toRawUTF8(), 1);
    ASSERT_TRUE (started);

    // The browser runs as a separate process, so the record is awaited for up to 200 * 10 ms = 2
    // s. If it never appears, the file reads as empty and the comparison fails.
    for (int i = 0; i < 200 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (record.loadFileAsString(), "1|" + link + "|");
    EXPECT_FALSE (marker.exists());
    folder.deleteRecursively();
}
#endif

TEST (NotificationWindowFade, FadesInAndClosesOnTheFirstClickOutside)
{
    juce::Component mainWindow;
    mainWindow.setSize (700, 480);
    NotificationWindow window;
    // addChildComponent adds the window without making it visible, so that its visibility below is
    // the work of show().
    mainWindow.addChildComponent (window);
    window.setBounds (mainWindow.getLocalBounds());
    window.setAnchor (618, 12);
    window.addEntry ("T", "M", "#", "x");

    window.show();
    EXPECT_TRUE (window.isVisible());
    EXPECT_LT (window.getAlpha(), 1.0f) << "starts transparent";
    // The fade needs a running message loop; without pumping it the alpha would not move.
    TestAudio::pumpMessages (300);
    EXPECT_FLOAT_EQ (window.getAlpha(), 1.0f);

    // A click in the panel's list goes to the row, not to the overlay.
    const auto inList = window.getViewport().getBounds().getCentre();
    EXPECT_NE (window.getComponentAt (inList), &window);

    window.mouseDown (mouseEventOn (window, { 10.0f, 400.0f }));
    // The window is hidden at once for input and queries, without waiting for a fade to end.
    EXPECT_FALSE (window.isVisible());

    // A second click, after the fade, changes nothing until it is shown again.
    TestAudio::pumpMessages (200);
    const auto alpha = window.getAlpha();
    window.mouseDown (mouseEventOn (window, { 10.0f, 400.0f }));
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getAlpha(), alpha);

    window.show();
    EXPECT_TRUE (window.isVisible());
    TestAudio::pumpMessages (300);
    EXPECT_FLOAT_EQ (window.getAlpha(), 1.0f);
}

TEST (NotificationWindowPaint, BackdropAndPanel)
{
    for (const int rows : { 1, 3 })
    {
        Overlay overlay (rows);
        const auto image = paintedImage (overlay.window);
        // The alpha 0x73 is 115 of 255, so the backdrop is black at about 45 percent.
        EXPECT_TRUE (near (image.getPixelAt (5, 5), juce::Colour (0x73000000))) << image.getPixelAt (5, 5).toDisplayString (true);
        // The panel's right edge: narrower by 10 pixels without a scroll bar.
        const int panelRight = 318 + 300 + overlay.window.getWidthAdjustment();
        // With one row the panel ends at 608, with three at 618. Pixels 3 inside and 2 outside
        // leave room for a smoothed edge, and 50 pixels down is still within the 66 of the
        // smallest panel.
        const auto inside = image.getPixelAt (panelRight - 3, 36 + 50);
        const auto outside = image.getPixelAt (panelRight + 2, 36 + 50);
        EXPECT_GT (inside.getBrightness(), 0.7f) << rows;
        EXPECT_LT (outside.getBrightness(), 0.1f) << rows;
    }
}

TEST (NotificationBadge, ShowsTheCountOnRedAndLetsClicksThrough)
{
    vornik::VornikTopNotificationAmount badge;
    badge.setTopLeftPosition (40, 7);
    // The badge sizes itself to its digits and keeps the position it was given. Two digits take 7
    // by 12 pixels, with 2 more on every side: 11 by 16.
    badge.setAmount (12);
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (40, 7, 11, 16));
    EXPECT_EQ (badge.getAmount(), 12);
    // Both start as true, so the checks below only pass if the call really writes false.
    bool self = true, children = true;
    badge.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    const auto image = paintedImage (badge);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "a pixel border stays clear";
    EXPECT_TRUE (near (image.getPixelAt (1, 8), juce::Colour (0xffe74f47), 2)) << image.getPixelAt (1, 8).toDisplayString (true);

    // The digits: light pixels inside the 7 by 12 text area (their smoothing may touch
    // the pixel around it, never beyond the red).
    int light = 0;
    // The red ground has a green value of 0x4f, so anything above 0x80 must belong to a digit.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getGreen() > 0x80)
            {
                ++light;
                EXPECT_TRUE (juce::Rectangle<int> (1, 1, 9, 14).contains (x, y)) << x << "," << y;
            }
    EXPECT_GT (light, 4);

    // The badge showed 12 before, so a count of zero or less has to clear what was there, red
    // ground included.
    for (const int count : { 0, -3 })
    {
        badge.setAmount (count);
        const auto empty = paintedImage (badge);
        for (int y = 0; y < empty.getHeight(); ++y)
            for (int x = 0; x < empty.getWidth(); ++x)
                ASSERT_EQ (empty.getPixelAt (x, y).getAlpha(), 0) << count;
    }
}

namespace
{
struct Notice
{
    const char* title;
    const char* message;
    const char* link;
    const char* identifier;
};

// panelPicture takes the first rows of this table, so it can paint no more than the five listed
// here.
const Notice notices[] = {
    { "New Version Available: v.1.6", "Log in to your account to download the new version.",
      "https://www.quendrafix.example/account/?source=pni", "update-16" },
    { "Studio notes", "Three new groove presets for the long section, free for every owner.", "#", "notice-41" },
    { "Quendrafix news", "The spring issue of our magazine is out.", "https://www.quendrafix.example/news", "news-7" },
    { "Maintenance", "The account pages are offline on Sunday morning.", "#", "notice-42" },
    { "Another update", "A later version with more of everything.", "#", "update-17" },
};

// The panel with a margin, as the overlay paints it under the top bar's button.
juce::Image panelPicture (int rows, float scale, bool hoverFirst)
{
    vornik::VornikLookAndFeel productLook;
    NotificationWindow window;
    window.setLookAndFeel (&productLook);
    window.setSize (700, 480);
    window.setAnchor (618, 12);
    for (int i = 0; i < rows; ++i)
        window.addEntry (notices[i].title, notices[i].message, notices[i].link, notices[i].identifier);
    window.show();
    // Ends the fade by hand, so the picture does not depend on how much time has passed since
    // show().
    window.setAlpha (1.0f);
    if (hoverFirst)
    {
        auto& row = *window.getList().getEntry (0);
        row.mouseEnter (mouseEventOn (row, { 5.0f, 5.0f }));
    }
    const auto whole = vemo::test::paintComponent (window, scale);
    // The 4 pixel margin is added before scaling, so it grows with the picture. For one row the
    // area is 308 by 74 at scale 1 and 616 by 148 at scale 2.
    const auto area = (window.getPanelBounds().expanded (4).toFloat() * scale).toNearestInt();
    // A clipped image still refers to the pixels of the whole one; the copy gives the picture its
    // own.
    const auto picture = whole.getClippedImage (area).createCopy();
    window.setLookAndFeel (nullptr);
    return picture;
}
} // namespace

TEST (NotificationPicture, OneTwoAndFiveRows)
{
    struct Case
    {
        int rows;
        bool hoverFirst;
        const char* name;
    };
    // The hovered case is the one with two rows, so its picture shows a highlighted row next to a
    // plain one.
    const Case cases[] = {
        { 1, false, "notification-window-1-row" },
        { 2, true, "notification-window-2-rows-hovered" },
        { 5, false, "notification-window-5-rows" },
    };
    for (const auto& c : cases)
        EXPECT_MATCHES_REFERENCE (panelPicture (c.rows, 1.0f, c.hoverFirst), c.name);
}

TEST (NotificationPicture, BadgeAtOneAndTwoTimes)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        vornik::VornikTopNotificationAmount badge;
        badge.setAmount (12);
        // The cast drops the decimals, which gives the names "notification-badge-12@1x" and
        // "notification-badge-12@2x".
        const auto name = juce::String ("notification-badge-12@") + juce::String ((int) scale) + "x";
        EXPECT_MATCHES_REFERENCE (vemo::test::paintComponent (badge, scale), name);
    }
}
