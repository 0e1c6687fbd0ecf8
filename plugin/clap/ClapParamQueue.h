#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A fixed-size queue of parameter changes made in the plug-in (its editor, a state
// change of its own) on their way to the host. Any thread may push; one thread at a
// time pops (process() or flush(), which CLAP never runs concurrently). Neither side
// locks or allocates, so the audio thread can drain it. A full queue drops the push
// and reports it.
//
// Bounded multi-producer ring with a sequence number per cell: a producer claims a
// cell by advancing the write position with a CAS and publishes it by bumping the
// cell's sequence; the consumer reads a cell once its sequence says it is published.
struct ClapParamChange
{
    enum class Kind : std::uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    Kind kind = Kind::value;
    std::uint32_t paramId = 0;
    double value = 0.0;
};

template <typename Item, std::size_t capacity>
class ClapParamQueue
{
    static_assert (capacity >= 2 && (capacity & (capacity - 1)) == 0, "capacity must be a power of two");

public:
    ClapParamQueue() noexcept
    {
        for (std::size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    // Any thread. Returns false if the queue is full.
    bool push (const Item& item) noexcept
    {
        std::size_t position = writePosition.load (std::memory_order_relaxed);
        for (;;)
        {
            Cell& cell = cells[position & mask];
            const std::size_t sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = (std::intptr_t) sequence - (std::intptr_t) position;
            if (difference == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.item = item;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    // The consuming thread only. Looks at the oldest published item without taking it.
    const Item* front() const noexcept
    {
        const std::size_t position = readPosition.load (std::memory_order_relaxed);
        const Cell& cell = cells[position & mask];
        if (cell.sequence.load (std::memory_order_acquire) != position + 1)
            return nullptr;
        return &cell.item;
    }

    // The consuming thread only, after front() returned an item.
    void pop() noexcept
    {
        const std::size_t position = readPosition.load (std::memory_order_relaxed);
        cells[position & mask].sequence.store (position + capacity, std::memory_order_release);
        readPosition.store (position + 1, std::memory_order_relaxed);
    }

    bool isEmpty() const noexcept { return front() == nullptr; }

private:
    static constexpr std::size_t mask = capacity - 1;

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        Item item {};
    };

    std::array<Cell, capacity> cells;
    alignas (64) std::atomic<std::size_t> writePosition { 0 };
    alignas (64) std::atomic<std::size_t> readPosition { 0 };
};
