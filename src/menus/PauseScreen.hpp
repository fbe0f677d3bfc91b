#pragma once
// The pause as the player sees it: while play is paused, and the attempt is neither over nor
// waiting on the quit question, a veil over the field says so and offers to resume. A game
// that paused itself (the window or tab went out of sight, the phone was turned, an advert
// covered it) says why.

#include <string>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class PauseScreen : public Behaviour<PauseScreen> {
public:
    static constexpr const char* kClassName = "PauseScreen";
    static void bind(Binder<PauseScreen>& b);

    Ref<GameObject> panel;
    Ref<Label> reason;
    bool pausedItself = false;  // the game, not the player, paused play

    void update() override;
    void onApplicationEvent(AppEvent event) override;

private:
    bool wasRunning_ = false;  // play ran on the last frame
    bool forAdvert_ = false;   // what took the game's focus was a full-screen advert
};

}  // namespace skypop
