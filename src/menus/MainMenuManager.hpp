#pragma once
// The main menu: shows its panels one at a time in place of the main panel (the level list,
// the shop, the inventory, the endless-mode entry, the settings, the quit question) and turns
// the pages of the three lists. Which panel and page show is only which objects are active;
// nothing is remembered and nothing is stored but the sound setting.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class MainMenuManager : public Behaviour<MainMenuManager> {
public:
    static constexpr const char* kClassName = "MainMenuManager";
    static void bind(Binder<MainMenuManager>& b);

    Ref<GameObject> pnlMain;
    Ref<GameObject> pnllevel;
    Ref<GameObject> pnlLvl1;
    Ref<GameObject> pnlLvl2;
    Ref<GameObject> pnlLvl3;
    Ref<GameObject> pnlShop;
    Ref<GameObject> shopPnl1;
    Ref<GameObject> shopPnl2;
    Ref<GameObject> pnlEnvanter;
    Ref<GameObject> EnvanterPnl1;
    Ref<GameObject> EnvanterPnl2;  // the rewarded video
    Ref<Label> EnvanterCountBomb;
    Ref<Label> EnvanterCountThunder;
    Ref<Label> EnvanterCountRewarded;
    Ref<Label> EnvanterCountRewarded2;
    Ref<Label> txtEarnMoney;  // the inventory's message; emptied whenever it opens
    Ref<GameObject> PnlPEndless;
    Ref<GameObject> PnlGameClose;
    Ref<GameObject> PnlSetting;
    // The marks beside the two sound buttons: the one of the stored setting shows.
    Ref<GameObject> SoundOnMark;
    Ref<GameObject> SoundOffMark;

    void start() override;
    // Back closes what is open, the way a phone's back gesture does: the panel showing in place
    // of the main one; on the main panel it asks before quitting, and a back while that
    // question is open answers it: the game quits (a phone leaves the page), as on a phone's
    // home screen a second back leaves the app.
    void onApplicationEvent(AppEvent event) override;

    void PnlplayEndlessOn();
    void PnlplayEndlessOff();
    void playEndless();
    void PnlLevel();
    void PnlLevelClose();
    void LevelListNext();
    void LevelListPre();
    void PnlShop();
    void ShopListNext();
    void ShopListPre();
    void PnlCloseShop();
    void PnlEnvanter();
    void EnvanterListNext();
    void EnvanterListPre();
    void PnlCloseEnvanter();
    void pnlSettingOn();
    void pnlSettingOff();
    void GameClosePnlOn();
    void GameClosePnlOff();
    void GameClose();
    void SoundOn();
    void SoundOff();

private:
    void storeSoundSetting(const char* setting);
    void showSoundSetting();
};

}  // namespace skypop
