/*
 * Registers only the shared advert unit and show operation.
 */
#include "ads/AdsIntertitialLevels.hpp"

namespace skypop {

void AdsIntertitialLevels::bind(Binder<AdsIntertitialLevels>& b) {
    bindUnit(b);
}

}  // namespace skypop
