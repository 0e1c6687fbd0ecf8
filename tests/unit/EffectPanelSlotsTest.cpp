// The slot arithmetic of the draggable effect panels: gaps by left edge, and the
// shifting of the panels a drag passes.
#include <gtest/gtest.h>

#include "editor/EffectPanelSlots.h"

using namespace EffectPanelSlots;

namespace
{
// Drags are replayed here as plain numbers, without any component. An order lists the panel kind
// in each slot, while places are indexed by kind, and inOrder converts the first into the second.
// dragThrough then feeds in one left edge after another, carrying the places from step to step,
// and reads the resulting order back.
Places inOrder (const Order& order)
{
    Places places;
    for (int slot = 0; slot < 4; ++slot)
        places[(size_t) order[(size_t) slot]] = { slot, slot };
    return places;
}

// Drags the panel of one kind so that its left edge passes the given positions.
Order dragThrough (const Order& start, int kind, std::initializer_list<int> edges)
{
    auto places = inOrder (start);
    for (const int edge : edges)
    {
        // Taken before the dragged panel's slot is overwritten. The new slot can be 4, a gap
        // behind the last panel, so the order cannot be read again until moveTo has settled it.
        const auto shown = orderOf (places);
        places[(size_t) kind].slot = slotForLeftEdge (limitLeftEdge (edge), places[(size_t) kind].previousSlot);
        moveTo (places, kind, shown);
        EXPECT_TRUE (isPermutation (orderOf (places))) << "edge " << edge;
    }
    return orderOf (places);
}
} // namespace

TEST (EffectPanelSlots, GapsFollowTheLeftEdge)
{
    struct Case
    {
        int edge, previousSlot, expected;
    };
    // The results are gaps from 0 to 4, changing at 73, 207, 341 and 475. Edge 207 lies in gap 2:
    // a panel from slot 0 gets 2, but for one from slot 1 that gap is its own right side, so it
    // gets 1.
    const Case cases[] = {
        { -100, 0, 0 },
        { 72, 2, 0 },
        { 73, 2, 1 },
        { 206, 0, 0 },
        { 207, 0, 2 },
        { 207, 1, 1 },
        { 340, 0, 2 },
        { 341, 0, 3 },
        { 474, 0, 3 },
        { 475, 0, 4 },
        { 641, 0, 4 },
        { 2000, 1, 4 },
        // The gap just right of the panel's own slot keeps it where it is.
        { 100, 0, 0 },
        { 300, 1, 1 },
        { 500, 3, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (slotForLeftEdge (limitLeftEdge (c.edge), c.previousSlot), c.expected) << "edge " << c.edge;
    EXPECT_EQ (limitLeftEdge (-500), -59);
    EXPECT_EQ (limitLeftEdge (900), 641);
}

TEST (EffectPanelSlots, DragsGiveTheOrdersOfTheirPath)
{
    struct Case
    {
        const char* name;
        Order start;
        int kind;
        std::initializer_list<int> edges;
        Order expected;
    };
    // In the third case edge 475 gives gap 4; the panel ends in slot 3 and the other three move
    // one slot to the left.
    const Case cases[] = {
        { "ring modulator to 300, then 500", { 0, 1, 2, 3 }, 0, { 300, 500 }, { 1, 2, 3, 0 } },
        { "just past its own slot", { 0, 1, 2, 3 }, 0, { 150, 206 }, { 0, 1, 2, 3 } },
        { "first panel far right", { 0, 1, 2, 3 }, 0, { 475 }, { 1, 2, 3, 0 } },
        { "last panel far left", { 0, 1, 2, 3 }, 3, { 0 }, { 3, 0, 1, 2 } },
        { "slot 1 to the left needs an edge below 73", { 0, 1, 2, 3 }, 1, { 80, 72 }, { 1, 0, 2, 3 } },
        { "there and back", { 2, 0, 3, 1 }, 2, { 500, 25 }, { 2, 0, 3, 1 } },
        { "wiggling in place", { 3, 2, 1, 0 }, 1, { 291, 300, 280, 291 }, { 3, 2, 1, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dragThrough (c.start, c.kind, c.edges), c.expected) << c.name;
}

TEST (EffectPanelSlots, OnlyPermutationsCount)
{
    EXPECT_TRUE (isPermutation ({ 3, 1, 0, 2 }));
    // The first has a duplicate. The other two have none, so only their values outside 0 to 3 can
    // rule them out.
    EXPECT_FALSE (isPermutation ({ 0, 0, 1, 2 }));
    EXPECT_FALSE (isPermutation ({ -1, 1, 2, 3 }));
    EXPECT_FALSE (isPermutation ({ 0, 1, 2, 4 }));
}
