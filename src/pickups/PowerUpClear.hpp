#pragma once
// A power-up effect (bomb or thunder): one second after it appears it clears every balloon
// from the field, then goes itself. Game time runs on while paused, so it clears then too.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class SpecialDestroy : public Behaviour<SpecialDestroy> {
public:
    static constexpr const char* kClassName = "SpecialDestroy";
    static void bind(Binder<SpecialDestroy>& b);

    void start() override;
    void update() override;

private:
    float bekle = 0;  // the game time of the clearing
};

}  // namespace skypop
