#pragma once
// The main menu's answers to presses that change nothing of the game, and the looks that say
// beforehand whether a press can do anything. A purchase without the coins for it, a video
// without a credit and a locked level each say why, for a moment, on one line over the
// panels until another button is pressed; offers out of reach are drawn grey, and the arrows of a
// list are drawn disabled on its first and last page. It also puts the rewarded video's state and
// pay in plain words (the SDK's own lines stay in the video's status label) and shows the best
// endless time. Nothing here changes a rule or a stored value.

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class MenuAnswers : public Behaviour<MenuAnswers> {
public:
    static constexpr const char* kClassName = "MenuAnswers";
    static void bind(Binder<MenuAnswers>& b);
    static constexpr double kAnswerSeconds = 3;

    Ref<GameObject> answer;  // the answer's strip: shown while it speaks
    Ref<Label> answerText;
    Ref<Label> bestTime;     // on the endless panel
    Ref<Label> videoStatus;  // the rewarded video's state, in plain words
    Ref<Label> videoPaid;    // what the last video paid, in plain words
    Ref<Label> paidRecord;   // the video's own line of what it paid ("Earn money : N")

    // What the scene hands over as it builds: each price label with its price, each list's
    // first and last page with its two arrows.
    struct Price {
        Ref<Button> button;
        Ref<Label> label;
        std::int32_t price;
    };
    struct Arrows {
        Ref<GameObject> first, last;
        Ref<Button> previous, next;
    };
    std::vector<Price> prices;
    std::vector<Arrows> lists;

    void start() override;
    void update() override;

    // Bound before a purchase: says how many coins are missing when the balance is short.
    void Purchase(std::int32_t price);
    // Bound before the video's button: says how to get a credit, or that no video is ready.
    void WatchVideo();
    // Bound to the level buttons: a locked one says which level opens it.
    void LockedLevel();
    // Bound with the settings' opening to the title's help button: How to play unfolds.
    void HowToPlay();

private:
    void say(std::string text);
    void showPrices();
    void showArrows();
    void showVideo();

    double saidAt_ = 0;
    Ref<GameObject> saidFor_;  // the button whose press it answers
};

}  // namespace skypop
