#pragma once
// The victory's stars come one by one: each grows in a little after the one before, once the
// victory panel shows and no advert covers it. Only their drawn size changes; which stars are
// lit is the level's to say.

#include <array>
#include <optional>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class StarReveal : public Behaviour<StarReveal> {
public:
    static constexpr const char* kClassName = "StarReveal";
    static void bind(Binder<StarReveal>& b);
    static constexpr double kFirstDelay = 0.3;
    static constexpr double kBetween = 0.45;
    static constexpr double kGrow = 0.3;

    Ref<GameObject> panel;  // the victory panel
    Ref<Layout> star1;
    Ref<Layout> star2;
    Ref<Layout> star3;

    void update() override;

    // The drawn scale of the star at `index` (0 to 2), `seconds` after the panel showed: 0
    // until its turn, then growing past full size and settling on it.
    static float scaleAt(int index, double seconds);

private:
    std::optional<double> shownAt_;
};

}  // namespace skypop
