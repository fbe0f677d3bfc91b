#pragma once
// Fixture: the top wall of the stand-in play scenes. It counts and removes the balloons that
// reach it, holds the run flag that a button toggles, and can write the store every frame
// (so a test can kill the process mid-run and read what was committed).

#include "platform/Platform.hpp"

namespace skypop {

class FixtureWall : public Behaviour<FixtureWall> {
public:
    static constexpr const char* kClassName = "FixtureWall";
    static void bind(Binder<FixtureWall>& b);

    std::int32_t count = 0;   // escapes
    std::int32_t popped = 0;  // taps on balloons
    bool running = true;
    std::string title = "Fixture";
    Ref<Label> txtCount;
    Ref<GameObject> pnlPause;
    Ref<Button> btnPause;
    Ref<AudioSource> sound;

    void update() override;
    void onContact(GameObject& other) override;
    void Pause();
    void Add(std::int32_t amount);
    void Record();

private:
    void showCount();
    bool recording_ = false;
    std::int32_t ticks_ = 0;
};

}  // namespace skypop
