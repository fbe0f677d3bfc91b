#include "menus/LevelButton.hpp"

#include <string>

#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr std::size_t kStarsPerLevel = 3;

// Live objects of the subtree, depth first in the order of the hierarchy.
template <class Visit>
void forLiveSubtree(GameObject& root, Visit&& visit) {
    if (!root.live()) return;
    visit(root);
    for (GameObject* child : root.children()) forLiveSubtree(*child, visit);
}
}  // namespace

void LevelButton::bind(Binder<LevelButton>& b) {
    b.field("MaxLevel", &LevelButton::MaxLevel)
        .field("buttonPanel", &LevelButton::buttonPanel)
        .field("lockSprite", &LevelButton::lockSprite)
        .field("StarSprite", &LevelButton::StarSprite)
        .method("ButtonsInstall", &LevelButton::ButtonsInstall)
        .method("FindButton", &LevelButton::FindButton)
        .method("OnButtonClick", &LevelButton::OnButtonClick);
}

void LevelButton::start() {
    ButtonsInstall();
}

void LevelButton::ButtonsInstall() {
    MaxLevel = keys::highestUnlocked(prefs());
    FindButton();
}

void LevelButton::FindButton() {
    const Grid grid = collect();
    lock(grid.buttons);
    light(grid.stars);
}

LevelButton::Grid LevelButton::collect() const {
    Grid grid;
    GameObject* panel = buttonPanel.get();
    if (!panel) return grid;
    forLiveSubtree(*panel, [&grid](GameObject& o) {
        if (Button* b = o.get<Button>()) grid.buttons.push_back(b);
        if (SpriteRenderer* s = o.get<SpriteRenderer>()) grid.stars.push_back(s);
    });
    return grid;
}

void LevelButton::lock(const std::vector<Button*>& buttons) const {
    for (Button* b : buttons) {
        // A button that names no level is no level button: it is left as it is.
        const auto level = parseDecimal(b->object().name());
        if (level && *level > MaxLevel) b->image = lockSprite;
    }
}

// Level k's stars are the three places from 3(k - 1); they are lit only where the place at
// k - 1 is named "img" and k, which a grid named "img1", "img2", ... in order always is.
void LevelButton::light(const std::vector<SpriteRenderer*>& stars) const {
    for (std::size_t k = 1; k <= stars.size(); ++k) {
        const std::int32_t level = std::int32_t(k);
        std::int32_t earned = prefs().getInt(keys::starsKey(level));
        if (earned <= 0 || stars[k - 1]->object().name() != keys::starsKey(level)) continue;
        const std::size_t first = (k - 1) * kStarsPerLevel;
        // A star place past the end of the list is not drawn.
        for (std::size_t j = first; j < first + kStarsPerLevel && j < stars.size(); ++j) {
            if (earned <= 0) break;
            stars[j]->sprite = StarSprite;
            --earned;
        }
    }
}

void LevelButton::OnButtonClick() {
    const GameObject* clicked = engine().selected();
    if (!clicked) return;
    const auto level = parseDecimal(clicked->name());
    // Only a button that names an unlocked level plays it; a locked one stays silent.
    if (!level || *level < 1 || *level > MaxLevel) return;
    prefs().setInt(keys::kCurrentLevel, *level);
    loadScene("Game");
}

}  // namespace skypop
