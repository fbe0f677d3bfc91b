#pragma once
// The wall along the bottom: it quietly removes balloons and coin pickups that reach it.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class FinishButtom : public Behaviour<FinishButtom> {
public:
    static constexpr const char* kClassName = "FinishButtom";
    static void bind(Binder<FinishButtom>& b);

    void onContact(GameObject& other) override;
};

}  // namespace skypop
