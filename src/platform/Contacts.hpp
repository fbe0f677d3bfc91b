#pragma once
// Contact "enter" events. Only a pair in which at least one side has a contact handler is
// ever tested: the handler colliders (walls, few) are put in a grid each frame and every
// other collider is tested against the cells it covers, so a frame costs O(colliders).

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/Collider.hpp"

namespace skypop {

class GameObject;

class Contacts {
public:
    void add(Collider& collider);
    // The object now has a contact handler: its colliders join the handler grid.
    void handlerAdded(GameObject& object);
    void removeDead();  // drops colliders whose objects are gone or going
    // Finds this frame's overlaps and runs the contact handlers of the pairs that were not
    // overlapping last frame.
    void run();
    // The topmost live collider under a world point: lowest z, then the newest.
    GameObject* hitTest(Vec2 point) const;

private:
    struct Cell {
        std::uint32_t first = 0, count = 0;
    };
    void buildGrid();
    void collect(Collider& c, const Bounds& b,
                 std::vector<std::pair<Collider*, Collider*>>& enters);

    std::vector<Collider*> colliders_;
    std::vector<Collider*> handlerColliders_;  // colliders of objects with a contact handler
    std::uint32_t nextSerial_ = 1;

    // Grid over the handler colliders of this frame.
    std::vector<Collider*> handlers_;
    std::vector<Bounds> handlerBounds_;
    Bounds gridBounds_{};
    int cols_ = 0, rows_ = 0;
    float cellW_ = 1, cellH_ = 1;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> cellItems_;

    std::vector<std::uint32_t> seen_;  // handlers already met by the collider being tested
    std::unordered_set<std::uint64_t> touching_, touchingNow_;
};

}  // namespace skypop
