// The queue that carries the plug-in's own parameter changes to the audio thread.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClapParamQueue.h"

TEST (ClapParamQueue, KeepsOrderAndReportsFull)
{
    // Four pushes must fit, so the capacity counts usable slots, with none held back to tell full
    // from empty.
    ClapParamQueue<ClapParamChange, 4> queue;
    EXPECT_TRUE (queue.isEmpty());
    for (std::uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE (queue.push ({ ClapParamChange::Kind::value, i, 0.5 }));
    // A refused push must leave the contents alone, and id 9 must not turn up in the loop below.
    EXPECT_FALSE (queue.push ({ ClapParamChange::Kind::value, 9, 0.5 }));

    for (std::uint32_t i = 0; i < 4; ++i)
    {
        const auto* front = queue.front();
        ASSERT_NE (front, nullptr);
        EXPECT_EQ (front->paramId, i);
        queue.pop();
    }
    EXPECT_TRUE (queue.isEmpty());
    // Wrapped around, still in order.
    ASSERT_TRUE (queue.push ({ ClapParamChange::Kind::gestureBegin, 7, 0.0 }));
    ASSERT_NE (queue.front(), nullptr);
    EXPECT_EQ (queue.front()->kind, ClapParamChange::Kind::gestureBegin);
}

TEST (ClapParamQueue, ManyProducersOneConsumerLoseNothing)
{
    constexpr int producers = 4, perProducer = 20000;
    // 4 x 20000 = 80000 changes pass through 256 slots, so storage has to be reused while
    // producers are still pushing.
    ClapParamQueue<ClapParamChange, 256> queue;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&queue, p] {
            // A full queue returns false and the same value is tried again, so a producer skips no
            // number.
            for (int i = 0; i < perProducer; ++i)
                while (! queue.push ({ ClapParamChange::Kind::value, (std::uint32_t) p, (double) i }))
                    std::this_thread::yield();
        });

    // Each producer's values arrive in the order it pushed them.
    std::vector<double> last (producers, -1.0);
    int received = 0;
    while (received < producers * perProducer)
    {
        if (const auto* change = queue.front())
        {
            ASSERT_LT (change->paramId, (std::uint32_t) producers);
            // Strictly greater catches a repeat as well as a swap; starting from -1.0 lets the
            // first value, 0.0, pass.
            EXPECT_GT (change->value, last[change->paramId]);
            last[change->paramId] = change->value;
            queue.pop();
            ++received;
        }
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE (queue.isEmpty());
}
