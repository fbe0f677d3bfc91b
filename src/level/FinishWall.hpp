#pragma once
// The wall along the top of the field: it counts the escapes of the attempt (and holds its
// pop count), takes the escape penalty, declares the defeat and shows the victory.

#include <cstdint>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class FinishWall : public Behaviour<FinishWall> {
public:
    static constexpr const char* kClassName = "FinishWall";
    static void bind(Binder<FinishWall>& b);

    std::int32_t count = 0;  // escapes this attempt
    Ref<GameObject> Pnlgameover;
    Ref<GameObject> Pnlvictorius;
    std::int32_t clickCount = 0;  // pops this attempt
    Ref<GameObject> Spawner2;
    Ref<GameObject> Spawner3;

    // A balloon or coin pickup that reaches the wall has escaped.
    void onContact(GameObject& other) override;

    void Victorius();
    void spwner2();
    void spwner3();
    void clickplus();

private:
    void declareDefeat();
    void endAttempt();
};

}  // namespace skypop
