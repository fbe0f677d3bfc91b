#pragma once
// The endless earn mark made visible: a coin rides on every balloon whose pop pays. The coins
// are copies of one template, made as more marked balloons are in the air at once and kept
// for later; they take no taps and touch nothing.

#include <vector>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class EarnMarks : public Behaviour<EarnMarks> {
public:
    static constexpr const char* kClassName = "EarnMarks";
    static void bind(Binder<EarnMarks>& b);

    Ref<GameObject> mark;  // the template of the coin

    void update() override;

private:
    std::vector<Ref<GameObject>> shown_;
};

}  // namespace skypop
