/*
 * Runs a loopback HTTP server on its own thread: each accepted connection is counted, its request
 * read whole and recorded, then handed to the behaviour and closed. Tests on other threads follow
 * along through the atomic connection counter and a locked copy of the requests. Long waits are
 * cut into short slices that look at the thread's exit flag. The guard at the end reuses the
 * server without a behaviour and steers the proxy variables to it; its count is lost once it is
 * removed.
 */
#include "LoopbackHttpServer.h"

#include <cstdlib>
#include <memory>

bool LoopbackHttpServer::Connection::send (const juce::String& text)
{
    return send (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

// A write may take only part of the data, so the loop moves on by what was written: 10 bytes with
// 4 taken leave 6 for the next turn. The 50 ms wait lets a stopping server break off.
bool LoopbackHttpServer::Connection::send (const void* data, int size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0 && ! serverStopping())
    {
        const int ready = socket.waitUntilReady (false, 50);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        const int written = socket.write (bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    // Bytes are left over when the stop signal ended the loop; a size of 0 counts as sent.
    return size == 0;
}

void LoopbackHttpServer::Connection::stall()
{
    while (! serverStopping())
        juce::Thread::sleep (10);
}

LoopbackHttpServer::LoopbackHttpServer (Behaviour b)
    : juce::Thread ("loopback http"), behaviour (std::move (b))
{
    // Port 0 lets the system pick a free one. It is stored before the thread starts, so getPort()
    // holds its final value once the constructor returns.
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    signalThreadShouldExit();
    // The thread must end before the listener closes, since run() waits on it.
    stopThread (10000);
    listener.close();
}

juce::String LoopbackHttpServer::baseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/";
}

juce::Array<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const juce::ScopedLock lock (requestsLock);
    return requests;
}

// A connection counts as soon as it is accepted, before its request is read, so getRequests() may
// still be shorter when this returns true.
bool LoopbackHttpServer::waitForConnections (int count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (getNumConnections() < count)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

juce::String LoopbackHttpServer::response (int status, const juce::String& body, const juce::String& extraHeaders)
{
    // Content-Length is in UTF-8 bytes, not characters, to match what send() writes. Each extra
    // header must bring its own "\r\n", because only the blank line is added after them.
    return "HTTP/1.1 " + juce::String (status) + " Status\r\nContent-Type: text/xml\r\nContent-Length: "
           + juce::String ((int) body.getNumBytesAsUTF8()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::replyWith (const juce::String& body, int status)
{
    // Body and status are captured by value because the behaviour runs later, on the server's
    // thread.
    return [body, status] (Connection& connection, const Request&) { connection.send (response (status, body)); };
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 50) <= 0)
            continue;
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;
        ++connections;
        serve (*client);
        client->close();
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    Request request;
    // An incomplete request is neither recorded nor answered.
    if (! readRequest (client, request))
        return;

    {
        // The lock covers only the add, so a slow behaviour never holds up getRequests().
        const juce::ScopedLock lock (requestsLock);
        requests.add (request);
    }

    if (behaviour != nullptr)
    {
        Connection connection (client, *this);
        behaviour (connection, request);
    }
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& client, Request& request)
{
    juce::MemoryBlock received;
    // One limit of 5 s for the whole request, below the 10 s the destructor waits for the thread.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    int headEnd = -1;
    int bodyLength = 0;
    char chunk[4096];

    for (;;)
    {
        if (headEnd < 0)
        {
            const auto text = received.toString();
            headEnd = text.indexOf ("\r\n\r\n");
            if (headEnd >= 0)
            {
                request.head = text.substring (0, headEnd);
                request.method = request.head.upToFirstOccurrenceOf (" ", false, false);
                request.path = request.head.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
                for (auto& line : juce::StringArray::fromLines (request.head))
                    if (line.startsWithIgnoreCase ("Content-Length:"))
                        bodyLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
                // From here on headEnd is where the body starts: "GET / HTTP/1.1" ends at 14, its
                // body starts at 18.
                headEnd += 4;
            }
        }

        // Without a Content-Length the length stays 0 and the request is complete with its head.
        if (headEnd >= 0 && (int) received.getSize() >= headEnd + bodyLength)
        {
            request.body = juce::MemoryBlock ((const char*) received.getData() + headEnd, (size_t) bodyLength);
            return true;
        }

        if (juce::Time::getMillisecondCounter() > end)
            return false;
        const int ready = client.waitUntilReady (true, 50);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        // The false makes read() return what has arrived instead of waiting for a full chunk.
        const int n = client.read (chunk, (int) sizeof (chunk), false);
        if (n <= 0)
            return false;
        received.append (chunk, (size_t) n);
    }
}

namespace OutsideNetworkGuard
{
namespace
{
std::atomic<int> forgiven { 0 };

std::unique_ptr<LoopbackHttpServer>& guard()
{
    static std::unique_ptr<LoopbackHttpServer> server;
    return server;
}

void setVariable (const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    _putenv_s (name, value.toRawUTF8());
#else
    // The 1 overwrites a proxy already set in the environment.
    setenv (name, value.toRawUTF8(), 1);
#endif
}
} // namespace

void install()
{
    // Answers nothing: a proxied request fails at once and is counted.
    guard() = std::make_unique<LoopbackHttpServer> (nullptr);
    const auto proxy = "http://127.0.0.1:" + juce::String (guard()->getPort());
    for (auto* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        setVariable (name, proxy);
    for (auto* name : { "no_proxy", "NO_PROXY" })
        setVariable (name, "127.0.0.1");
}

int connectionCount()
{
    return guard() != nullptr ? guard()->getNumConnections() : 0;
}

void forgive (int connections)
{
    forgiven += connections;
}

int strayConnections()
{
    return connectionCount() - forgiven.load();
}

// Read strayConnections() before this: afterwards the count is 0, while the proxy variables stay
// set.
void remove()
{
    guard().reset();
}
} // namespace OutsideNetworkGuard
