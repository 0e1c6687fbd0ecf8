#pragma once

#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

#include "engine/processor/ProductInfo.h"
#include "engine/processor/SettingsStore.h"

namespace vornik
{
// One notice as the notification list shows it.
struct NotificationRecord
{
    juce::String title;
    juce::String message;
    juce::String link;
    juce::String identifier;
};

// True when the served dotted version is greater than the local one. Missing parts
// count as 0 and each part reads as the integer it starts with ("2-beta" is 2).
bool isNewerVersion (const juce::String& served, const juce::String& local);

// Asks the maker's notification service, once per instance, whether there is news for
// this product: one POST, the reply kept as the product's notifications cache file,
// and an update notice when the cached reply offers a newer version than this build.
//
// The fetch runs on a thread of its own ("QuendrafixPN"). The results cross to the
// message thread through the accessors, under the results lock, which is never held
// during network or file work.
//
// Removing an instance never waits for the network: the destructor cancels a request
// that is still running and gives the thread a moment to end. The framework's network
// stream only notices a cancel at its next step, which can be about a second away, so
// a thread that has not ended by then is handed to a keeper that lets it finish (it
// touches nothing but the state it shares with this object) and waits for such
// threads when the library itself goes.
class PluginNotifications
{
public:
    // The service's base address is fixed in the product; tests pass their own server.
    explicit PluginNotifications (const juce::String& productName);
    PluginNotifications (const juce::String& productName, const juce::String& serviceBaseAddress);
    ~PluginNotifications();

    // Reads the switch and the last-seen identifiers, and starts the fetch when the
    // maker-wide switch allows it. Runs once; later calls do nothing.
    void startNotifications();

    // Reads the cache file and adds the update notice when it offers a newer version.
    void runUpdateCheck();

    int getUnreadCount();
    int getNumRecords();
    juce::Array<NotificationRecord> getRecords();

    // Clears the unread count and remembers the newest identifiers in both settings files.
    void markNotificationsRead();

    // True once startNotifications has started the fetch.
    bool fetchWasStarted() const noexcept { return fetchThread != nullptr; }
    bool isFetchRunning() const;
    // Waits until no fetch is running; false on timeout.
    bool waitForFetch (int timeoutMs);

    // The address the request goes to.
    juce::String requestAddress() const;

    static juce::String threadName() { return "QuendrafixPN"; }
    // The built-in version an offered one is compared with.
    static juce::String localVersion() { return ProductInfo::version(); }

    // Bounds of one exchange with the service: the connection and any stall within it,
    // the whole exchange, and the reply's size (a longer reply counts as no reply).
    static constexpr int connectionTimeoutMs = 10000;
    static constexpr int exchangeTimeoutMs = 10000;
    static constexpr int maximumReplyBytes = 1024 * 1024;
    static constexpr int maximumRedirects = 5;
    // How long the destructor waits for a cancelled fetch before it hands it on.
    static constexpr int promptExitMs = 200;

    // The state the fetch thread and this object share; the thread may outlive us.
    struct Shared;

private:
    class FetchThread;

    std::shared_ptr<Shared> shared;
    std::unique_ptr<juce::Thread> fetchThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace vornik
