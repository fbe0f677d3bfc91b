#pragma once
// A dropped pickup hops up a little and falls while play runs, so one left alone drops out
// through the bottom of the field instead of piling up; a pause holds it where it is.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class Fall : public Behaviour<Fall> {
public:
    static constexpr const char* kClassName = "Fall";
    static void bind(Binder<Fall>& b);

    float velocity = 1.5f;  // world units a second, upwards: the hop it starts with
    float gravity = 3;      // units a second, each second
    float maxFall = 3.5f;   // the fastest it falls

    void update() override;
};

}  // namespace skypop
