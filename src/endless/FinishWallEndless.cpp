#include "endless/FinishWallEndless.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "endless/BallonControl4Endless.hpp"
#include "level/Balloons.hpp"
#include "level/RunFlag.hpp"
#include "platform/PrefStore.hpp"
#include "progress/GameManager.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
// Game time is a product of frames and the frame duration, so a reading meant as 75 s can
// come out a hair below it; a microsecond's allowance keeps the clock from showing 74.
constexpr double kAllowance = 1e-6;
// Far beyond any run, and still exact as a double and as a 64-bit integer.
constexpr double kLongestRun = 9e15;

// The whole seconds of a clock reading, rounded down: the clock never runs ahead.
std::int64_t wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<std::int64_t>(std::floor(std::min(seconds + kAllowance, kLongestRun)));
}

std::string twoDigits(std::int64_t value) {
    std::string text = decimal(value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

std::int32_t toStored(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void FinishWallEndless::bind(Binder<FinishWallEndless>& b) {
    b.field("CurrentTime", &FinishWallEndless::CurrentTime)
        .field("textTime", &FinishWallEndless::textTime)
        .field("textBestTime", &FinishWallEndless::textBestTime);
}

void FinishWallEndless::start() {
    BestTimeMinute = prefs().getInt(keys::kMinutes);
    BestTimeSecond = prefs().getInt(keys::kSeconds);
    // As stored, without leading zeros: 2 minutes 5 seconds show as 2:5.
    if (Label* best = textBestTime.get()) {
        best->text = decimal(BestTimeMinute) + ":" + decimal(BestTimeSecond);
    }
    lastStep_ = time();
    clockStart_ = lastStep_ - CurrentTime;
    counted_ = CurrentTime;
}

// The run's clock counts only the frames in which play runs: a pause, the quit question, a
// lost focus or an advert count for nothing, or pausing would set the record. The best time is
// tested, stored and logged only as the clock moves.
void FinishWallEndless::update() {
    // A value set from outside carries the count on from there; one that is no number is
    // dropped.
    if (CurrentTime != counted_ && std::isfinite(CurrentTime)) {
        clockStart_ = lastStep_ - CurrentTime;
    }
    const bool runs = playRuns(scene());
    const double now = time();
    if (!runs) clockStart_ += now - lastStep_;
    lastStep_ = now;
    CurrentTime = counted_ = lastStep_ - clockStart_;

    const std::int64_t whole = wholeSeconds(CurrentTime);
    const std::int64_t minutes = whole / 60, seconds = whole % 60;
    if (Label* clock = textTime.get()) clock->text = twoDigits(minutes) + ":" + twoDigits(seconds);
    if (!runs) return;
    wakeAt(now + (double(whole + 1) - CurrentTime));  // the clock's next second

    // Whole times compared: 3:10 has lasted longer than 2:30.
    const std::int64_t best = std::int64_t{BestTimeMinute} * 60 + BestTimeSecond;
    if (whole >= best) rewardTheRun(minutes, seconds);
}

// Nothing is stored while no balloon is in play to take the earn mark.
void FinishWallEndless::rewardTheRun(std::int64_t minutes, std::int64_t seconds) {
    auto* balloon = find<BallonControl4Endless>();
    if (!balloon) return;
    balloon->Earncoin = true;
    PrefStore& p = prefs();
    p.setInt(keys::kMinutes, toStored(minutes));
    p.setInt(keys::kSeconds, toStored(seconds));
    log(decimal(p.getInt(keys::kSeconds)) + " saniye");
    log(decimal(p.getInt(keys::kMinutes)) + " dakika");
}

// Every escape costs the penalty, whatever progress the store holds, paused or not.
void FinishWallEndless::onContact(GameObject& other) {
    if (!takeEscape(*this, other)) return;
    if (auto* manager = find<GameManager>()) manager->milescoin();
}

}  // namespace skypop
