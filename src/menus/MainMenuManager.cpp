/*
 * Opens and closes the menu's panels by switching scene objects on and off, with the main panel
 * hidden while another one is open. Button presses and the back event end in the same methods, and
 * both back and the paging arrows find out where the player is by asking which objects are active.
 * The level list returns to its first page when it opens; the shop and the inventory do so when
 * they close. The sound buttons store their setting first, and then the scene's sound and the two
 * marks read it back.
 */
#include "menus/MainMenuManager.hpp"

#include "ads/AdsRewarded.hpp"
#include "menus/Sounds.hpp"
#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
// A reference that yields no object is passed over here and in the helpers below, so a scene may
// leave a panel out.
void show(const Ref<GameObject>& panel) {
    if (GameObject* o = panel.get()) o->setActive(true);
}
void hide(const Ref<GameObject>& panel) {
    if (GameObject* o = panel.get()) o->setActive(false);
}
// Paging acts only on a page that the player can see: its list's panel shows too.
bool showing(const Ref<GameObject>& page) {
    const GameObject* o = page.get();
    return o && o->activeInHierarchy();
}
// One page on: hides `from` and shows `to` when `from` is showing.
bool turn(const Ref<GameObject>& from, const Ref<GameObject>& to) {
    // The result tells the caller whether a page was turned, which lets a list of three pages try
    // its pairs one after another. When `from` is absent or not showing, nothing changes.
    if (!showing(from)) return false;
    hide(from);
    show(to);
    return true;
}
void showCount(const Ref<Label>& label, std::int32_t count) {
    if (Label* l = label.get()) l->text = decimal(count);
}
}  // namespace

void MainMenuManager::bind(Binder<MainMenuManager>& b) {
    // The strings are case-sensitive, and some differ in case alone: "pnlShop" is the panel,
    // "PnlShop" the method that opens it. The same goes for "pnlEnvanter" and "PnlEnvanter".
    b.field("pnlMain", &MainMenuManager::pnlMain)
        .field("pnllevel", &MainMenuManager::pnllevel)
        .field("pnlLvl1", &MainMenuManager::pnlLvl1)
        .field("pnlLvl2", &MainMenuManager::pnlLvl2)
        .field("pnlLvl3", &MainMenuManager::pnlLvl3)
        .field("pnlShop", &MainMenuManager::pnlShop)
        .field("shopPnl1", &MainMenuManager::shopPnl1)
        .field("shopPnl2", &MainMenuManager::shopPnl2)
        .field("pnlEnvanter", &MainMenuManager::pnlEnvanter)
        .field("EnvanterPnl1", &MainMenuManager::EnvanterPnl1)
        .field("EnvanterPnl2", &MainMenuManager::EnvanterPnl2)
        .field("EnvanterCountBomb", &MainMenuManager::EnvanterCountBomb)
        .field("EnvanterCountThunder", &MainMenuManager::EnvanterCountThunder)
        .field("EnvanterCountRewarded", &MainMenuManager::EnvanterCountRewarded)
        .field("EnvanterCountRewarded2", &MainMenuManager::EnvanterCountRewarded2)
        .field("txtEarnMoney", &MainMenuManager::txtEarnMoney)
        .field("PnlPEndless", &MainMenuManager::PnlPEndless)
        .field("PnlGameClose", &MainMenuManager::PnlGameClose)
        .field("PnlSetting", &MainMenuManager::PnlSetting)
        .field("SoundOnMark", &MainMenuManager::SoundOnMark)
        .field("SoundOffMark", &MainMenuManager::SoundOffMark)
        .method("PnlplayEndlessOn", &MainMenuManager::PnlplayEndlessOn)
        .method("PnlplayEndlessOff", &MainMenuManager::PnlplayEndlessOff)
        .method("playEndless", &MainMenuManager::playEndless)
        .method("PnlLevel", &MainMenuManager::PnlLevel)
        .method("PnlLevelClose", &MainMenuManager::PnlLevelClose)
        .method("LevelListNext", &MainMenuManager::LevelListNext)
        .method("LevelListPre", &MainMenuManager::LevelListPre)
        .method("PnlShop", &MainMenuManager::PnlShop)
        .method("ShopListNext", &MainMenuManager::ShopListNext)
        .method("ShopListPre", &MainMenuManager::ShopListPre)
        .method("PnlCloseShop", &MainMenuManager::PnlCloseShop)
        .method("PnlEnvanter", &MainMenuManager::PnlEnvanter)
        .method("EnvanterListNext", &MainMenuManager::EnvanterListNext)
        .method("EnvanterListPre", &MainMenuManager::EnvanterListPre)
        .method("PnlCloseEnvanter", &MainMenuManager::PnlCloseEnvanter)
        .method("pnlSettingOn", &MainMenuManager::pnlSettingOn)
        .method("pnlSettingOff", &MainMenuManager::pnlSettingOff)
        .method("GameClosePnlOn", &MainMenuManager::GameClosePnlOn)
        .method("GameClosePnlOff", &MainMenuManager::GameClosePnlOff)
        .method("GameClose", &MainMenuManager::GameClose)
        .method("SoundOn", &MainMenuManager::SoundOn)
        .method("SoundOff", &MainMenuManager::SoundOff);
}

void MainMenuManager::start() {
    // Only the marks are set here; the panels stay as the scene set them up.
    showSoundSetting();
}

