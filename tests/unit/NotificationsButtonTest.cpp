#include <gtest/gtest.h>

#include "NotificationsButton.h"

namespace
{
struct Record
{
    juce::String title, message, link, identifier;
};

struct FakeOverlay
{
    void clearEntries() { rows.clear(); }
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
    int amount = 3;
};

void setSwitch (SettingsStore& store, bool on)
{
    store.loadMakerSettings();
    store.setMakerInt (FixedTexts::notificationsSwitchKey(), on ? 1 : 0);
    store.saveMakerSettings();
}
} // namespace

TEST (NotificationsButton, ListsTheNoticesThenClearsTheBadgeAndMarksThemRead)
{
    SettingsStore store;
    setSwitch (store, true);
    FakeOverlay overlay;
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

TEST (NotificationsButton, NoNoticesShowsTheNoNewsNotice)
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

TEST (NotificationsButton, SwitchedOffShowsOnlyItsNoticeAndKeepsBadgeAndReadState)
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

    setSwitch (store, true);
    NotificationsButton::show (overlay, &notices, badge, store);
    EXPECT_EQ (overlay.rows, juce::StringArray ("New|Version 2|https://x.example|update"));
    setSwitch (store, true);
}
