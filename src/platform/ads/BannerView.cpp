/*
 * Tracks one banner's load and show counts and whether it holds an advert. Calls that read or
 * change this state lock the core's mutex themselves, while finishLoad and dumpLocked expect the
 * network or load() to hold it already. A finished load only sets hasAdvert_, and visibleLocked
 * combines that with the counts and the destroyed flag.
 */
#include "platform/ads/BannerView.hpp"

#include <utility>

namespace skypop {

BannerView::BannerView(std::shared_ptr<AdCore> core, std::string unit, AdSize size,
                       BannerPosition position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}

void BannerView::load(const AdRequest& /*request*/) {
    std::lock_guard lock(core_->mutex);
    if (destroyed_) return;
    countUp(loads_);
    core_->beginLoad(load_);
    // Must follow beginLoad, because finishLoad ends the load just begun. Such a failure also
    // clears an advert still on display.
    if (core_->failsAtOnce(unit_)) finishLoad(unitFailure(unit_));
}

void BannerView::show() {
    std::lock_guard lock(core_->mutex);
    if (!destroyed_) countUp(shows_);
}

void BannerView::destroy() {
    std::lock_guard lock(core_->mutex);
    destroyed_ = true;
    // hasAdvert_ keeps its value, but visibleLocked tests destroyed_ as well, so the strip goes.
    load_.active = false;
}

int BannerView::loads() const {
    std::lock_guard lock(core_->mutex);
    return loads_;
}

int BannerView::shows() const {
    std::lock_guard lock(core_->mutex);
    return shows_;
}

bool BannerView::destroyed() const {
    std::lock_guard lock(core_->mutex);
    return destroyed_;
}

bool BannerView::hasAdvert() const {
    std::lock_guard lock(core_->mutex);
    return hasAdvert_;
}

bool BannerView::visible() const {
    std::lock_guard lock(core_->mutex);
    return visibleLocked();
}

void BannerView::finishLoad(const std::optional<std::string>& failure) {
    load_.active = false;
    hasAdvert_ = !failure;
}

Json BannerView::dumpLocked() const {
    return {{"unit", unit_},
            {"position", bannerPositionName(position_)},
            {"loads", loads_},
            {"shows", shows_},
            {"destroyed", destroyed_}};
}

}  // namespace skypop