void MainMenuManager::onApplicationEvent(AppEvent event) {
    // One back acts on one panel at most, since the first match ends the chain. With none of them
    // showing, back does nothing.
    if (event != AppEvent::Back) return;
    // The level list lies active under the main panel from the scene's start: it comes last.
    // Closing the question here would have back open and close it for ever, and a phone's
    // page could never be left.
    if (showing(PnlGameClose)) {
        GameClose();
    } else if (showing(pnlMain)) {
        GameClosePnlOn();
    } else if (showing(pnlShop)) {
        PnlCloseShop();
    } else if (showing(pnlEnvanter)) {
        PnlCloseEnvanter();
    } else if (showing(PnlPEndless)) {
        PnlplayEndlessOff();
    } else if (showing(PnlSetting)) {
        pnlSettingOff();
    } else if (showing(pnllevel)) {
        PnlLevelClose();
    }
}

void MainMenuManager::PnlplayEndlessOn() {
    hide(pnlMain);
    show(PnlPEndless);
}

void MainMenuManager::PnlplayEndlessOff() {
    show(pnlMain);
    hide(PnlPEndless);
}

void MainMenuManager::playEndless() {
    loadScene("Endless-Scene");
}

void MainMenuManager::PnlLevel() {
    hide(pnlMain);
    show(pnllevel);
    // The pages are reset on opening, so the list starts at page one wherever it was left, and
    // PnlLevelClose need not touch them.
    show(pnlLvl1);
    hide(pnlLvl2);
    hide(pnlLvl3);
}

void MainMenuManager::PnlLevelClose() {
    show(pnlMain);
    hide(pnllevel);
}

void MainMenuManager::LevelListNext() {
    // The second pair is tried only if the first did not turn. From page 1 the first call shows
    // page 2 and must end there, or the second would find page 2 showing and go straight on to
    // page 3. From page 2 only the second call acts, and on page 3 neither does.
    if (!turn(pnlLvl1, pnlLvl2)) turn(pnlLvl2, pnlLvl3);
}

void MainMenuManager::LevelListPre() {
    // From page 3 the first pair fails and the second shows page 2; on page 1 both fail and the
    // page stays.
    if (!turn(pnlLvl2, pnlLvl1)) turn(pnlLvl3, pnlLvl2);
}

void MainMenuManager::PnlShop() {
    hide(pnlMain);
    show(pnlShop);
}

void MainMenuManager::ShopListNext() {
    turn(shopPnl1, shopPnl2);
}

void MainMenuManager::ShopListPre() {
    turn(shopPnl2, shopPnl1);
}

void MainMenuManager::PnlCloseShop() {
    show(pnlMain);
    hide(pnlShop);
    // PnlShop does not choose a page, so the first one is put back here for the next opening.
    hide(shopPnl2);
    show(shopPnl1);
}

void MainMenuManager::PnlEnvanter() {
    // The counts are read from the store at each opening, before the panel shows. The rewarded
    // count goes to two labels.
    showCount(EnvanterCountBomb, prefs().getInt(keys::kBomb));
    showCount(EnvanterCountThunder, prefs().getInt(keys::kThunder));
    showCount(EnvanterCountRewarded, prefs().getInt(keys::kRewarded));
    showCount(EnvanterCountRewarded2, prefs().getInt(keys::kRewarded));
    if (Label* message = txtEarnMoney.get()) message->text.clear();
    hide(pnlMain);
    show(pnlEnvanter);
}

// The video's page asks for a video afresh each time the player turns to it.
void MainMenuManager::EnvanterListNext() {
    // A press that turns no page, as on the last one, must not start another request.
    if (!turn(EnvanterPnl1, EnvanterPnl2)) return;
    if (AdsRewarded* video = find<AdsRewarded>()) video->start();
}

void MainMenuManager::EnvanterListPre() {
    if (turn(EnvanterPnl2, EnvanterPnl1)) {
        // The rewarded count may have changed while the second page was up. The bomb and thunder
        // counts keep what PnlEnvanter read on opening.
        showCount(EnvanterCountRewarded, prefs().getInt(keys::kRewarded));
    }
}

void MainMenuManager::PnlCloseEnvanter() {
    show(pnlMain);
    hide(pnlEnvanter);
    // The inventory also goes back to its first page as it closes, because opening it leaves the
    // pages alone.
    hide(EnvanterPnl2);
    show(EnvanterPnl1);
}

void MainMenuManager::pnlSettingOn() {
    hide(pnlMain);
    show(PnlSetting);
    // The level list can be active beneath the main panel, so with that panel hidden it would
    // remain on beside the settings.
    hide(pnllevel);
}

void MainMenuManager::pnlSettingOff() {
    show(pnlMain);
    hide(pnllevel);
    hide(PnlSetting);
}

void MainMenuManager::GameClosePnlOn() {
    show(PnlGameClose);
    hide(pnlMain);
}

void MainMenuManager::GameClosePnlOff() {
    hide(PnlGameClose);
    show(pnlMain);
}

void MainMenuManager::GameClose() {
    quit();
}

void MainMenuManager::SoundOn() {
    storeSoundSetting("On");
}

void MainMenuManager::SoundOff() {
    storeSoundSetting("Off");
}

// The scene's sound applies the setting at once: the tune starts again from its beginning or
// stops, and the effects follow.
void MainMenuManager::storeSoundSetting(const char* setting) {
    // Storing comes first: Sounds::start and showSoundSetting take no argument and read this text
    // again. Without a Sounds in the scene the setting is still stored and the marks still follow.
    prefs().setText(keys::kOn, setting);
    if (Sounds* sounds = find<Sounds>()) sounds->start();
    log(prefs().getText(keys::kOn));
    showSoundSetting();
}

void MainMenuManager::showSoundSetting() {
    // The same exact comparison as in Sounds::start, so the marks agree with what is heard; any
    // text other than "On" marks sound as off.
    const bool on = prefs().getText(keys::kOn) == "On";
    if (GameObject* mark = SoundOnMark.get()) mark->setActive(on);
    if (GameObject* mark = SoundOffMark.get()) mark->setActive(!on);
}

}  // namespace skypop
