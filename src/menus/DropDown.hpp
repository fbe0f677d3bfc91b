#pragma once
// A control that opens and closes a collapsible container (the scene object named
// "Container") by easing its vertical scale towards 1 or 0 a little every frame.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class DropDown : public Behaviour<DropDown> {
public:
    static constexpr const char* kClassName = "DropDown";
    static void bind(Binder<DropDown>& b);

    Ref<Layout> container;
    bool isOpen = false;  // opening (true) or closing (false)

    // Finds the container; starts closing, whatever the scene set up.
    void start() override;
    void update() override;
    // Bound to the control's click: turns back towards the other target from wherever the
    // animation has got to.
    void OnPointerClick();
};

}  // namespace skypop
