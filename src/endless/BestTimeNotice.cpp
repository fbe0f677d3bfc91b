/*
 * Compares the endless wall's run clock with the best time read at the start, then shows the
 * announcement once and hides it after kSeconds.
 */
#include "endless/BestTimeNotice.hpp"

#include "endless/FinishWallEndless.hpp"
#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr Rgba kGold{255, 214, 90, 255};
}  // namespace

void BestTimeNotice::bind(Binder<BestTimeNotice>& b) {
    b.field("text", &BestTimeNotice::text)
        .field("best", &BestTimeNotice::best)
        .field("announced", &BestTimeNotice::announced);
}

void BestTimeNotice::start() {
    // Read once here, because the wall overwrites both keys during a record run. Widened before
    // multiplying so large minutes cannot overflow; 2 and 5 give 125.
    const std::int64_t best =
        std::int64_t(prefs().getInt(keys::kMinutes)) * 60 + prefs().getInt(keys::kSeconds);
    bestAtStart_ = double(best);
    if (Label* line = text.get()) line->drawn = false;
}

// A first run has no best to beat: the first best is no news.
void BestTimeNotice::update() {
    Label* line = text.get();
    if (announced) {
        if (!line || !line->drawn) return;
        if (time() - announcedAt_ >= kSeconds) {
            line->drawn = false;
        } else {
            wakeAt(announcedAt_ + kSeconds);
        }
        return;
    }
    const FinishWallEndless* wall = find<FinishWallEndless>();
    // The wall already stores a new best on equal whole seconds; this waits one second more, so a
    // best of 125 is announced from 126.
    if (!wall || bestAtStart_ <= 0 || wall->CurrentTime < bestAtStart_ + 1) return;
    announced = true;
    announcedAt_ = time();
    if (line) line->drawn = true;
    if (Label* badge = best.get()) badge->colour = kGold;
}

}  // namespace skypop
