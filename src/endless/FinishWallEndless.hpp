#pragma once
// The wall along the top of the endless field. A balloon or coin pickup that reaches it has
// escaped and costs the coin penalty; endless mode has no defeat. The wall also keeps the run
// clock, which counts only while play runs, and the best time: once the run has lasted as long
// as the best time it found at the start, every frame of play stores the clock as the new best
// and gives one balloon the earn mark.

#include <cstdint>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class FinishWallEndless : public Behaviour<FinishWallEndless> {
public:
    static constexpr const char* kClassName = "FinishWallEndless";
    static void bind(Binder<FinishWallEndless>& b);

    double CurrentTime = 0;   // seconds of game time the run has been played
    Ref<Label> textTime;      // the run clock, minutes and seconds ("01:15", "60:05")
    Ref<Label> textBestTime;  // the best time as stored when the run started ("2:5")

    void start() override;
    void update() override;
    void onContact(GameObject& other) override;

private:
    void rewardTheRun(std::int64_t minutes, std::int64_t seconds);

    // The stored best time as read at the start; the whole run is tested against it.
    std::int32_t BestTimeMinute = 0;
    std::int32_t BestTimeSecond = 0;
    // The clock reads the engine's game time instead of summing frame durations, which would
    // drift. clockStart_ is the game time at which CurrentTime would have been 0 had play never
    // stopped (each frame out of play moves it on); counted_ is the value the last step wrote,
    // so a CurrentTime set from outside carries the count on from there.
    double clockStart_ = 0;
    double lastStep_ = 0;
    double counted_ = 0;
};

}  // namespace skypop
