#include "level/FinishButtom.hpp"

namespace skypop {

void FinishButtom::bind(Binder<FinishButtom>&) {}

// No sound and no count: the wall only clears the way (a balloon still pays as it goes).
void FinishButtom::onContact(GameObject& other) {
    if (other.tag() != "Enemy" && other.tag() != "bonus1") return;
    postEvent(EventKind::Escaped, other);
    destroy(other);
}

}  // namespace skypop
