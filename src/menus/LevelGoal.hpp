#pragma once
// The level's goal in one line as it opens ("Pop 10 balloons before 10 get away"), shown for a
// few seconds under the attempt's progress and gone once the attempt is over.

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
    double shownAt_ = 0;
};

}  // namespace skypop
