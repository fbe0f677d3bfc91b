#pragma once
// Moves between levels from the end-of-level panels: next, previous and replay each store
// the level to play and load the scene again, which starts a new attempt.

#include <cstdint>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class GameNavigation : public Behaviour<GameNavigation> {
public:
    static constexpr const char* kClassName = "GameNavigation";
    static void bind(Binder<GameNavigation>& b);

    // The next and previous buttons of the two panels, shown only where they lead somewhere.
    Ref<GameObject> NextVictory;
    Ref<GameObject> NextGameOver;
    Ref<GameObject> PreviousVictory;
    Ref<GameObject> PreviousGameOver;

    void start() override;
    void update() override;
    // Moves on only to a level that exists and is unlocked.
    void NextLevel();
    void PreLevel();
    void ReturnGame();

private:
    void showTheWays();
    std::int32_t nextLevel() const;  // 0 when there is none to go to
    bool hasPrevious() const;
};

}  // namespace skypop
