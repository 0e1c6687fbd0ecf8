// The news and update check against a loopback service of the test's own: the request,
// the cache file, the update notice, mark-read, and servers that misbehave.
#include <gtest/gtest.h>

#include <csignal>

#include <juce_core/juce_core.h>
#if ! JUCE_WINDOWS
# include <sys/resource.h>
#endif

#include "engine/processor/FixedTexts.h"
#include "LoopbackHttpServer.h"
#include "notifications/PluginNotifications.h"
#include "NotificationsSwitch.h"
#if ! JUCE_WINDOWS
# include "SmallFileSystem.h"
#endif
#include "engine/processor/VemoProcessor.h"
#include "engine/processor/XmlText.h"

using vornik::PluginNotifications;

namespace
{
// Ends in CR LF, as does every other line built here. JUCE's replaceWithText writes CR LF by
// default, so text already in that form reaches the disk unchanged and can be compared with the
// file as a whole.
const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The attributes go into the root tag as they are, so callers write the quotes themselves. The
// news child is in every such reply, yet the tests count records for the root's version alone:
// version 1.5.2 with this child must give 0 records.
juce::String reply (const juce::String& attributes)
{
    return juce::String (xmlDeclaration) + "<QuendrafixNotifier " + attributes + "><news nid=\"notice-1\"/></QuendrafixNotifier>\r\n";
}

// The default identifier carries the marker that makes an update count as unread, so a test that
// gives only a version gets a notice with an unread count of 1.
juce::String updateReply (const juce::String& version, const juce::String& identifier = "update-77")
{
    return reply ("version=\"" + version + "\" nid=\"" + identifier + "\"");
}

// Each test starts from an empty data folder whose maker-wide file switches the
// notifications on, and leaves the switch off again for the tests after it.
class Notifications : public testing::Test
{
protected:
    // Tests with a table also call this by hand at the start of each case, since the framework
    // runs it only once per test. It must therefore work on files left by an earlier case: first
    // delete everything, then write the maker file that the deletion took away.
    void SetUp() override
    {
        removeOwnFiles();
        writeMakerSettings ("QX-pn1=\"1\"");
    }

    // Switching off comes last: the removal deletes the maker settings file, where QX-pn1 is kept,
    // and would undo a switch-off made before it.
    void TearDown() override
    {
        removeOwnFiles();
        NotificationsSwitch::switchOff();
    }

    // The cache (with anything beside it) and both settings files.
    void removeOwnFiles()
    {
        juce::File (store.getNewsFolder()).deleteRecursively();
        juce::File (store.getMakerSettingsFile()).deleteFile();
        juce::File (store.getProductSettingsFile()).deleteFile();
    }

    // Replaces the whole file, so a test that adds attributes has to repeat QX-pn1 if it still
    // wants a fetch. A failed ASSERT_TRUE returns from this helper only; the calling code goes on
    // with the failure recorded.
    void writeMakerSettings (const juce::String& attributes)
    {
        ASSERT_TRUE (juce::File (store.getMakerSettingsFile())
                         .replaceWithText (juce::String (xmlDeclaration) + "<QUENDRAFIX_GLOBAL_SETTINGS " + attributes + "/>\r\n"));
    }

    // The root is named after the product here, unlike the maker-wide file. SetUp deletes this
    // file, so it has to be written after SetUp, not before.
    void writeProductSettings (const juce::String& attributes)
    {
        ASSERT_TRUE (juce::File (store.getProductSettingsFile())
                         .replaceWithText (juce::String (xmlDeclaration) + "<Vemo_GLOBAL_SETTINGS " + attributes + "/>\r\n"));
    }

    juce::File cacheFile() const { return juce::File (store.getNotificationsCacheFile()); }

    // A missing file gives an empty block, so the caller's comparison with the expected text is
    // what reports it.
    juce::MemoryBlock cacheBytes() const
    {
        juce::MemoryBlock bytes;
        cacheFile().loadFileAsData (bytes);
        return bytes;
    }

