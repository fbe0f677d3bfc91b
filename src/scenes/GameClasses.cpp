#include "scenes/GameClasses.hpp"

#include "level/BallonControl.hpp"
#include "level/FinishButtom.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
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
}

}  // namespace skypop
