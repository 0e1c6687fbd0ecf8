/*
 * Fetches a product's notice document from a web service on a background thread, stores it as a
 * cache file, and turns a newer version found there into a record and an unread count.
 * startNotifications reads the settings and starts the thread, whose fetchOnce goes through
 * fetchReply, readReply and writeCacheFile to runUpdateCheck. The owner and the thread both hold
 * the Shared state, so either may go first. One lock guards the results, another the request in
 * flight. Destruction cancels the request and passes a thread that is slow to end to a static
 * keeper.
 */
#include "notifications/PluginNotifications.h"

#include <algorithm>
#include <vector>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/InstanceParts.h"
#include "engine/processor/SafeFileWriter.h"
#include "engine/processor/XmlText.h"

namespace vornik
{
void PluginNotificationsDeleter::operator() (PluginNotifications* notifications) const noexcept { delete notifications; }

OwnedPluginNotifications makePluginNotifications (const juce::String& productName)
{
    return OwnedPluginNotifications (new PluginNotifications (productName));
}

void startPluginNotifications (PluginNotifications& notifications) { notifications.startNotifications(); }

namespace
{
// An empty version gives no parts; isNewerVersion then pads it with zeros, so it compares like
// version 0.
juce::StringArray versionParts (const juce::String& version)
{
    juce::StringArray parts;
    if (version.isNotEmpty())
        parts.addTokens (version, ".", {});
    return parts;
}

// The reply as stored: every lone line feed becomes CR LF; CR LF pairs and lone
// carriage returns stay as they are. Both are single bytes in UTF-8, so the bytes are
// converted as received.
juce::MemoryBlock withCrLfLineEnds (const juce::MemoryBlock& reply)
{
    juce::MemoryOutputStream converted (reply.getSize() + 256);
    const auto* bytes = static_cast<const char*> (reply.getData());
    char previous = 0;
    for (size_t i = 0; i < reply.getSize(); ++i)
    {
        // The first line feed in "a\nb\r\n" follows 'a' and gains a carriage return, the second
        // already follows one and is copied alone. Since previous starts at 0, a line feed as the
        // very first byte is converted too.
        if (bytes[i] == '\n' && previous != '\r')
            converted.writeByte ('\r');
        converted.writeByte (bytes[i]);
        previous = bytes[i];
    }
    return converted.getMemoryBlock();
}

bool isSuccessStatus (int statusCode)
{
    return statusCode >= 200 && statusCode < 300;
}
} // namespace

bool isNewerVersion (const juce::String& served, const juce::String& local)
{
    // The shorter list is padded with zeros, then the first differing part decides. "1.10" against
    // "1.9.3" becomes 1.10.0, and 10 > 9 makes it newer although it sorts lower as text; "2"
    // against "2.0.0" ends equal, so false.
    auto servedParts = versionParts (served);
    auto localParts = versionParts (local);
    while (servedParts.size() < localParts.size())
        servedParts.add ("0");
    while (localParts.size() < servedParts.size())
        localParts.add ("0");

    for (int i = 0; i < servedParts.size(); ++i)
    {
        const auto s = servedParts[i].getIntValue();
        const auto l = localParts[i].getIntValue();
        if (s != l)
            return s > l;
    }
    return false;
}

// Held through a shared_ptr by the owner and by FetchThread. The last-seen identifiers are written
// only before the thread starts and are read-only afterwards; the records, unread count and newest
// identifiers can change while it runs and belong under resultsLock.
struct PluginNotifications::Shared
{
    Shared (const juce::String& name, const juce::String& baseAddress) : productName (name), serviceBaseAddress (baseAddress) {}

    void fetchOnce (const juce::Thread& thread);
    std::optional<juce::MemoryBlock> fetchReply (const juce::Thread& thread);
    std::optional<juce::MemoryBlock> readReply (const juce::Thread& thread, juce::WebInputStream& stream, juce::uint32 deadline);
    bool writeCacheFile (const juce::MemoryBlock& reply);
    void runUpdateCheck();
    void cancelRequest();

