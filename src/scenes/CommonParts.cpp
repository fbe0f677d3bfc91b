/*
 * Builds the parts scenes have in common: sounds, a wallet with its coin label, and a quit panel.
 * Each builder creates objects in the scene it is given and hands the components references to
 * what they use. The quit buttons instead name their target method in text, made from the owner's
 * name.
 */
#include "scenes/CommonParts.hpp"

#include "menus/Sounds.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop::common {

namespace {
AudioSource& source(Scene& s, std::string name, std::string clip, GameObject& parent) {
    auto& a = s.create(std::move(name), &parent).add<AudioSource>();
    a.clip = std::move(clip);
    return a;
}
}  // namespace

void buildSounds(Scene& s) {
    GameObject& o = s.create("Sounds");
    auto& sounds = o.add<Sounds>();
    sounds.bg = &source(s, "bg", "music", o);
    sounds.balloonlost = &source(s, "balloonlost", "lost", o);
    sounds.balloonclick = &source(s, "balloonclick", "pop", o);
    sounds.BonusClick = &source(s, "BonusClick", "click", o);
}

SaveLoad& buildWallet(Scene& s, float barTop) {
    auto& wallet = s.create("SaveLoad").add<SaveLoad>();
    // Rectangles are a centre and a size: the icon spans x 30 to 110 and the label 130 to 350,
    // leaving a gap of 20.
    kit::icon(s, "Coin icon", "icon_coin", {{70, barTop + 60}, {80, 80}});
    // The first-run balance, until the wallet shows the stored one.
    wallet.Coin = &kit::label(s, "Coin", "0", {{240, barTop + 60}, {220, 80}}, 56, nullptr,
                              Label::Align::Left);
    return wallet;
}

GameObject& buildQuitPanel(Scene& s, const std::string& owner, const kit::Backing& backing) {
    GameObject& quit = kit::modalPanel(s, "PnlGameClose", {{960, 540}, {900, 520}}, false, backing);
    kit::label(s, "Quit title", "Quit Skypop?", {{960, 400}, {800, 100}}, 72, &quit);
    kit::label(s, "Quit note", "Your progress is saved.", {{960, 490}, {800, 70}}, 44, &quit);
    // An owner of "MenuManager" gives "MenuManager.GameClose", so the owner's class must bind both
    // method names used here.
    kit::textButton(s, "Quit game", "Quit", {{780, 640}, {300, 144}}, {owner + ".GameClose"},
                    &quit);
    kit::textButton(s, "Stay", "Stay", {{1140, 640}, {300, 144}}, {owner + ".GameClosePnlOff"},
                    &quit);
    return quit;
}

}  // namespace skypop::common
