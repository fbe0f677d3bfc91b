#pragma once
// The attempt's progress as a player reads it: pops so far of the pops needed, and the
// escapes he can still afford. A display only; it decides nothing.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class AttemptProgress : public Behaviour<AttemptProgress> {
public:
    static constexpr const char* kClassName = "AttemptProgress";
    static void bind(Binder<AttemptProgress>& b);

    Ref<Label> text;

    void update() override;
};

}  // namespace skypop
