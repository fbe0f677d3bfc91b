#include "level/FinishButtom.hpp"

#include "level/Balloons.hpp"

namespace skypop {

void FinishButtom::bind(Binder<FinishButtom>&) {}

// No sound and no count: the wall only clears the way (a balloon still pays as it goes).
void FinishButtom::onContact(GameObject& other) {
    if (!wallsTake(other)) return;
    postEvent(EventKind::Escaped, other);
    destroy(other);
}

}  // namespace skypop