    // Returns while the fetch may still be running, for tests that look at or interrupt it midway.
    // Only the address is taken from the server, so the caller keeps the server alive for as long
    // as an answer is wanted.
    std::unique_ptr<PluginNotifications> start (const LoopbackHttpServer& server)
    {
        auto notifications = std::make_unique<PluginNotifications> ("Vemo", server.baseAddress());
        notifications->startNotifications();
        return notifications;
    }

    // Starts one instance against the server and waits for its single fetch to end.
    std::unique_ptr<PluginNotifications> fetch (const LoopbackHttpServer& server)
    {
        auto notifications = start (server);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE (notifications->waitForFetch (15000));
        return notifications;
    }

    // The server ends with this function. That works because fetch() has waited for the exchange
    // by then; the returned instance only holds the results. Tests that ask about connections or
    // requests build their own server.
    std::unique_ptr<PluginNotifications> fetchReply (const juce::String& body, int status = 200)
    {
        LoopbackHttpServer server (LoopbackHttpServer::replyWith (body, status));
        return fetch (server);
    }

    // The fixture uses it for paths only and loads no settings into it, so it holds no values that
    // could go stale when the tests rewrite the files.
    SettingsStore store;
};

juce::String settingsText (const juce::String& path)
{
    return juce::File (path).loadFileAsString();
}
} // namespace

TEST_F (Notifications, EachInstancePostsOnceToTheProductPath)
{
    LoopbackHttpServer server (LoopbackHttpServer::replyWith (updateReply ("1.6")));
    // The instances run one after the other, so the second finds the cache left by the first and
    // must still send its own request.
    for (int instance = 0; instance < 2; ++instance)
        fetch (server);

    const auto requests = server.getRequests();
    // Fatal, since the loop below would pass without checking anything if the list were empty.
    ASSERT_EQ (requests.size(), 2);
    EXPECT_EQ (server.getNumConnections(), 2);
    for (const auto& request : requests)
    {
        EXPECT_EQ (request.method, juce::String ("POST"));
        EXPECT_EQ (request.path, juce::String ("/Vemo.qxn"));
        EXPECT_EQ (request.body.getSize(), (size_t) 0) << "no body beyond the address's own parameters";
    }
}

// Without a second argument the instance takes the built-in address. startNotifications() is not
// called, so looking at the address opens no connection.
TEST_F (Notifications, TheProductSendsToItsFixedServiceAddress)
{
    const PluginNotifications notifications ("Vemo");
    EXPECT_EQ (notifications.requestAddress(), FixedTexts::notificationsBaseAddress() + "Vemo.qxn");
    EXPECT_TRUE (notifications.requestAddress().startsWith ("https://"));
    EXPECT_EQ (PluginNotifications::threadName(), juce::String ("QuendrafixPN"));
}

TEST_F (Notifications, NoRequestWhenTheSwitchIsOff)
{
    // Overwrites the file from SetUp, which had switched the fetch on.
    writeMakerSettings ("QX-pn1=\"0\"");
    LoopbackHttpServer server (LoopbackHttpServer::replyWith (updateReply ("1.6")));
    auto notifications = start (server);
    // There is no fetch to wait for here, so the pause gives one started by mistake the time to
    // connect and be counted.
    juce::Thread::sleep (300);

    EXPECT_FALSE (notifications->fetchWasStarted());
    EXPECT_EQ (server.getNumConnections(), 0);
    EXPECT_EQ (notifications->getNumRecords(), 0);
    EXPECT_FALSE (cacheFile().exists());
}

// The test home switches the notifications off, and so does every fixture that empties
// the data folder: processors built by the tests never ask the service.
TEST (NotificationsInTests, ProcessorsBuiltByTheFixturesOpenNoConnection)
{
    // Compared as a difference, because the count belongs to the whole run and not to this test.
    const auto guardedBefore = OutsideNetworkGuard::connectionCount();
    SettingsStore store;
    NotificationsSwitch::switchOff();
    auto processor = std::make_unique<VemoProcessor>();
    EXPECT_FALSE (processor->notifications->fetchWasStarted());

    // Takes the switch away together with the settings, which is the state a fixture leaves when
    // it empties the folder. The switch-off must be repeated before the next processor is built.
    juce::File (store.getSettingsFolder()).deleteRecursively();
    NotificationsSwitch::switchOff();
    auto afterEmptying = std::make_unique<VemoProcessor>();
    EXPECT_FALSE (afterEmptying->notifications->fetchWasStarted());

    // A connection made from a background thread could come after the constructor has returned;
    // the pause lets it show up in the count.
    juce::Thread::sleep (200);
    EXPECT_EQ (OutsideNetworkGuard::connectionCount(), guardedBefore);
}

