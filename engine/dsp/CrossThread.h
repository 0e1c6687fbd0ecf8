#pragma once

#include <atomic>
#include <cstdint>

// The two ways a setter on another thread hands work to the audio thread. Values
// themselves travel in plain std::atomic fields (relaxed: each is read whole, and none
// depends on another); these types carry the news that something must be redone. Two
// hand-offs need more and keep their own: the envelopes' release and cut requests (a
// cut overrides a pending release, never the other way round) and the effect order
// (four entries published as one, see ModuleOrder.cpp).

// Contract: any thread raises it; one reader (the audio thread) takes it, seeing each
// raise at least once, and whatever the raiser wrote before raising.
class PendingFlag
{
public:
    void raise() noexcept { raised.store (true, std::memory_order_release); }
    // True once per raise that came since the last take. A plain load first: the
    // exchange is a locked instruction, and a raise is rare.
    bool take() noexcept { return raised.load (std::memory_order_relaxed) && raised.exchange (false, std::memory_order_acquire); }
    bool isRaised() const noexcept { return raised.load (std::memory_order_relaxed); }
    void clear() noexcept { raised.store (false, std::memory_order_relaxed); }

private:
    std::atomic<bool> raised { false };
};

// Contract: any number of threads count requests; one reader compares the count with
// the one it applied last, so requests that come while it works are never lost, and it
// sees whatever a requester wrote before counting.
class RequestCounter
{
public:
    void request() noexcept { requests.fetch_add (1, std::memory_order_release); }
    // Reader only: true when requests came since the last call.
    bool takeNew() noexcept
    {
        const auto now = requests.load (std::memory_order_acquire);
        if (now == applied)
            return false;
        applied = now;
        return true;
    }
    // Reader only: the next takeNew() is true even without a new request.
    void forceNext() noexcept { applied = requests.load (std::memory_order_acquire) - 1; }
    // Reader only: what was requested until now counts as applied.
    void markApplied() noexcept { applied = requests.load (std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> requests { 0 };
    std::uint32_t applied = 0;
};
