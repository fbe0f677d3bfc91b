#pragma once
// The play scenes' own menu: the pause toggle, the current level's number, the end of an
// attempt, the way back to the main menu and the quit panel that asks before quitting; and
// what the player does outside the field (focus lost, back).

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class MenuManager : public Behaviour<MenuManager> {
public:
    static constexpr const char* kClassName = "MenuManager";
    static void bind(Binder<MenuManager>& b);

    Ref<Label> txtPause;  // "||" while play runs, "<>" while it is paused
    Ref<GameObject> PnlGameClose;
    Ref<Label> txtCurrentLevel;

    void start() override;
    // Losing focus pauses a running game; back opens the quit panel, or closes it when open.
    // Focus coming back resumes nothing (the player resumes when he is ready), unless it was a
    // full-screen advert that took it and paused a running game.
    void onApplicationEvent(AppEvent event) override;
    // Flips the run flag, unless the attempt is over; hides the quit panel.
    void Pause();
    // The attempt is over: the pause symbol goes and play stays frozen.
    void gameover();
    void menu();
    void GameClosePnlOn();
    void GameClosePnlOff();
    void GameClose();

    bool attemptIsOver() const { return attemptOver; }

private:
    void showQuitPanel(bool shown);

    // Once an attempt has ended no toggle may set play running again behind its panel.
    bool attemptOver = false;
    // The quit panel paused a running game and resumes it when it closes.
    bool pausedForQuestion = false;
    // A full-screen advert paused a running game and its close resumes it.
    bool pausedForAdvert = false;
};

}  // namespace skypop