    const juce::String productName;
    juce::String lastSeenNewsIdentifier;
    juce::String newestNewsIdentifier;
    juce::String lastSeenUpdateIdentifier;
    juce::String newestUpdateIdentifier;
    int unreadCount = 0;
    // Its documents belong to the message thread; the fetch uses only its paths.
    SettingsStore settings;
    juce::Array<NotificationRecord> records;
    juce::CriticalSection resultsLock;

    const juce::String serviceBaseAddress;

    // The request in flight, so that the owner can cut it short.
    juce::CriticalSection requestLock;
    // Points to a local variable of fetchReply, so it may be used only under requestLock and is
    // null whenever no stream is registered.
    juce::WebInputStream* activeRequest = nullptr;
    bool requestCancelled = false;
};

class PluginNotifications::FetchThread : public juce::Thread
{
public:
    explicit FetchThread (std::shared_ptr<Shared> state) : juce::Thread (PluginNotifications::threadName()), shared (std::move (state)) {}
    // A negative timeout waits without limit, so destroying this object blocks until run has
    // returned. That is why the owner destroys it only after the thread has ended, and otherwise
    // gives it to AbandonedFetches.
    ~FetchThread() override { stopThread (-1); }

    void run() override { shared->fetchOnce (*this); }

private:
    std::shared_ptr<Shared> shared;
};

namespace
{
// Keeps the fetch threads whose owners have gone until they end. They were cancelled,
// so each ends at the network stream's next step; the keeper waits for them when the
// library is unloaded (or the process ends), before the code they run goes away.
class AbandonedFetches
{
public:
    static AbandonedFetches& get()
    {
        static AbandonedFetches keeper;
        return keeper;
    }

    void adopt (std::unique_ptr<juce::Thread> thread)
    {
        const juce::ScopedLock lock (threadsLock);
        // Threads that have ended are dropped at each adoption, so the list does not keep them
        // until unload; destroying them involves no wait.
        threads.erase (std::remove_if (threads.begin(), threads.end(), [] (const auto& t) { return ! t->isThreadRunning(); }),
                       threads.end());
        threads.push_back (std::move (thread));
    }

