#pragma once
// A banner view of the SDK: a strip of one size at the top or bottom of the screen. The
// network serves its adverts; the game only loads, shows and destroys it and never learns
// whether a load succeeded.

#include <memory>
#include <string>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class BannerView {
public:
    // Made by AdNetwork::createBanner.
    BannerView(std::shared_ptr<AdCore> core, std::string unit, AdSize size,
               BannerPosition position);

    // Starts loading a new advert; the one on display stays until the load ends. A failed
    // load leaves the view empty until the next one.
    void load(const AdRequest& request);
    // Counted whether or not an advert has loaded; the strip appears once one has.
    void show();
    // Ends the view: a load under way is dropped and later calls do nothing.
    void destroy();

    const std::string& unit() const { return unit_; }
    AdSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    int loads() const;
    int shows() const;
    bool destroyed() const;
    bool hasAdvert() const;
    // What the front end draws: a view that has been shown, holds an advert and lives.
    bool visible() const;

private:
    friend class AdNetwork;
    // The network calls these with the lock held.
    PendingLoad& pendingLoad() { return load_; }
    void finishLoad(const std::optional<std::string>& failure);
    // Ends the load as the network would: filled, unless the unit fails by itself.
    void answerLoad() { finishLoad(unitFailure(unit_)); }
    bool visibleLocked() const { return !destroyed_ && shows_ > 0 && hasAdvert_; }
    Json dumpLocked() const;

    std::shared_ptr<AdCore> core_;
    const std::string unit_;
    const AdSize size_;
    const BannerPosition position_;
    int loads_ = 0;
    int shows_ = 0;
    bool destroyed_ = false;
    bool hasAdvert_ = false;
    PendingLoad load_;
};

}  // namespace skypop
