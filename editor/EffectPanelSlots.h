#pragma once

#include <array>

// Where the four draggable effect panels sit: each panel has the chain slot it shows
// and the slot it held when its last move was applied. Kinds are 0 ring modulator,
// 1 bit crusher, 2 filter, 3 reverb, the panel of kind k being panels[k].
namespace EffectPanelSlots
{
// Left edge of each slot; the fifth is the place after the last slot, where no panel goes.
inline constexpr std::array<int, 5> slotX { 25, 157, 291, 425, 546 };
inline constexpr int panelY = 340;

struct PanelPlace
{
    int slot = 0;
    int previousSlot = 0;
};
using Places = std::array<PanelPlace, 4>;
using Order = std::array<int, 4>;

// A dragged panel's left edge is kept inside the panel area.
int limitLeftEdge (int x) noexcept;

// The gap under a dragged panel's left edge: gap k lies before slot k, gap 4 after the
// last slot. The gaps just left and right of the panel's own slot both keep it there.
int slotForLeftEdge (int x, int previousSlot) noexcept;

// Applies the dragged panel's new slot and shifts the panels between its old and new
// place, given the kinds the slots show; every slot still holds one panel afterwards.
void moveTo (Places& places, int draggedKind, const Order& shownOrder) noexcept;

// The kind in each slot.
Order orderOf (const Places& places) noexcept;

// Every kind 0..3 exactly once.
bool isPermutation (const Order& order) noexcept;
} // namespace EffectPanelSlots
