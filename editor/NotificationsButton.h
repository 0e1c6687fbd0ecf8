#pragma once

#include <juce_core/juce_core.h>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/SettingsStore.h"
#include "notifications/PluginNotifications.h"

// What the top bar's Notifications button does: fill the notification overlay from
// the processor's notices (or one notice of the product's own when notifications are
// switched off or there is no news), show it, and mark the notices read. Written for
// any overlay, notices object and badge with the operations used below, so the bar
// does not depend on how the notices are fetched.
namespace NotificationsButton
{
template <class Overlay, class Notices, class Badge>
void show (Overlay& overlay, Notices* notices, Badge& badge, SettingsStore& store)
{
    overlay.clearEntries();
    store.loadMakerSettings();
    if (! store.getMakerBool (FixedTexts::notificationsSwitchKey(), true))
    {
        // Switched off: the badge and the read state stay as they were.
        overlay.addEntry (FixedTexts::notificationsOffTitle(), FixedTexts::notificationsOffMessage(), "#",
                          FixedTexts::ownNoticeIdentifier());
        overlay.show();
        return;
    }

    const auto records = notices != nullptr ? notices->getRecords() : decltype (notices->getRecords()) {};
    for (const auto& record : records)
        overlay.addEntry (record.title, record.message, record.link, record.identifier);
    if (records.isEmpty())
        overlay.addEntry (FixedTexts::noNewsTitle(), FixedTexts::noNewsMessage(), "#", FixedTexts::ownNoticeIdentifier());

    overlay.show();
    badge.setAmount (0);
    if (notices != nullptr)
        notices->markNotificationsRead();
}
} // namespace NotificationsButton
