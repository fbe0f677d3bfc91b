/*
 * Builds the Classes value for the game from a GameClasses object, in one function that has no
 * scene and no state to set up first. The includes bring in the ad, endless, level, menu, pickup
 * and progress behaviours.
 */
#include "scenes/GameClasses.hpp"

#include "ads/AdsBannerBottom.hpp"
#include "ads/AdsInterstitial.hpp"
#include "ads/AdsIntertitialLevels.hpp"
#include "ads/AdsRewarded.hpp"
#include "ads/Banner.hpp"
#include "endless/BallonControl4Endless.hpp"
#include "endless/BestTimeNotice.hpp"
#include "endless/EarnMarks.hpp"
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
#include "menus/LevelGoal.hpp"
#include "menus/MainMenuManager.hpp"
#include "menus/MenuAnswers.hpp"
#include "menus/MenuManager.hpp"
#include "menus/PauseScreen.hpp"
#include "menus/Sounds.hpp"
#include "menus/StarReveal.hpp"
#include "pickups/Fall.hpp"
#include "pickups/PowerUpClear.hpp"
#include "pickups/RewardedBonus.hpp"
#include "pickups/bonus.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {

Classes gameClasses() {
    // GameClasses{} is a temporary and the result goes back by value, so each call constructs its
    // own Classes.
    return Classes(GameClasses{});
}

}  // namespace skypop
