/*
 * Issues handles of slot index and generation; begin() and end() each advance the generation, so
 * ending a life makes its handle stale.
 */
#include "platform/Ref.hpp"

namespace skypop {

Life Lives::begin() {
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(generations_.size());
        generations_.push_back(0);
    } else {
        index = free_.back();
        free_.pop_back();
    }
    // Generation 0 means "no object": skip it when the count wraps.
    std::uint32_t& generation = generations_[index];
    if (++generation == 0) ++generation;
    return {index, generation};
}

void Lives::end(Life life) {
    // A second end() must not free the index twice, or two objects would share it.
    if (!alive(life)) return;
    std::uint32_t& generation = generations_[life.index];
    if (++generation == 0) ++generation;
    free_.push_back(life.index);
}

}  // namespace skypop
