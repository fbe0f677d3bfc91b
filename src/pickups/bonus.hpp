#pragma once
// The coin pickup: tapped, it pays 25 coins and chimes, whether play runs or not.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class bonus : public Behaviour<bonus> {
public:
    static constexpr const char* kClassName = "bonus";
    static void bind(Binder<bonus>& b);

    void onTap() override;
};

}  // namespace skypop