    ~AbandonedFetches()
    {
        const juce::ScopedLock lock (threadsLock);
        threads.clear();
    }

private:
    juce::CriticalSection threadsLock;
    std::vector<std::unique_ptr<juce::Thread>> threads;
};
} // namespace

PluginNotifications::PluginNotifications (const juce::String& name)
    : PluginNotifications (name, FixedTexts::notificationsBaseAddress())
{
}

PluginNotifications::PluginNotifications (const juce::String& name, const juce::String& baseAddress)
    : shared (std::make_shared<Shared> (name, baseAddress))
{
}

PluginNotifications::~PluginNotifications()
{
    if (fetchThread == nullptr)
        return;

    // The exit flag is set before the cancel, so that a network call returning because of the
    // cancel already finds it and fetchOnce stops without touching the cache file.
    fetchThread->signalThreadShouldExit();
    shared->cancelRequest();
    if (! fetchThread->waitForThreadToExit (promptExitMs))
        AbandonedFetches::get().adopt (std::move (fetchThread));
}

juce::String PluginNotifications::requestAddress() const
{
    return shared->serviceBaseAddress + shared->productName + ".qxn";
}

void PluginNotifications::startNotifications()
{
    // The thread object is kept after its thread has ended, so a finished fetch is not repeated
    // either.
    if (fetchThread != nullptr)
        return;

    auto& s = *shared;
    s.records.clear();
    s.settings.loadMakerSettings();
    s.settings.loadProductSettings();
    const bool enabled = s.settings.getMakerBool (FixedTexts::notificationsSwitchKey(), true);
    // Written without resultsLock, which works because the fetch thread does not exist yet; moving
    // these reads below startThread would race with runUpdateCheck.
    s.lastSeenNewsIdentifier = s.settings.getMakerString (FixedTexts::lastSeenNewsKey(), {});
    s.lastSeenUpdateIdentifier = s.settings.getProductString (FixedTexts::lastSeenUpdateKey(), {});

    if (enabled)
    {
        fetchThread = std::make_unique<FetchThread> (shared);
        fetchThread->startThread();
    }
}

bool PluginNotifications::isFetchRunning() const
{
    return fetchThread != nullptr && fetchThread->isThreadRunning();
}

bool PluginNotifications::waitForFetch (int timeoutMs)
{
    return fetchThread == nullptr || fetchThread->waitForThreadToExit (timeoutMs);
}

void PluginNotifications::Shared::fetchOnce (const juce::Thread& thread)
{
    const auto reply = fetchReply (thread);
    // Without a usable reply the update check is skipped as well, so an older cache file alone
    // yields no notice from here.
    if (! reply.has_value() || thread.threadShouldExit())
        return;

    // The service reports its own failures in the body; such a reply is never cached.
    if (juce::String::fromUTF8 ((const char*) reply->getData(), (int) reply->getSize()).containsIgnoreCase ("error"))
        return;

    // A reply that cannot be stored leaves the cache as it was, and that cache is still
    // the service's last word: the update check reads whatever the file holds now.
    (void) writeCacheFile (*reply);
    runUpdateCheck();
}

std::optional<juce::MemoryBlock> PluginNotifications::Shared::fetchReply (const juce::Thread& thread)
{
    // Taken before connecting, so connection time counts against the limit. readReply tests it
    // between reads, not during one.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) exchangeTimeoutMs;
    const juce::URL address (serviceBaseAddress + productName + ".qxn");
    juce::WebInputStream stream (address, true);
    stream.withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (maximumRedirects);

    {
        // Testing the flag and registering the stream under one lock leaves no gap: a cancel that
        // came earlier is seen here, and a later one finds the pointer. The lock is released
        // before connect, as cancelRequest would otherwise block for the whole exchange.
        const juce::ScopedLock lock (requestLock);
        if (requestCancelled)
            return std::nullopt;
        activeRequest = &stream;
    }

    std::optional<juce::MemoryBlock> reply;
    if (stream.connect (nullptr) && ! thread.threadShouldExit() && ! stream.isError()
        && isSuccessStatus (stream.getStatusCode()))
        reply = readReply (thread, stream, deadline);

    // Unregistering must happen under the lock before the stream goes out of scope, so that
    // cancelRequest finds either a live stream or null.
    const juce::ScopedLock lock (requestLock);
    activeRequest = nullptr;
    return reply;
}

std::optional<juce::MemoryBlock> PluginNotifications::Shared::readReply (const juce::Thread& thread, juce::WebInputStream& stream,
                                                                         juce::uint32 deadline)
{
    // A negative length means the service announced none; the size test inside the loop then is
    // the only bound, and the final length comparison is skipped.
    const auto announcedLength = stream.getTotalLength();
    if (announcedLength > maximumReplyBytes)
        return std::nullopt;

    juce::MemoryBlock body;
    char chunk[8192];
    for (;;)
    {
        if (thread.threadShouldExit() || juce::Time::getMillisecondCounter() > deadline)
            return std::nullopt;

        const auto bytesRead = stream.read (chunk, (int) sizeof (chunk));
        if (bytesRead <= 0)
            break;
        // Tested before appending, so the body never exceeds the limit: 1048576 bytes are
        // accepted, one more discards the whole reply.
        if (body.getSize() + (size_t) bytesRead > (size_t) maximumReplyBytes)
            return std::nullopt;
        body.append (chunk, (size_t) bytesRead);
    }

    // A connection that broke off, or a body shorter than announced, is no reply.
    if (thread.threadShouldExit() || stream.isError()
        || (announcedLength >= 0 && (juce::int64) body.getSize() != announcedLength))
        return std::nullopt;

    return body;
}

bool PluginNotifications::Shared::writeCacheFile (const juce::MemoryBlock& reply)
{
    // Only a completely written file replaces the one there; a failed write leaves the
    // old cache as it was.
    return SafeFileWriter::replaceFileContents (juce::File (settings.getNotificationsCacheFile()), withCrLfLineEnds (reply));
}

void PluginNotifications::runUpdateCheck()
{
    shared->runUpdateCheck();
}

void PluginNotifications::Shared::runUpdateCheck()
{
    const juce::File cache (settings.getNotificationsCacheFile());
    juce::MemoryBlock bytes;
    // The size is tested before loading, so an oversized file is never read into memory. A missing
    // file fails to load and ends the check quietly.
    if (cache.getSize() > SettingsStore::maximumFileBytes || ! cache.loadFileAsData (bytes))
        return;

    const auto document = XmlText::parse (bytes.getData(), bytes.getSize());
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (FixedTexts::notificationsRootTag()))
        return;

