/*
 * Registers the fields the top banner shares with its base.
 */
#include "ads/Banner.hpp"

namespace skypop {

void Banner::bind(Binder<Banner>& b) {
    bindFields(b);
}

}  // namespace skypop
