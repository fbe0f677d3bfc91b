#include "menus/MenuManager.hpp"

#include "level/RunFlag.hpp"
#include "level/Spawner.hpp"
#include "menus/Sounds.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr const char* kRunning = "||";
constexpr const char* kPaused = "<>";
}  // namespace

void MenuManager::bind(Binder<MenuManager>& b) {
    b.field("txtPause", &MenuManager::txtPause)
        .field("PnlGameClose", &MenuManager::PnlGameClose)
        .field("txtCurrentLevel", &MenuManager::txtCurrentLevel)
        .field("attemptOver", &MenuManager::attemptOver)
        .field("pausedForQuestion", &MenuManager::pausedForQuestion)
        .field("pausedForAdvert", &MenuManager::pausedForAdvert)
        .method("Pause", &MenuManager::Pause)
        .method("gameover", &MenuManager::gameover)
        .method("menu", &MenuManager::menu)
        .method("GameClosePnlOn", &MenuManager::GameClosePnlOn)
        .method("GameClosePnlOff", &MenuManager::GameClosePnlOff)
        .method("GameClose", &MenuManager::GameClose);
}

void MenuManager::start() {
    if (Label* level = txtCurrentLevel.get()) {
        level->text = decimal(prefs().getInt(keys::kCurrentLevel));
    }
}

// A full-screen advert takes the focus while it shows, and gives it back as it closes: the run
// it paused goes on by itself then, as the player did not choose to stop. A focus lost to the
// player's own doings resumes nothing when it comes back.
void MenuManager::onApplicationEvent(AppEvent event) {
    const bool advertShows = ads().onScreen().has_value();
    switch (event) {
        case AppEvent::FocusLost:
            if (playRuns(scene())) {
                Pause();
                pausedForAdvert = advertShows;
            }
            break;
        case AppEvent::Back:
            if (const GameObject* panel = PnlGameClose.get(); panel && panel->activeInHierarchy()) {
                GameClosePnlOff();
            } else {
                GameClosePnlOn();
            }
            break;
        case AppEvent::FocusRegained:
            if (pausedForAdvert && !advertShows) {
                pausedForAdvert = false;
                if (!playRuns(scene())) Pause();
            }
            break;
    }
}

void MenuManager::Pause() {
    Spawner* flag = find<Spawner>();
    if (!flag) return;
    pausedForAdvert = false;  // whoever toggles now decides, not the advert
    if (!attemptOver) {
        flag->gameState = !flag->gameState;
        Sounds* sounds = find<Sounds>();
        if (flag->gameState) {
            if (Label* symbol = txtPause.get()) symbol->text = kRunning;
            // The tune comes back only for a player who has sound on.
            if (sounds && sounds->soundOn()) sounds->SoundBgOn();
        } else {
            if (Label* symbol = txtPause.get()) symbol->text = kPaused;
            if (sounds) sounds->SoundBgOff();
        }
    }
    showQuitPanel(false);
}

void MenuManager::gameover() {
    attemptOver = true;
    if (Label* symbol = txtPause.get()) symbol->drawn = false;
}

void MenuManager::menu() {
    loadScene("Menu");
}

// The question stops play while it is asked, and closing it gives back only what opening it
// took: a game the player had paused himself stays paused.
void MenuManager::GameClosePnlOn() {
    if (playRuns(scene())) {
        Pause();
        pausedForQuestion = true;
    }
    showQuitPanel(true);
}

void MenuManager::GameClosePnlOff() {
    if (pausedForQuestion) {
        pausedForQuestion = false;
        Pause();
    }
    showQuitPanel(false);
}

void MenuManager::GameClose() {
    quit();
}

void MenuManager::showQuitPanel(bool shown) {
    if (GameObject* panel = PnlGameClose.get()) panel->setActive(shown);
}

}  // namespace skypop
