#pragma once

#include <atomic>
#include <functional>

#include <juce_core/juce_core.h>

// A small HTTP server on 127.0.0.1 at a free port, for tests that need a service of
// their own. It takes one connection at a time, records each request (the request
// line, the headers and the body as received) and hands the connection to the test's
// behaviour, which answers however the test needs: properly, slowly, never, badly.
class LoopbackHttpServer : private juce::Thread
{
public:
    class Connection
    {
    public:
        Connection (juce::StreamingSocket& socket, LoopbackHttpServer& server) : socket (socket), server (server) {}

        // False once the peer has gone or the server is stopping.
        bool send (const juce::String& text);
        bool send (const void* data, int size);
        // Keeps the connection open without a word until the server stops.
        void stall();
        bool serverStopping() const { return server.threadShouldExit(); }

    private:
        juce::StreamingSocket& socket;
        LoopbackHttpServer& server;
    };

    struct Request
    {
        juce::String method;
        juce::String path;
        juce::String head;
        juce::MemoryBlock body;
    };

    using Behaviour = std::function<void (Connection&, const Request&)>;

    explicit LoopbackHttpServer (Behaviour behaviour);
    ~LoopbackHttpServer() override;

    int getPort() const noexcept { return port; }
    // "http://127.0.0.1:<port>/"
    juce::String baseAddress() const;

    int getNumConnections() const noexcept { return connections.load(); }
    juce::Array<Request> getRequests() const;
    // Waits until at least `count` connections have come in; false on timeout.
    bool waitForConnections (int count, int timeoutMs) const;

    // Common answers.
    static Behaviour replyWith (const juce::String& body, int status = 200);
    static juce::String response (int status, const juce::String& body, const juce::String& extraHeaders = {});

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    static bool readRequest (juce::StreamingSocket& client, Request& request);

    Behaviour behaviour;
    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<int> connections { 0 };
    juce::CriticalSection requestsLock;
    juce::Array<Request> requests;
};

// Points the network stack's proxy settings at a loopback server that only counts
// connections, so that a request meant for the outside never leaves the machine
// (requests to 127.0.0.1 itself go direct). A test run checks its count at the end.
namespace OutsideNetworkGuard
{
void install();
int connectionCount();
// A test that sends a request to the guard on purpose takes it off the run's count.
void forgive (int connections);
// Connections not forgiven.
int strayConnections();
void remove();
} // namespace OutsideNetworkGuard
