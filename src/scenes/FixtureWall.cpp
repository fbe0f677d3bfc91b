/*
 * Removes and counts the balloons that touch the wall, and holds the running flag that
 * FixturePopper reads before it moves or pops a balloon. Once Record has been called, each update
 * also stores a tick count in the preferences, as a number and as text.
 */
#include "scenes/FixtureWall.hpp"

#include "level/Tags.hpp"
#include "platform/PrefStore.hpp"

namespace skypop {

void FixtureWall::bind(Binder<FixtureWall>& b) {
    b.field("count", &FixtureWall::count)
        .field("popped", &FixtureWall::popped)
        .field("running", &FixtureWall::running)
        .field("title", &FixtureWall::title)
        .field("txtCount", &FixtureWall::txtCount)
        .field("pnlPause", &FixtureWall::pnlPause)
        .field("btnPause", &FixtureWall::btnPause)
        .field("sound", &FixtureWall::sound)
        .method("Pause", &FixtureWall::Pause)
        .method("Add", &FixtureWall::Add)
        .method("Record", &FixtureWall::Record);
}

// Two keys written in the same frame: after a crash they must still agree.
void FixtureWall::update() {
    if (!recording_) return;
    ticks_ = clampedAdd(ticks_, 1);
    prefs().setInt("FixtureTicks", ticks_);
    prefs().setText("FixtureTicksText", decimal(ticks_));
}

void FixtureWall::onContact(GameObject& other) {
    if (other.tag() != tags::kBalloon) return;
    destroy(other);
    count = clampedAdd(count, 1);
    showCount();
    if (sound) sound->play();
}

void FixtureWall::Pause() {
    running = !running;
    // The panel is shown exactly when running is false, so one method both pauses and resumes.
    if (pnlPause) pnlPause->setActive(!running);
}

void FixtureWall::Add(std::int32_t amount) {
    count = clampedAdd(count, amount);
    showCount();
}

void FixtureWall::Record() {
    // Writing starts with the next update; calling this again changes nothing.
    recording_ = true;
}

void FixtureWall::showCount() {
    if (txtCount) txtCount->text = decimal(count);
}

}  // namespace skypop