#if ! JUCE_WINDOWS
// A request for the outside network ends at the run's loopback guard, never outside.
TEST (NotificationsInTests, ARequestForTheOutsideEndsAtTheLoopbackGuard)
{
    const auto before = OutsideNetworkGuard::connectionCount();
    juce::WebInputStream stream (juce::URL ("https://news.quendrafix.example/guarded"), true);
    stream.withConnectionTimeout (2000);
    // Only the three together would mean that the outside answered. A connect that succeeds but
    // ends in an error or in another status is accepted here, as the guard may reply in its own
    // way.
    EXPECT_FALSE (stream.connect (nullptr) && ! stream.isError() && stream.getStatusCode() == 200);
    EXPECT_EQ (OutsideNetworkGuard::connectionCount(), before + 1);
    // The run's own check must not count this deliberate request.
    OutsideNetworkGuard::forgive (1);
}
#endif

// The message thread reads the results while the fetch is still writing them.
TEST_F (Notifications, ResultsAreReadWhileTheFetchRuns)
{
    // The delay keeps the fetch open for about 100 ms, so that the loop below gets to read while
    // it runs.
    LoopbackHttpServer server ([] (LoopbackHttpServer::Connection& c, const LoopbackHttpServer::Request&) {
        juce::Thread::sleep (100);
        c.send (LoopbackHttpServer::response (200, updateReply ("1.6")));
    });
    auto notifications = start (server);
    int reads = 0;
    while (notifications->isFetchRunning())
    {
        // The count first: a notice is counted together with its record, and the
        // records only grow.
        const auto unread = notifications->getUnreadCount();
        // Read in the other order, a notice arriving between the two calls would give 0 records
        // with an unread count of 1, and the comparison below would fail now and then.
        const auto records = notifications->getRecords();
        EXPECT_LE (records.size(), 1);
        EXPECT_LE (unread, records.size());
        EXPECT_LE (notifications->getNumRecords(), 1);
        ++reads;
    }
    // Shows that the loop was entered at all; had the fetch ended before the first pass, nothing
    // would have been tested.
    EXPECT_GT (reads, 0);
    EXPECT_EQ (notifications->getNumRecords(), 1);
    EXPECT_EQ (notifications->getUnreadCount(), 1);
}

