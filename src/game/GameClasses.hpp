#pragma once
// The game's component classes: its enroll list, whose places give their ids after the
// engine's. Each game class's header includes this, so that its id is known wherever the class
// is. Ids live only in a running program (the dump and recordings name classes), so a new
// class may go anywhere in the list.

#include "platform/Bind.hpp"

namespace skypop {

class SaveLoad;
class GameManager;
class LevelsUp;
class FinishWall;
class FinishButtom;
class Spawner;
class Spawner4Levels;
class BallonControl;
class AttemptProgress;
class BallonControl4Endless;
class FinishWallEndless;
class BestTimeNotice;
class EarnMarks;
class Sounds;
class MenuManager;
class GameNavigation;
class MainMenuManager;
class LevelButton;
class LevelGoal;
class MenuAnswers;
class PauseScreen;
class StarReveal;
class DropDown;
class bonus;
class RewardedBonus;
class SpecialDestroy;
class Fall;
class Banner;
class AdsBannerBottom;
class AdsInterstitial;
class AdsIntertitialLevels;
class AdsRewarded;

using GameClasses =
    ClassList<EngineClasses, SaveLoad, GameManager, LevelsUp, FinishWall, FinishButtom, Spawner,
              Spawner4Levels, BallonControl, AttemptProgress, BallonControl4Endless,
              FinishWallEndless, BestTimeNotice, EarnMarks, Sounds, MenuManager, GameNavigation,
              MainMenuManager, LevelButton, LevelGoal, MenuAnswers, PauseScreen, StarReveal,
              DropDown, bonus, RewardedBonus, SpecialDestroy, Fall, Banner, AdsBannerBottom,
              AdsInterstitial, AdsIntertitialLevels, AdsRewarded>;
template <class T>
requires GameClasses::holds<T>
struct EnrolledIn<T> : GameClasses {
};

}  // namespace skypop
