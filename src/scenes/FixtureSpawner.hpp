#pragma once
// Fixture: copies the balloon template below the field on a repeating timer, at a random x.

#include "platform/Platform.hpp"

namespace skypop {

class FixtureSpawner : public Behaviour<FixtureSpawner> {
public:
    static constexpr const char* kClassName = "FixtureSpawner";
    static void bind(Binder<FixtureSpawner>& b);

    Ref<GameObject> balloon;
    float firstDelay = 0.5f;
    float interval = 1.0f;
    float spawnY = -7.5f;
    std::int32_t spawned = 0;

    void start() override;

private:
    void spawn();
};

}  // namespace skypop
