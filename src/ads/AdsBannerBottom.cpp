/*
 * Registers the banner fields shared with the base, nothing of its own.
 */
#include "ads/AdsBannerBottom.hpp"

namespace skypop {

void AdsBannerBottom::bind(Binder<AdsBannerBottom>& b) {
    bindFields(b);
}

}  // namespace skypop
