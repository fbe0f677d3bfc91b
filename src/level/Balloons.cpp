/*
 * Carries a balloon from its climb to its end: rise lifts it a step per frame, poppable decides
 * whether a tap counts, and it leaves through finishPop or, at the top wall, takeEscape. Both
 * exits play their sound if the scene has a Sounds, post an event naming the object and then
 * destroy it; a pop also rolls for drops in between.
 */
#include "level/Balloons.hpp"

#include "level/RunFlag.hpp"
#include "level/Tags.hpp"
#include "menus/Sounds.hpp"
#include "platform/Engine.hpp"

namespace skypop {

namespace {
// One drop roll: a draw from..to-1 that copies the drop when it comes out `winning`.
struct DropRoll {
    std::int32_t from;
    std::int32_t to;
    std::int32_t winning;
};
constexpr DropRoll kCoinRoll{1, 20, 8};     // 1 in 19
constexpr DropRoll kBombRoll{1, 15, 11};    // 1 in 14
constexpr DropRoll kThunderRoll{1, 15, 9};  // 1 in 14
constexpr DropRoll kCreditRoll{2, 10, 7};   // 1 in 8

void roll(Component& balloon, const Ref<GameObject>& drop, DropRoll odds, Vec2 at) {
    // The draw comes before the drop is looked up, so an unset drop uses up a random number just
    // as a set one does.
    if (balloon.engine().random().range(odds.from, odds.to) != odds.winning) return;
    if (const GameObject* original = drop.get()) {
        balloon.scene().instantiate(*original, {at.x, at.y, 0});
    }
}
}  // namespace

void rise(Component& balloon, float speed) {
    if (!playRuns(balloon)) return;
    GameObject& o = balloon.object();
    const Vec3 at = o.position();
    // The step is added as it is, not scaled by deltaTime, so the climb's pace follows the number
    // of frames.
    o.setPosition(at.x, at.y + speed);
    // It moves at every frame, seen or not: one made below the field comes into view.
    Engine& engine = balloon.engine();
    engine.wakeAt(engine.time() + engine.deltaTime());
}

bool poppable(const Component& balloon) {
    return balloon.object().tag() == tags::kBalloon && playRuns(balloon);
}

void finishPop(Component& balloon, const BalloonDrops& drops) {
    if (auto* sounds = balloon.scene().find<Sounds>()) sounds->BalloonClick();
    const Vec3 p = balloon.object().position();
    const Vec2 at{p.x, p.y};
    roll(balloon, drops.bonus1, kCoinRoll, at);
    roll(balloon, drops.bomb, kBombRoll, at);
    roll(balloon, drops.thunder, kThunderRoll, at);
    roll(balloon, drops.rewarded, kCreditRoll, at);
    balloon.engine().postEvent(EventKind::Popped, balloon.object());
    balloon.scene().destroy(balloon.object());
}

bool wallsTake(const GameObject& other) {
    return other.tag() == tags::kBalloon || other.tag() == tags::kCoin;
}

bool takeEscape(Component& wall, GameObject& other) {
    // FinishWall stops on this false, so such an object adds no escape.
    if (!wallsTake(other)) return false;
    if (auto* sounds = wall.scene().find<Sounds>()) sounds->BalloonLost();
    wall.engine().postEvent(EventKind::Escaped, other);
    wall.scene().destroy(other);
    return true;
}

}  // namespace skypop
