#pragma once
// Fixture: a balloon that rises while the wall's run flag is set and pops when tapped.

#include "platform/Platform.hpp"

namespace skypop {

class FixturePopper : public Behaviour<FixturePopper> {
public:
    static constexpr const char* kClassName = "FixturePopper";
    static void bind(Binder<FixturePopper>& b);

    float speed = 3.0f;  // world units a second

    void update() override;
    void onTap() override;
};

}  // namespace skypop