TEST_F (Notifications, ServedVersionsAgainstTheBuiltInOne)
{
    struct Case
    {
        const char* attributes;
        bool notice;
    };
    const Case cases[] = {
        { "version=\"1.5.2\" nid=\"update-1\"", false },
        { "version=\"1.5.10\" nid=\"update-1\"", true },
        { "version=\"1.6\" nid=\"update-1\"", true },
        { "version=\"2\" nid=\"update-1\"", true },
        { "version=\"1.5.2.1\" nid=\"update-1\"", true },
        { "version=\"1.5\" nid=\"update-1\"", false },
        { "version=\"\" nid=\"update-1\"", false },
        { "nid=\"update-1\"", false },
        { "version=\"1.5.2-beta\" nid=\"update-1\"", false },
    };
    for (const auto& c : cases)
    {
        // Drops the cache of the case before, so that a notice can come only from this case's
        // reply.
        SetUp();
        const auto notifications = fetchReply (reply (c.attributes));
        const auto records = notifications->getRecords();
        // Fatal because records[0] is read below; an empty list must not get that far.
        ASSERT_EQ (records.size(), c.notice ? 1 : 0) << c.attributes;
        if (c.notice)
        {
            // Takes the served text between the quotes, so version="1.5.10" must appear in the
            // title as v.1.5.10, with no part changed or reformatted.
            const auto version = juce::String (c.attributes).fromFirstOccurrenceOf ("version=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            EXPECT_EQ (records[0].title, "New Version Available: v." + version);
            EXPECT_EQ (records[0].message, juce::String ("Log in to your account to download the new version."));
            EXPECT_EQ (records[0].identifier, juce::String ("update-1"));
            const juce::URL link (records[0].link);
            EXPECT_TRUE (records[0].link.startsWith ("https://")) << records[0].link;
            EXPECT_TRUE (records[0].link.endsWith ("/account/?source=pni")) << records[0].link;
            EXPECT_EQ (notifications->getUnreadCount(), 1);
        }
        EXPECT_TRUE (cacheFile().existsAsFile()) << "every clean reply is cached";
    }
}

TEST (VersionComparison, PartsCompareAsIntegersFromTheLeft)
{
    struct Case
    {
        const char* served;
        const char* local;
        bool newer;
    };
    // A part counts by its leading number and an absent or unreadable part as 0. So "1.5.2-beta"
    // equals 1.5.2 and "1.5.3-rc" beats it with 3 against 2; " 1.+6" reads as 1 and 6; "1..3"
    // reads as 1, 0, 3 and beats 1.0.2 in the last part; "x.y" is no more than 0.
    const Case cases[] = {
        { "1.5.2", "1.5.2", false },
        { "1.5.10", "1.5.2", true },
        { "1.6", "1.5.2", true },
        { "2", "1.5.2", true },
        { "1.5.2.1", "1.5.2", true },
        { "1.5", "1.5.2", false },
        { "", "1.5.2", false },
        { "1.5.2-beta", "1.5.2", false },
        { "1.5.3-rc", "1.5.2", true },
        { " 1.+6", "1.5.2", true },
        { "x.y", "0", false },
        { "1.5.2", "", true },
        { "-1", "0", false },
        { "1..3", "1.0.2", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vornik::isNewerVersion (c.served, c.local), c.newer) << c.served << " vs " << c.local;
}

TEST_F (Notifications, IdentifierRulesDecideWhatCountsAsUnread)
{
    struct Case
    {
        const char* identifier;
        const char* lastSeen;
        int unread;
    };
    const Case cases[] = {
        { "update-77", "", 1 },          // new update
        { "notice-77", "", 0 },          // no marker: a notice, but nothing unread
        { "UPDATE-77", "", 0 },          // the marker is compared case-sensitively
        { "update-77", "UPDATE-77", 0 }, // seen before, in another letter case
        { "update-77", "update-76", 1 },
    };
    for (const auto& c : cases)
    {
        SetUp();
        // Has to follow SetUp, which deletes the product file. QX-uid holds the last update
        // identifier the user has seen; with an empty value nothing has been seen yet.
        writeProductSettings (juce::String ("QX-uid=\"") + c.lastSeen + "\"");
        const auto notifications = fetchReply (updateReply ("1.6", c.identifier));
        // The identifier decides only about unread: the notice itself must be there in all five
        // cases.
        EXPECT_EQ (notifications->getNumRecords(), 1) << c.identifier;
        EXPECT_EQ (notifications->getUnreadCount(), c.unread) << c.identifier << " / " << c.lastSeen;
    }
}

TEST_F (Notifications, TheRootNameIsComparedIgnoringCaseAndAnyOtherRootMeansNothing)
{
    EXPECT_EQ (fetchReply (juce::String (xmlDeclaration) + "<quendrafixNOTIFIER version=\"1.6\" nid=\"update-1\"/>")->getNumRecords(), 1);
    // A reply that isn't stored leaves the old cache to be read by the update check. Without this
    // reset a count could come from the previous reply and not from the one under test.
    SetUp();
    EXPECT_EQ (fetchReply (juce::String (xmlDeclaration) + "<OtherNotifier version=\"1.6\" nid=\"update-1\"/>")->getNumRecords(), 0);
    SetUp();
    EXPECT_EQ (fetchReply ("version 1.6, not XML at all")->getNumRecords(), 0);
}

TEST_F (Notifications, AReplySayingErrorInAnyCaseIsNotCached)
{
    for (const auto* word : { "error", "Internal ERROR", "eRRoR" })
    {
        SetUp();
        // Apart from the word, this is a complete update reply that would give a notice. The word
        // stands in an ordinary attribute, so it counts wherever it is in the text, not just in a
        // status or a title.
        const auto notifications = fetchReply (reply (juce::String ("version=\"1.6\" nid=\"update-1\" note=\"") + word + "\""));
        EXPECT_FALSE (cacheFile().exists()) << word;
        EXPECT_EQ (notifications->getNumRecords(), 0) << word;
    }
}

TEST_F (Notifications, AFailureStatusIsNoReply)
{
    for (const int status : { 404, 500, 503 })
    {
        SetUp();
        // The body is a valid update reply, so the status alone must keep it from the cache.
        const auto notifications = fetchReply (updateReply ("1.6"), status);
        EXPECT_FALSE (cacheFile().exists()) << status;
        EXPECT_EQ (notifications->getNumRecords(), 0) << status;
    }
}

TEST_F (Notifications, TheCacheGetsCrLfLineEndsAndKeepsExistingPairs)
{
    struct Case
    {
        juce::String served;
        juce::String stored;
    };
    const juce::String root = "<QuendrafixNotifier version=\"1.4\" nid=\"n\">";
    // A line feed gets a carriage return before it unless one is already there. In the third case
    // the lone \r stays, the \n after \r\r stays as it is, and the next \n, which follows another
    // \n, becomes \r\n. Version 1.4 is older than the built-in one, so no notice is involved.
    const Case cases[] = {
        { root + "\na\nb\n</QuendrafixNotifier>\n", root + "\r\na\r\nb\r\n</QuendrafixNotifier>\r\n" },
        { root + "\r\na\r\n</QuendrafixNotifier>\r\n", root + "\r\na\r\n</QuendrafixNotifier>\r\n" },
        { root + "\ra\r\r\n\n</QuendrafixNotifier>", root + "\ra\r\r\n\r\n</QuendrafixNotifier>" },
    };
    for (const auto& c : cases)
    {
        SetUp();
        fetchReply (c.served);
        const auto stored = cacheBytes();
        // The escaped copy is for the failure message only, where raw line ends would be
        // invisible.
        EXPECT_EQ (stored.toString(), c.stored) << c.served.replace ("\n", "\\n").replace ("\r", "\\r");
    }

    // Each SetUp empties the folder, so this sees what the last case left. findFiles without the
    // ignore flag lists hidden files too, so a dot-named temporary file would be counted.
    const auto hidden = cacheFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (hidden.size(), 1) << "no temporary file is left beside the cache";
}

TEST_F (Notifications, MarkReadStoresTheNewestIdentifiersInBothFiles)
{
    // The extra attribute is there to show that marking as read rewrites the file without losing
    // keys it doesn't deal with.
    writeMakerSettings ("QX-pn1=\"1\" QX-nid=\"news-3\" Other=\"kept\"");
    writeProductSettings ("QX-uid=\"update-5\"");
    const auto notifications = fetchReply (updateReply ("1.6", "update-9"));
    ASSERT_EQ (notifications->getUnreadCount(), 1);

    notifications->markNotificationsRead();
    EXPECT_EQ (notifications->getUnreadCount(), 0);

    // A fresh store reads both files from disk, so the checks prove what was written and not what
    // an instance holds in memory.
    SettingsStore reader;
    reader.loadMakerSettings();
    reader.loadProductSettings();
    // The update identifier goes into the product file alone. The news identifier stays at its old
    // value, even though the reply has a news element with another one.
    EXPECT_EQ (reader.getMakerString ("QX-nid", "absent"), juce::String ("news-3"));
    EXPECT_EQ (reader.getMakerString ("Other", {}), juce::String ("kept"));
    EXPECT_EQ (reader.getProductString ("QX-uid", "absent"), juce::String ("update-9"));

    // The next instance sees the update as read.
    EXPECT_EQ (fetchReply (updateReply ("1.6", "update-9"))->getUnreadCount(), 0);
}

TEST_F (Notifications, MarkReadWithoutNoticesCreatesAbsentKeysEmpty)
{
    // With the switch off, startNotifications() sends nothing and there are no notices, so marking
    // as read has no identifier to store.
    writeMakerSettings ("QX-pn1=\"0\"");
    PluginNotifications notifications ("Vemo", "http://127.0.0.1:9/");
    notifications.startNotifications();
    notifications.markNotificationsRead();

    // Parsed directly from the file to tell an empty key from an absent one: the default "absent"
    // would come back if the key were missing.
    const auto maker = XmlText::parse (settingsText (store.getMakerSettingsFile()));
    const auto product = XmlText::parse (settingsText (store.getProductSettingsFile()));
    ASSERT_NE (maker, nullptr);
    // SetUp removed this file, so a parsed document here means that marking as read created it.
    ASSERT_NE (product, nullptr);
    EXPECT_TRUE (maker->hasAttribute ("QX-nid"));
    EXPECT_EQ (maker->getStringAttribute ("QX-nid", "absent"), juce::String());
    EXPECT_TRUE (product->hasAttribute ("QX-uid"));
    EXPECT_EQ (product->getStringAttribute ("QX-uid", "absent"), juce::String());
    EXPECT_EQ (maker->getStringAttribute ("QX-pn1"), juce::String ("0"));
}

TEST_F (Notifications, AReplyLongerThanTheBoundIsNoReply)
{
    // The padding alone fills the bound at one byte per character, so the tags around it take the
    // reply over the limit, whatever the limit is set to.
    const auto padding = juce::String::repeatedString ("x", PluginNotifications::maximumReplyBytes);
    fetchReply (reply ("version=\"1.6\" nid=\"update-1\" pad=\"" + padding + "\""));
    EXPECT_FALSE (cacheFile().exists());
}

#if ! JUCE_WINDOWS
// A cache that cannot be written whole keeps the old one (which the update check then
// reads as it stands).
TEST_F (Notifications, ACacheWriteThatFailsPartWayKeepsTheOldFile)
{
    // Version 1.4 gives no notice and the served 1.6 would. The count of 0 at the end therefore
    // also shows that the update check read the old cache.
    const auto good = updateReply ("1.4", "update-1");
    ASSERT_TRUE (cacheFile().replaceWithText (good));

    const auto padding = juce::String::repeatedString ("y", 200 * 1024);
    LoopbackHttpServer server (LoopbackHttpServer::replyWith (reply ("version=\"1.6\" nid=\"update-2\" pad=\"" + padding + "\"")));

    // Writes past 64 KiB fail in this process while the fetch runs.
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the writer can report.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit goes down; the hard one stays, so the process may raise the soft limit
    // again afterwards without special rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    // Waits for the fetch to end, so the limit covers the whole cache write. The limit is lifted
    // before the signal handling is put back, as the signal must stay ignored while the limit is
    // in force.
    const auto notifications = fetch (server);
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (cacheFile().loadFileAsString(), good);
    EXPECT_EQ (notifications->getNumRecords(), 0);
    EXPECT_EQ (cacheFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}
#endif

#if ! JUCE_WINDOWS
// A cache folder that cannot be written keeps the cache it has, and the update check
// still reads that one: the served reply is lost, the notice the cache holds is not.
TEST_F (Notifications, AnUnwritableCacheFolderStillGivesTheNoticeOfTheCacheAsItStands)
{
    SmallFileSystem news (16);
    if (! news.whyUnavailable().empty())
        GTEST_SKIP() << news.whyUnavailable();
    const juce::File newsFolder (store.getNewsFolder());
    // The folder has to go first, because the link to the small file system takes over its name.
    // From then on the cache path leads onto that file system.
    ASSERT_TRUE (newsFolder.deleteRecursively());
    ASSERT_TRUE (news.root().createSymbolicLink (newsFolder, true));

    const auto old = updateReply ("1.6", "update-1");
    ASSERT_TRUE (cacheFile().replaceWithText (old));
    // Comes after the old cache has been written, which needs the folder writable.
    ASSERT_TRUE (news.makeReadOnly());

    LoopbackHttpServer server (LoopbackHttpServer::replyWith (updateReply ("1.7", "update-2")));
    const auto notifications = fetch (server);
    // Makes sure that the reply was really asked for; otherwise the old cache would be kept for
    // the wrong reason.
    ASSERT_EQ (server.getNumConnections(), 1);

    EXPECT_EQ (cacheFile().loadFileAsString(), old);
    const auto records = notifications->getRecords();
    ASSERT_EQ (records.size(), 1);
    // The cache says 1.6 and the server 1.7, so the title tells which of the two was read.
    EXPECT_EQ (records[0].title, juce::String ("New Version Available: v.1.6"));
    EXPECT_EQ (records[0].identifier, juce::String ("update-1"));
    EXPECT_EQ (notifications->getUnreadCount(), 1);
    (void) newsFolder.deleteFile();
}
#endif

// The cache is read as outside input: through the safe parser and within its size.
TEST_F (Notifications, TheUpdateCheckReadsTheCacheOnlyThroughTheSafeParser)
{
    struct Case
    {
        const char* name;
        std::string content;
    };
    // Each text would announce 1.6 if it were read leniently: by expanding the entity, by letting
    // the invalid byte pass, or by accepting the unclosed elements. The empty one has nothing to
    // announce.
    const Case cases[] = {
        { "entity", "<?xml version=\"1.0\"?><!DOCTYPE QuendrafixNotifier [<!ENTITY v \"1.6\">]><QuendrafixNotifier version=\"&v;\" nid=\"update-1\"/>" },
        { "not UTF-8", std::string (xmlDeclaration) + "<QuendrafixNotifier version=\"1.6\" nid=\"update-\xff\"/>" },
        { "cut", "<QuendrafixNotifier version=\"1.6\" nid=\"update-1\"><news>" },
        { "empty", "" },
    };
    for (const auto& c : cases)
    {
        SetUp();
        ASSERT_TRUE (cacheFile().replaceWithData (c.content.data(), c.content.size())) << c.name;
        PluginNotifications notifications ("Vemo", "http://127.0.0.1:9/");
        // Called directly, without startNotifications(), so the check reads the file just written
        // and no reply can replace it.
        notifications.runUpdateCheck();
        EXPECT_EQ (notifications.getNumRecords(), 0) << c.name;
    }

    SetUp();
    juce::FileOutputStream big (cacheFile());
    // A comment after the root element is still well-formed XML, so the document would give a
    // notice if it were read. Its size, more than 5 MiB, is the only reason to refuse it.
    big.writeText (updateReply ("1.6") + "<!--", false, false, nullptr);
    for (int i = 0; i < 5; ++i)
        big.writeText (juce::String::repeatedString ("z", 1024 * 1024), false, false, nullptr);
    big.writeText ("-->", false, false, nullptr);
    // The stream is still open when the check runs; without the flush the closing "-->" could be
    // in its buffer, and the file would be refused as cut instead of as too large.
    big.flush();
    PluginNotifications notifications ("Vemo", "http://127.0.0.1:9/");
    notifications.runUpdateCheck();
    EXPECT_EQ (notifications.getNumRecords(), 0) << "a cache beyond the size limit is not read";
}

// Servers that misbehave: none of them crashes the instance, leaves a cut cache,
// touches the settings, or keeps the instance from going within a second.
TEST_F (Notifications, HostileServers)
{
    using Connection = LoopbackHttpServer::Connection;
    using Request = LoopbackHttpServer::Request;
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Behaviour behaviour;
    };

    const auto redirectTo = [] (const juce::String& path) {
        return LoopbackHttpServer::response (302, {}, "Location: " + path + "\r\n");
    };
    const Case cases[] = {
        { "accepts and never answers", [] (Connection& c, const Request&) { c.stall(); } },
        { "headers, then a stall",
          [] (Connection& c, const Request&) {
              // Announces 500 bytes and sends 11, so the client is left waiting for the rest.
              c.send ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 500\r\n\r\n<Quendrafix");
              c.stall();
          } },
        { "endless body",
          [] (Connection& c, const Request&) {
              // No length is given, so the body ends only when the connection does, and the client
              // has to stop by a limit of its own.
              c.send ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
              // Cuts off the closing root tag and opens a comment, so that the text received at
              // any moment is an unfinished document.
              c.send (updateReply ("1.6").upToLastOccurrenceOf ("</", false, false) + "<!--");
              const auto chunk = juce::String::repeatedString ("endless ", 4096);
              // Runs until send() reports failure, which is how the server notices that the client
              // has gone.
              while (c.send (chunk))
              {
              }
          } },
        { "closes mid-reply",
          [] (Connection& c, const Request&) {
              const auto whole = updateReply ("1.6");
              // The head is built for the whole reply and kept up to and including the blank line;
              // only half of the body follows it.
              const auto head = LoopbackHttpServer::response (200, whole).upToFirstOccurrenceOf ("\r\n\r\n", true, false);
              c.send (head + whole.substring (0, whole.length() / 2));
          } },
        { "redirects six times",
          [redirectTo] (Connection& c, const Request& r) {
              // The first path, /Vemo.qxn, has no "hop" and reads as 0. Hops 0 to 5 redirect to
              // /hop1 up to /hop6, and only /hop6 answers with the update. The old cache must
              // survive, so following all six is already too many.
              const int hop = r.path.fromLastOccurrenceOf ("hop", false, false).getIntValue();
              c.send (hop < 6 ? redirectTo ("/hop" + juce::String (hop + 1)) : LoopbackHttpServer::response (200, updateReply ("1.6")));
          } },
        { "redirects to itself", [redirectTo] (Connection& c, const Request& r) { c.send (redirectTo (r.path)); } },
    };

    for (const auto& c : cases)
    {
        SetUp();
        const auto good = updateReply ("1.4", "update-1");
        ASSERT_TRUE (cacheFile().replaceWithText (good));
        // Gives the product file known contents, so that a change to it can be seen. Both settings
        // files are read into strings only after this.
        writeProductSettings ("QX-uid=\"update-0\"");
        const auto makerBefore = settingsText (store.getMakerSettingsFile());
        const auto productBefore = settingsText (store.getProductSettingsFile());

        LoopbackHttpServer server (c.behaviour);
        auto notifications = start (server);
        EXPECT_TRUE (server.waitForConnections (1, 5000)) << c.name;
        juce::Thread::sleep (300); // well into the exchange

        // Asked before the reset, since the instance is gone afterwards.
        const bool stillRunning = notifications->isFetchRunning();
        const auto before = juce::Time::getMillisecondCounterHiRes();
        // Runs the destructor, and nothing else, between the two clock readings. The checks on the
        // files come after the extra wait, so that a late write by the ending fetch would be
        // caught.
        notifications.reset();
        const auto destroyMs = juce::Time::getMillisecondCounterHiRes() - before;
        // A fetch cut short may still be ending in the background; it writes nothing.
        if (stillRunning)
            juce::Thread::sleep (1300);

        EXPECT_LT (destroyMs, 1000.0) << c.name;
        EXPECT_EQ (cacheFile().loadFileAsString(), good) << c.name;
        EXPECT_EQ (cacheFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << c.name;
        EXPECT_EQ (settingsText (store.getMakerSettingsFile()), makerBefore) << c.name;
        EXPECT_EQ (settingsText (store.getProductSettingsFile()), productBefore) << c.name;
    }
}

// Removing an instance at any moment of a request that is never answered is prompt.
TEST_F (Notifications, RemovingAnInstanceRightAfterStartIsPrompt)
{
    LoopbackHttpServer server ([] (LoopbackHttpServer::Connection& c, const LoopbackHttpServer::Request&) { c.stall(); });
    for (int i = 0; i < 8; ++i)
    {
        auto notifications = start (server);
        // Waits 0, 137, 274 and so on up to 959 ms, so the removals hit different stages, from the
        // start of the thread to the wait for an answer.
        juce::Thread::sleep (i * 137);
        const auto before = juce::Time::getMillisecondCounterHiRes();
        notifications.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0) << i;
    }
}
