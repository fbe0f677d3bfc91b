#pragma once
// Fixture: a small menu for the driver's tests. A button counts presses into a label; others
// open a scene by build index or quit.

#include "platform/Platform.hpp"

namespace skypop {

class FixtureMenu : public Behaviour<FixtureMenu> {
public:
    static constexpr const char* kClassName = "FixtureMenu";
    static void bind(Binder<FixtureMenu>& b);

    std::int32_t clicks = 0;
    Ref<Label> txtClicks;
    Ref<GameObject> pnlMain;
    Ref<AudioSource> music;

    void start() override;
    void Press();
    void Open(std::int32_t buildIndex);
    void Quit();
};

}  // namespace skypop
