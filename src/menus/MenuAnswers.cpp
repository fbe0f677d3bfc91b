/*
 * Explains presses that cannot succeed and keeps the menu's looks in step with the stored numbers
 * and the video's state. The press handlers check the same kind of conditions the looks show, and
 * speak through say(), which notes the time and the selected button. update() uses those two notes
 * to take the answer away, then refreshes prices, arrows and video texts. The handlers read stored
 * values as they are at the press, so they have to run before the action they comment on.
 */
#include "menus/MenuAnswers.hpp"

#include <algorithm>
#include <string_view>

#include "game/ArtIds.hpp"
#include "menus/DropDown.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/ads/RewardedVideo.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr Rgba kAffordable{255, 255, 255, 255};
constexpr Rgba kOutOfReach{255, 170, 160, 255};
// The video's own record of a payment, which ends in the coins paid.
constexpr std::string_view kPaidMark = ": ";

// Said at every frame: a label is written only when its text changes.
void write(const Ref<Label>& label, std::string_view text) {
    if (Label* l = label.get(); l && l->text != text) l->text = text;
}

// Pads 5 to "05" and leaves 12 as it is; a negative value gets no zero.
std::string twoDigits(std::int32_t value) {
    return (value >= 0 && value < 10 ? "0" : "") + decimal(value);
}
}  // namespace

void MenuAnswers::bind(Binder<MenuAnswers>& b) {
    b.field("answer", &MenuAnswers::answer)
        .field("answerText", &MenuAnswers::answerText)
        .field("bestTime", &MenuAnswers::bestTime)
        .field("videoStatus", &MenuAnswers::videoStatus)
        .field("videoPaid", &MenuAnswers::videoPaid)
        .field("paidRecord", &MenuAnswers::paidRecord)
        .method("Purchase", &MenuAnswers::Purchase)
        .method("WatchVideo", &MenuAnswers::WatchVideo)
        .method("LockedLevel", &MenuAnswers::LockedLevel)
        .method("HowToPlay", &MenuAnswers::HowToPlay);
}

// The looks are right from the first frame drawn; the best time as a clock shows it (2:05),
// from the two stored numbers.
void MenuAnswers::start() {
    if (GameObject* strip = answer.get()) strip->setActive(false);
    showPrices();
    showArrows();
    showVideo();
    // Two zeros count as no record, so a time of 0:00 is never shown.
    const std::int32_t minutes = prefs().getInt(keys::kMinutes);
    const std::int32_t seconds = prefs().getInt(keys::kSeconds);
    write(bestTime, minutes == 0 && seconds == 0
                        ? "No best time yet"
                        : "Your best time: " + decimal(minutes) + ":" + twoDigits(seconds));
}

void MenuAnswers::update() {
    if (GameObject* strip = answer.get(); strip && strip->activeSelf()) {
        // The answer goes when its time is up or another object is selected. Said at 10.0, it asks
        // to be woken at 13.0, when the first test holds.
        if (time() - saidAt_ >= kAnswerSeconds || engine().selected() != saidFor_.get()) {
            strip->setActive(false);
        } else {
            wakeAt(saidAt_ + kAnswerSeconds);
        }
    }
    showPrices();
    showArrows();
    showVideo();
}

void MenuAnswers::Purchase(std::int32_t price) {
    // With a price of 100 and 60 coins, 40 are missing. Run after a purchase, this could report a
    // shortage to a player who had just paid. The 64-bit type keeps the subtraction from
    // overflowing.
    const std::int64_t missing = std::int64_t(price) - prefs().getInt(keys::kCoin);
    if (missing <= 0) return;
    say("You need " + decimal(missing) + (missing == 1 ? " more coin" : " more coins"));
}

void MenuAnswers::WatchVideo() {
    // The credit is checked first, since without one the state of the video makes no difference.
    if (prefs().getInt(keys::kRewarded) < 1) {
        say("No credit: pop balloons in the levels to find one");
        return;
    }
    const RewardedVideo& video = ads().rewardedVideo();
    if (video.isLoaded()) return;
    say(video.state() == AdState::Loading ? "The video is still loading: try again soon"
                                          : "No video right now: try again later");
}

// Winning a level opens the next one, so a locked level is opened by the one before it.
void MenuAnswers::LockedLevel() {
    const GameObject* clicked = engine().selected();
    if (!clicked) return;
    // The button's object name is its level number; a name that is no number gets no answer. With
    // level 4 the highest open, a press on 6 says to win level 5. Level 1 has no level before it,
    // so it is left out.
    const auto level = parseDecimal(clicked->name());
    if (!level || *level <= 1 || *level <= prefs().getInt(keys::kMaxLevel)) return;
    say("Win level " + decimal(*level - 1) + " to unlock level " + decimal(*level));
}

void MenuAnswers::HowToPlay() {
    if (DropDown* howToPlay = find<DropDown>()) howToPlay->isOpen = true;
}

void MenuAnswers::say(std::string text) {
    write(answerText, std::move(text));
    if (GameObject* strip = answer.get()) strip->setActive(true);
    // A repeated press restarts the time even when the text is unchanged.
    saidAt_ = time();
    saidFor_ = engine().selected();
}

void MenuAnswers::showPrices() {
    static const Sprite on{art::kButton}, off{art::kButtonOff};
    const std::int32_t coins = prefs().getInt(keys::kCoin);
    for (const Price& p : prices) {
        // A balance equal to the price is enough, as in Purchase.
        const bool affordable = coins >= p.price;
        if (Label* l = p.label.get()) l->colour = affordable ? kAffordable : kOutOfReach;
        const Sprite& image = affordable ? on : off;
        if (Button* b = p.button.get(); b && !(b->image == image)) b->image = image;
    }
}

// An arrow that would turn past the end of its list is drawn disabled and takes no press.
void MenuAnswers::showArrows() {
    for (const Arrows& list : lists) {
        const GameObject* first = list.first.get();
        const GameObject* last = list.last.get();
        // The page's own flag is read, not whether it is visible, so the arrows are already right
        // while the list's panel is closed. A missing page leaves its arrow enabled.
        if (Button* b = list.previous.get()) b->interactable = !first || !first->activeSelf();
        if (Button* b = list.next.get()) b->interactable = !last || !last->activeSelf();
    }
}

void MenuAnswers::showVideo() {
    switch (ads().rewardedVideo().state()) {
        case AdState::Loaded:
            write(videoStatus, "Video ready");
            break;
        case AdState::Loading:
            write(videoStatus, "Loading a video\u2026");
            break;
        case AdState::Failed:
            write(videoStatus, "No video right now");
            break;
        case AdState::Showing:
        case AdState::Closed:
            write(videoStatus, "");
            break;
    }
    const Label* record = paidRecord.get();
    const std::string_view text = record ? std::string_view(record->text) : std::string_view();
    const auto mark = text.rfind(kPaidMark);
    // In "Earn money : 50" the mark is at index 11, so the number is read from index 13. A text
    // without the mark must be caught first, as npos + 2 would wrap round to 1. Where no number is
    // found, the line is emptied.
    const auto coins =
        mark == std::string_view::npos ? std::nullopt : parseDecimal(text.substr(mark + 2));
    write(videoPaid, coins ? "You earned " + decimal(*coins) + " coins" : "");
}

}  // namespace skypop
