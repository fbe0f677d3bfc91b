/*
 * Counts presses into a label, opens scenes by build index and quits; the methods are bound by
 * name so that button texts such as "FixtureMenu.Open 2" can reach them.
 */
#include "scenes/FixtureMenu.hpp"

namespace skypop {

void FixtureMenu::bind(Binder<FixtureMenu>& b) {
    b.field("clicks", &FixtureMenu::clicks)
        .field("txtClicks", &FixtureMenu::txtClicks)
        .field("pnlMain", &FixtureMenu::pnlMain)
        .field("music", &FixtureMenu::music)
        .method("Press", &FixtureMenu::Press)
        .method("Open", &FixtureMenu::Open)
        .method("Quit", &FixtureMenu::Quit);
}

void FixtureMenu::start() {
    // The music reference may be unset, and the menu then starts silently.
    if (music) music->play();
}

void FixtureMenu::Press() {
    clicks = clampedAdd(clicks, 1);
    if (txtClicks) txtClicks->text = decimal(clicks);
}

void FixtureMenu::Open(std::int32_t buildIndex) {
    loadScene(buildIndex);
}

void FixtureMenu::Quit() {
    quit();
}

}  // namespace skypop
