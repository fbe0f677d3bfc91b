#include "view/Presentation.hpp"

#include "view/SceneView.hpp"

namespace skypop {

void Presentation::observe(Engine& engine) {
    bursts_.observe(engine);
    coins_.observe(engine);
    adverts_.update(engine.ads(), engine.time());
}

const DrawList& Presentation::frame(const Engine& engine) {
    list_.clear();
    if (const Scene* scene = engine.scene()) {
        scene_view::addField(*scene, list_);
        bursts_.add(list_, engine.time());
        scene_view::addInterface(*scene, list_);
        coins_.add(list_, engine.time());
    } else {
        list_.fill(CanvasRect::canvas(), scene_view::kCanvasColour);
    }
    adverts_.add(list_, engine.ads(), engine.time());
    return list_;
}

void Presentation::press(Engine& engine, Vec2 p) {
    if (!CanvasRect::canvas().contains(p)) return;
    pressTaken_ = adverts_.press(engine.ads(), p);
    if (!pressTaken_) engine.pointerDown(p);
}

void Presentation::release(Engine& engine, Vec2 p) {
    if (pressTaken_) {
        pressTaken_ = false;
        return;
    }
    engine.pointerUp(p);
}

void Presentation::back(Engine& engine) {
    if (!adverts_.back(engine.ads())) engine.applicationEvent(AppEvent::Back);
}

}  // namespace skypop
