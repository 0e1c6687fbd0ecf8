/*
 * Turns a dragged panel's left edge into a gap, and a gap into a new order of the four panels.
 * Nothing is stored between calls: the caller puts the gap from slotForLeftEdge into the panel's
 * slot, and moveTo then settles it.
 */
#include "editor/EffectPanelSlots.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace EffectPanelSlots
{
int limitLeftEdge (int x) noexcept { return juce::jlimit (-59, 641, x); }

int slotForLeftEdge (int x, int previousSlot) noexcept
{
    const float position = (float) (x - 6) / 134.0f;
    // At the right limit, 641, the position is 4.74 and rounds to 5, hence the clamp to 4.
    const int gap = juce::jlimit (0, 4, (int) std::round (position));
    return gap == previousSlot + 1 ? previousSlot : gap;
}

// Taking panel 0 from slot 0 to gap 3 in the order 0, 1, 2, 3 gives it slot 2 and moves panels 1
// and 2 left: 1, 2, 0, 3. shownOrder must be the order before the move.
void moveTo (Places& places, int draggedKind, const Order& shownOrder) noexcept
{
    auto& dragged = places[(size_t) draggedKind];
    const int from = dragged.previousSlot;
    const int gap = dragged.slot;

    auto shiftShownPanel = [&] (int slot, int by) {
        const int kind = shownOrder[(size_t) slot];
        if (kind < 0 || kind > 3 || kind == draggedKind)
            return;
        places[(size_t) kind].slot = places[(size_t) kind].previousSlot = slot + by;
    };

    if (gap < from)
    {
        for (int slot = gap; slot < from; ++slot)
            shiftShownPanel (slot, 1);
    }
    else if (gap > from)
    {
        // A gap right of the panel lands it just before that gap.
        dragged.slot = gap - 1;
        for (int slot = from + 1; slot < gap; ++slot)
            shiftShownPanel (slot, -1);
    }
    dragged.previousSlot = dragged.slot;
}

Order orderOf (const Places& places) noexcept
{
    Order order { -1, -1, -1, -1 };
    for (int kind = 0; kind < 4; ++kind)
    {
        const int slot = places[(size_t) kind].slot;
        // A slot of 4, possible during a drag, is left out, so an entry can stay -1.
        if (slot >= 0 && slot < 4)
            order[(size_t) slot] = kind;
    }
    return order;
}

bool isPermutation (const Order& order) noexcept
{
    std::array<bool, 4> seen {};
    for (const int kind : order)
    {
        // The range test comes first because it guards the index into seen.
        if (kind < 0 || kind > 3 || seen[(size_t) kind])
            return false;
        seen[(size_t) kind] = true;
    }
    return true;
}
} // namespace EffectPanelSlots
