#pragma once
// Contact "enter" events. Only a pair in which at least one side has a contact handler is
// ever tested. The colliders' shapes sit side by side in the scene's World, their centres read
// from their objects' positions; each frame the broad phase (BroadPhase.hpp) picks the
// candidates, colliders whose box meets a handler's box (the handlers, walls, are few), and only
// those candidate pairs are tested exactly. With many handlers they go through a grid over them.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Collider.hpp"
#include "platform/World.hpp"

namespace skypop {

class GameObject;

class Contacts {
public:
    explicit Contacts(const World& world) : world_(world) {}

    // Forgets the pairs that were touching.
    void clear();
    // Finds this frame's overlaps and runs the contact handlers of the pairs that were not
    // overlapping last frame.
    void run();
    // The topmost live collider under a world point: lowest z, then the newest.
    GameObject* hitTest(Vec2 point) const;

private:
    // A first touch: the objects of the collider tested and of the handler's, by slot, and the
    // order the pair is told in.
    struct Enter {
        std::uint64_t order;
        std::uint32_t slotA, slotB;
    };
    void buildGrid();
    WorldBox box(std::uint32_t index) const;
    void test(std::uint32_t index, std::vector<Enter>& enters);
    void testPair(std::uint32_t index, std::uint32_t handler, std::vector<Enter>& enters);

    const World& world_;

    // This frame's live handlers: their colliders' indexes, and their boxes.
    std::vector<std::uint32_t> handlers_;
    std::vector<WorldBox> handlerBoxes_;
    // The broad phase runs over a batch of boxes at a time, whose candidates are tested while
    // what it read of them is still in the cache.
    static constexpr std::size_t kBatch = 2048;
    std::array<std::uint32_t, kBatch> candidates_;
    std::vector<Enter> enters_;  // this frame's first touches

    // A grid over the handlers, when they are too many to test each candidate against all.
    struct Cell {
        std::uint32_t first = 0, count = 0;
    };
    WorldBox gridBox_{};
    int cols_ = 0, rows_ = 0;
    float cellW_ = 1, cellH_ = 1;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> cellItems_;
    std::vector<std::uint32_t> seen_;  // handlers already met by the collider being tested

    std::vector<std::uint64_t> touching_, touchingNow_;  // pairs that overlap, sorted
};

}  // namespace skypop
