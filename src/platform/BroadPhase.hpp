#pragma once
// The broad phase of the contact pass: of the colliders' boxes, which meet any of a few handler
// boxes (the walls, or the bounds of a grid over many). It reads every box of the scene each
// frame, so it takes them four at a time with SSE where the processor has it, and one or two
// handlers get a loop of their own; the few boxes it picks are the candidates that the contact
// pass tests exactly, pair by pair.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/World.hpp"

namespace skypop {

// Writes to `candidates` the indexes of the boxes from `from` to `to` that meet any of
// `handlers`, in order, and says how many. `offsets`: whether any box sits off its object's
// position (when none does, the offsets are not read).
std::size_t broadPhase(const WorldBoxes& boxes, std::size_t from, std::size_t to,
                       std::span<const WorldBox> handlers, bool offsets, std::uint32_t* candidates);

// The most handlers broadPhase() takes at once.
constexpr std::size_t kBroadPhaseHandlers = 8;

}  // namespace skypop
