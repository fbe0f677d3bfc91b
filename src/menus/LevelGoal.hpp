#pragma once
// The level's goal in one line as it opens ("Pop 10 balloons before 10 get away"), shown under
// the attempt's progress for the first few seconds of play; hidden while play is paused (the
// pause says so over the field) and gone once the attempt is over.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class LevelGoal : public Behaviour<LevelGoal> {
public:
    static constexpr const char* kClassName = "LevelGoal";
    static void bind(Binder<LevelGoal>& b);
    static constexpr double kSeconds = 4;

    Ref<Label> text;

    void start() override;
    void update() override;

private:
    double shownFor_ = 0;  // seconds of play with the goal shown
    bool told_ = false;    // the goal has been shown its time, or the attempt is over
};

}  // namespace skypop
