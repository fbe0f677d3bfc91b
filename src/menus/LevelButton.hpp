#pragma once
// The level grid of the main menu: locks every level above the highest unlocked one, lights
// each won level's stars, and starts an unlocked level when its button is clicked. The
// buttons (named "1" to "63") and the star places (scene sprites named "img1", "img2", ...
// in order, three a level) lie under `buttonPanel`; only those active at a refresh count.

#include <cstdint>
#include <vector>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class LevelButton : public Behaviour<LevelButton> {
public:
    static constexpr const char* kClassName = "LevelButton";
    static void bind(Binder<LevelButton>& b);

    std::int32_t MaxLevel = 0;  // the stored "MaxLevel" as of the last refresh
    Ref<GameObject> buttonPanel;
    Sprite lockSprite;
    Sprite StarSprite;

    void start() override;
    // Reads "MaxLevel" again and redraws; the wallet calls it once it has the stored values.
    void ButtonsInstall();
    // Locks and stars from the store. Neither is ever taken back within one scene.
    void FindButton();
    // Bound to every level button: plays the clicked level if it is unlocked.
    void OnButtonClick();

private:
    struct Grid {
        std::vector<Button*> buttons;
        std::vector<SpriteRenderer*> stars;
    };
    Grid collect() const;
    void lock(const std::vector<Button*>& buttons) const;
    void light(const std::vector<SpriteRenderer*>& stars) const;
};

}  // namespace skypop
