#include "menus/PauseScreen.hpp"

#include "level/RunFlag.hpp"
#include "level/Spawner.hpp"
#include "menus/MenuManager.hpp"
#include "platform/ads/AdNetwork.hpp"

namespace skypop {

void PauseScreen::bind(Binder<PauseScreen>& b) {
    b.field("panel", &PauseScreen::panel)
        .field("reason", &PauseScreen::reason)
        .field("pausedItself", &PauseScreen::pausedItself);
}

void PauseScreen::update() {
    const bool runs = playRuns(scene());
    if (runs) pausedItself = false;
    const MenuManager* menu = find<MenuManager>();
    const GameObject* question = menu ? menu->PnlGameClose.get() : nullptr;
    const bool shown = find<Spawner>() && !runs && !(menu && menu->attemptIsOver()) &&
                       !(question && question->activeSelf());
    if (GameObject* p = panel.get()) p->setActive(shown);
    if (Label* line = reason.get()) {
        line->text = !pausedItself ? "The balloons wait for you"
                     : forAdvert_  ? "Paused for the advert"
                                   : "Paused while you were away";
    }
    wasRunning_ = runs;
}

// The menu pauses a running game when focus goes; an application event reaches the
// components before the frame's updates, so the last frame says whether play was running.
void PauseScreen::onApplicationEvent(AppEvent event) {
    if (event != AppEvent::FocusLost || !(wasRunning_ || playRuns(scene()))) return;
    pausedItself = true;
    forAdvert_ = ads().onScreen().has_value();
}

}  // namespace skypop
