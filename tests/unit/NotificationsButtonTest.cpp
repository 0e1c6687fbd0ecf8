/*
 * Drives NotificationsButton::show, which fills a notice overlay, resets a badge and marks notices
 * as read, with the switch in the settings store deciding which of these happen. Three tests pass
 * in fakes that log what was asked of them; the last passes the real window and badge. Each test
 * saves the switch first, calls show with that same store, and then compares what the overlay and
 * the badge ended up with.
 */
#include <gtest/gtest.h>

#include "editor/NotificationsButton.h"
#include "notifications/NotificationWindow.h"
#include "NotificationsSwitch.h"
#include "notifications/PluginNotifications.h"
#include "notifications/VornikTopNotificationAmount.h"

namespace
{
// Field order matters: the tests fill records by position, as title, message, link and identifier.
struct Record
{
    juce::String title, message, link, identifier;
};

struct FakeOverlay
{
    void clearEntries() { rows.clear(); }
    // Joins the arguments with bars in call order, so one string comparison checks both their
    // content and their order.
    void addEntry (const juce::String& t, const juce::String& m, const juce::String& l, const juce::String& i)
    {
        rows.add (t + "|" + m + "|" + l + "|" + i);
    }
    void show() { ++shows; }
    juce::StringArray rows;
    int shows = 0;
};

struct FakeNotices
{
    juce::Array<Record> getRecords() { return records; }
    void markNotificationsRead() { ++marked; }
    juce::Array<Record> records;
    int marked = 0;
};

struct FakeBadge
{
    void setAmount (int n) { amount = n; }
    // Starts at 3 so that a badge reset to 0 can be told from one left alone.
    int amount = 3;
};

// Every test here leaves the switch off again, so that no later instance asks the
// service for news.
class NotificationsButtonTest : public ::testing::Test
{
protected:
    void TearDown() override { NotificationsSwitch::switchOff(); }
};

void setSwitch (SettingsStore& store, bool on)
{
    store.loadMakerSettings();
    store.setMakerInt (FixedTexts::notificationsSwitchKey(), on ? 1 : 0);
    store.saveMakerSettings();
}
} // namespace

TEST_F (NotificationsButtonTest, ListsTheNoticesThenClearsTheBadgeAndMarksThemRead)
{
    SettingsStore store;
    setSwitch (store, true);
    FakeOverlay overlay;
    // The exact list comparison below fails unless show clears this row before it adds its own.
    overlay.rows.add ("left from before");
    FakeNotices notices;
    notices.records.add ({ "New", "Version 2", "https://x.example", "update" });
    notices.records.add ({ "Hello", "A notice", "#", "news" });
    FakeBadge badge;
    NotificationsButton::show (overlay, &notices, badge, store);

    EXPECT_EQ (overlay.rows, juce::StringArray ({ "New|Version 2|https://x.example|update", "Hello|A notice|#|news" }));
    EXPECT_EQ (overlay.shows, 1);
    EXPECT_EQ (badge.amount, 0);
    EXPECT_EQ (notices.marked, 1);
}

TEST_F (NotificationsButtonTest, NoNoticesShowsTheNoNewsNotice)
{
    SettingsStore store;
    setSwitch (store, true);
    FakeOverlay overlay;
    FakeNotices notices;
    FakeBadge badge;
    NotificationsButton::show (overlay, &notices, badge, store);
    ASSERT_EQ (overlay.rows.size(), 1);
    EXPECT_EQ (overlay.rows[0], FixedTexts::noNewsTitle() + "|" + FixedTexts::noNewsMessage() + "|#|"
                                    + FixedTexts::ownNoticeIdentifier());
    EXPECT_EQ (badge.amount, 0);
}

TEST_F (NotificationsButtonTest, SwitchedOffShowsOnlyItsNoticeAndKeepsBadgeAndReadState)
{
    SettingsStore store;
    setSwitch (store, false);
    FakeOverlay overlay;
    FakeNotices notices;
    notices.records.add ({ "New", "Version 2", "https://x.example", "update" });
    FakeBadge badge;
    NotificationsButton::show (overlay, &notices, badge, store);
    ASSERT_EQ (overlay.rows.size(), 1);
    EXPECT_TRUE (overlay.rows[0].startsWith (FixedTexts::notificationsOffTitle()));
    EXPECT_EQ (badge.amount, 3);
    EXPECT_EQ (notices.marked, 0);

    // The same overlay, notices and badge go in again: the off notice must give way to the one
    // real row, so the switch has to be looked up anew on the second call.
    setSwitch (store, true);
    NotificationsButton::show (overlay, &notices, badge, store);
    EXPECT_EQ (overlay.rows, juce::StringArray ("New|Version 2|https://x.example|update"));
}

TEST_F (NotificationsButtonTest, FillsTheRealOverlayAndBadge)
{
    SettingsStore store;
    setSwitch (store, true);
    juce::Component window;
    window.setBounds (0, 0, 700, 600);
    vornik::NotificationWindow overlay;
    window.addChildComponent (overlay);
    overlay.setBounds (window.getLocalBounds());
    vornik::VornikTopNotificationAmount badge;
    badge.setAmount (4);
    // The cast gives the null pointer a type. Having no notifications object counts like having no
    // notices: one entry is listed and the badge falls from 4 to 0.
    NotificationsButton::show (overlay, static_cast<vornik::PluginNotifications*> (nullptr), badge, store);
    EXPECT_EQ (overlay.getList().getNumEntries(), 1) << "the no-news notice";
    EXPECT_EQ (badge.getAmount(), 0);
}
