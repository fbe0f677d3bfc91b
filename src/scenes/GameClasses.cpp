#include "scenes/GameClasses.hpp"

#include "ads/AdsBannerBottom.hpp"
#include "ads/AdsInterstitial.hpp"
#include "ads/AdsIntertitialLevels.hpp"
#include "ads/AdsRewarded.hpp"
#include "ads/Banner.hpp"
#include "endless/BallonControl4Endless.hpp"
#include "endless/FinishWallEndless.hpp"
#include "level/AttemptProgress.hpp"
#include "level/BallonControl.hpp"
#include "level/FinishButtom.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "menus/DropDown.hpp"
#include "menus/GameNavigation.hpp"
#include "menus/LevelButton.hpp"
#include "menus/MainMenuManager.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Sounds.hpp"
#include "pickups/Fall.hpp"
#include "pickups/RewardedBonus.hpp"
#include "pickups/SpecialDestroy.hpp"
#include "pickups/bonus.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {

void enrollGameClasses() {
    ClassDB::of<SaveLoad>();
    ClassDB::of<GameManager>();
    ClassDB::of<LevelsUp>();
    ClassDB::of<FinishWall>();
    ClassDB::of<FinishButtom>();
    ClassDB::of<Spawner>();
    ClassDB::of<Spawner4Levels>();
    ClassDB::of<BallonControl>();
    ClassDB::of<AttemptProgress>();
    ClassDB::of<BallonControl4Endless>();
    ClassDB::of<FinishWallEndless>();
    ClassDB::of<Sounds>();
    ClassDB::of<MenuManager>();
    ClassDB::of<GameNavigation>();
    ClassDB::of<MainMenuManager>();
    ClassDB::of<LevelButton>();
    ClassDB::of<DropDown>();
    ClassDB::of<bonus>();
    ClassDB::of<RewardedBonus>();
    ClassDB::of<SpecialDestroy>();
    ClassDB::of<Fall>();
    ClassDB::of<Banner>();
    ClassDB::of<AdsBannerBottom>();
    ClassDB::of<AdsInterstitial>();
    ClassDB::of<AdsIntertitialLevels>();
    ClassDB::of<AdsRewarded>();
}

}  // namespace skypop