    const auto version = document->getStringAttribute (FixedTexts::notificationsVersionAttribute());
    const auto identifier = document->getStringAttribute (FixedTexts::notificationsIdAttribute());
    if (! isNewerVersion (version, localVersion()))
        return;

    // Taken only now, after the file has been read and parsed, so the accessors never wait for
    // disk work.
    const juce::ScopedLock lock (resultsLock);
    records.add ({ "New Version Available: v." + version, "Log in to your account to download the new version.",
                   FixedTexts::accountPage(), identifier });

    // The record above is added even for an update already seen; only the unread count depends on
    // the marker and the last-seen identifier.
    if (identifier.contains (FixedTexts::updateMarker()) && ! identifier.equalsIgnoreCase (lastSeenUpdateIdentifier))
    {
        ++unreadCount;
        newestUpdateIdentifier = identifier;
    }
}

void PluginNotifications::Shared::cancelRequest()
{
    const juce::ScopedLock lock (requestLock);
    // Set even when no request is registered, so a fetch that has not reached its connection yet
    // gives up first. It is never reset.
    requestCancelled = true;
    if (activeRequest != nullptr)
        activeRequest->cancel();
}

int PluginNotifications::getUnreadCount()
{
    const juce::ScopedLock lock (shared->resultsLock);
    return shared->unreadCount;
}

int PluginNotifications::getNumRecords()
{
    const juce::ScopedLock lock (shared->resultsLock);
    return shared->records.size();
}

juce::Array<NotificationRecord> PluginNotifications::getRecords()
{
    const juce::ScopedLock lock (shared->resultsLock);
    return shared->records;
}

void PluginNotifications::markNotificationsRead()
{
    auto& s = *shared;
    juce::String newsIdentifier, updateIdentifier;
    {
        const juce::ScopedLock lock (s.resultsLock);
        s.unreadCount = 0;
        // An empty newest identifier means nothing new was found in this run. Falling back to the
        // stored one makes the save below write the old value back instead of erasing it.
        if (s.newestNewsIdentifier.isEmpty())
            s.newestNewsIdentifier = s.lastSeenNewsIdentifier;
        if (s.newestUpdateIdentifier.isEmpty())
            s.newestUpdateIdentifier = s.lastSeenUpdateIdentifier;
        // Copied so that the settings files can be written after the lock is released.
        newsIdentifier = s.newestNewsIdentifier;
        updateIdentifier = s.newestUpdateIdentifier;
    }

    s.settings.loadMakerSettings();
    s.settings.setMakerString (FixedTexts::lastSeenNewsKey(), newsIdentifier);
    s.settings.saveMakerSettings();

    s.settings.loadProductSettings();
    s.settings.setProductString (FixedTexts::lastSeenUpdateKey(), updateIdentifier, false);
    s.settings.saveProductSettings();
}
} // namespace vornik
