/*
 * Runs the game frame by frame and turns requests made between frames into work done inside one.
 * Input calls don't touch the scene: they queue closures in controls_ and taps_, which step() runs
 * before timers, updates and contacts, so a scene or object is looked up only when its closure
 * runs. Loads are held in pendingLoad_ and swapped in after the scene's end of frame, so no
 * handler loses its scene while running. Presses and clicks share pressed_ and selected_, which
 * are emptied at each swap.
 */
#include "platform/Engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Camera.hpp"
#include "platform/Ui.hpp"

namespace skypop {

Engine::Engine(const SceneRegistry& scenes, PrefStore& prefs, AudioDevice& audio,
               EngineOptions options)
    : scenes_(scenes),
      prefs_(prefs),
      audio_(audio),
      random_(options.seed),
      adTimer_(options.adTimer),
      ads_(std::make_unique<AdNetwork>(queue_, options.ads, adTimer_)),
      frameDuration_(options.frameDuration) {}

Engine::~Engine() {
    // Teardown comes while scene_ is still set, and the commit comes last so that it includes what
    // the teardown wrote to the store.
    if (scene_) scene_->teardown();
    scene_.reset();
    prefs_.commit();
}

bool Engine::loadScene(std::string_view name) {
    if (!scenes_.byName(name)) return false;
    // A second request before the end of the frame replaces the first, so only the last named
    // scene is built.
    pendingLoad_ = std::string(name);
    if (listener_ && !stepping_) listener_->sceneLoadAsked(name);
    return true;
}

bool Engine::loadScene(int buildIndex) {
    const std::string name = scenes_.nameOf(buildIndex);
    return !name.empty() && loadScene(name);
}

void Engine::setFrameDuration(double seconds) {
    // Game time restarts its count from the present moment. At frame 600 of 1/60 s the time is 10;
    // after a change to 1/30 the next frame gives 10 + 1/30, where multiplying all 601 frames
    // would jump to about 20.03.
    epochTime_ = time_;
    epochFrame_ = frame_;
    frameDuration_ = seconds;
}

void Engine::setInputListener(InputListener* listener) {
    listener_ = listener;
    ads_->setListener(listener);
}

bool Engine::setAdMode(AdMode mode) {
    if (frame_ > 0 || scene_) return false;
    ads_ = std::make_unique<AdNetwork>(queue_, mode, adTimer_);
    // The new network knows nothing of the listener given to the old one, so it must be told
    // again.
    ads_->setListener(listener_);
    return true;
}

void Engine::step() {
    // The worker's answers land between frames, as a script's ad commands do.
    ads_->takeAnswers();
    if (listener_) listener_->frameBegins();
    stepping_ = true;
    ++frame_;
    events_.clear();
    // Multiplying keeps game time free of the drift that adding sixtieths would build up.
    time_ = epochTime_ + double(frame_ - epochFrame_) * frameDuration_;
    // Waits last one frame: a component still waiting must declare its wait again in this frame.
    wakeAt_.reset();
    queue_.drain();
    followFullScreenAdvert();
    runInput();
    if (scene_) {
        scene_->runTimers(time_);
        scene_->runUpdates();
        scene_->runContacts();
        scene_->endOfFrame();
    }
    if (pendingLoad_) finishLoad();
    audio_.advance(time_);
    prefs_.commit();
    stepping_ = false;
}

std::optional<double> Engine::restFor() {
    std::optional<double> rest;
    // Keeps the shortest wait, with one already past counted as zero. At time 12, a timer due at
    // 12.5 and a wait until 12.2 give 0.2.
    const auto until = [&rest](double seconds) {
        if (!rest || seconds < *rest) rest = std::max(seconds, 0.0);
    };
    if (wakeAt_) until(*wakeAt_ - time_);
    if (scene_) {
        if (const auto tick = scene_->timers().nextTick()) until(*tick - time_);
    }
    if (const auto answer = ads_->untilNextAnswer()) {
        until(std::chrono::duration<double>(*answer).count());
    }
    if (queue_.pending() > 0 || pendingLoad_) until(0);
    return rest;
}

void Engine::finishLoad() {
    // The name is copied and the request cleared first, so that a load asked for during teardown
    // or start-up survives for the next frame.
    const std::string name = *pendingLoad_;
    pendingLoad_.reset();
    if (scene_) scene_->teardown();
    // References hold their scene's world: none may outlive it.
    pressed_ = {};
    selected_ = {};
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, name, scenes_.indexOf(name));
    advertCovers_ = false;  // a new scene under an advert hears of it at its first frame
    (*scenes_.byName(name))(*scene_);
    scene_->startAll();
}

// Play goes on behind an advert otherwise, and an endless run pays for every balloon that
// escapes while the player cannot see the field.
void Engine::followFullScreenAdvert() {
    const bool covers = ads_->onScreen().has_value();
    // Only a change is passed on. With no scene the flag stays as it was, so a scene loaded later
    // still hears of an advert on screen.
    if (covers == advertCovers_ || !scene_) return;
    advertCovers_ = covers;
    scene_->applicationEvent(covers ? AppEvent::FocusLost : AppEvent::FocusRegained);
}

void Engine::runInput() {
    // The list is moved out before it runs, so a control queued by a control waits for the next
    // frame instead of growing the vector under the loop. Taps are taken after the controls, so a
    // tap queued by a control still runs in this frame.
    auto controls = std::move(controls_);
    controls_.clear();
    for (auto& control : controls) control();
    auto taps = std::move(taps_);
    taps_.clear();
    for (auto& tap : taps) tap();
}

void Engine::applicationEvent(AppEvent event) {
    if (listener_) listener_->applicationEvent(event);
    controls_.push_back([this, event] {
        if (scene_) scene_->applicationEvent(event);
    });
}

void Engine::postEvent(EventKind kind, const GameObject& subject) {
    const Vec3 p = subject.position();
    // Position, sprite and size are copied now, because the object may be gone when a front end
    // reads the event. A width of 2 at scale -1.5 is reported as 3.
    Event event{kind, subject.id(), {p.x, p.y}, {}, {}};
    if (const auto* sprite = subject.get<SpriteRenderer>()) {
        const Vec3 scale = subject.scale();
        event.sprite = sprite->sprite;
        event.size = {sprite->size.x * std::fabs(scale.x), sprite->size.y * std::fabs(scale.y)};
    }
    events_.push_back(std::move(event));
}

void Engine::click(std::string buttonName) {
    controls_.push_back([this, name = std::move(buttonName)] {
        if (!scene_) return;
        if (Button* b = scene_->findButton(name)) clickButton(*b);
    });
}

void Engine::call(const ClassInfo& cls, const MethodInfo& method, std::int32_t arg) {
    // The class and method are captured by reference, so both must still exist when the next frame
    // runs.
    controls_.push_back([this, &cls, &method, arg] {
        if (!scene_) return;
        if (Component* c = scene_->find(cls)) method.call(*c, arg);
    });
}

bool Engine::runBinding(const std::string& binding) {
    const std::optional<Binding> b = resolveBinding(classes(), binding);
    if (!b) return false;
    // A binding to a class the scene does not hold does nothing, like any missing lookup.
    if (Component* c = scene_ ? scene_->find(*b->cls) : nullptr) b->method->call(*c, b->arg);
    return true;
}

void Engine::clickButton(Button& button) {
    // Checked when the click is carried out, since earlier input in the same frame may have
    // disabled or destroyed the button.
    if (!button.interactable || !button.object().live()) return;
    selected_ = &button.object();
    const auto bindings = button.onClick;  // an operation may change the button
    for (const std::string& binding : bindings) {
        if (!runBinding(binding)) log_.write("unknown operation " + binding);
    }
}

void Engine::tapOn(GameObject& object) {
    // A handler may add components or destroy the object, so the loop goes by index, reads the
    // size again each round and checks live() before each call.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        const Attached& a = object.components()[i];
        if (a.cls->hasTap && a.component->started() && object.live()) a.component->onTap();
    }
}

void Engine::tapObject(std::uint64_t id) {
    taps_.push_back([this, id] {
        GameObject* o = scene_ ? scene_->object(id) : nullptr;
        if (o && o->live()) tapOn(*o);
    });
}

void Engine::tapWorld(Vec2 point) {
    tapCanvas(camera::worldToCanvas(point));
}

void Engine::tapCanvas(Vec2 point) {
    // Both halves join the same queue in order, so the press has set pressed_ by the time the
    // release reads it, within one frame.
    pointerDown(point);
    pointerUp(point);
}

void Engine::pointerDown(Vec2 point) {
    if (listener_) listener_->pointerDown(point);
    taps_.push_back([this, point] {
        if (!scene_) return;
        GameObject* ui = scene_->hitTestUi(point);
        GameObject* target = ui ? nullptr : scene_->hitTestWorld(camera::canvasToWorld(point));
        // A finger beside a small button takes it only when it meets nothing else: a balloon
        // rising past the button is popped.
        if (!ui && !target) ui = scene_->buttonNear(point, touchSize_);
        // An interface object that isn't a button still swallows the press, so nothing behind it
        // is tapped. World objects react here, on the press; buttons wait for the release.
        if (ui) {
            if (Button* b = ui->get<Button>()) {
                b->pressed = true;
                pressed_ = ui;
            }
            return;
        }
        if (target) tapOn(*target);
    });
}

void Engine::pointerUp(Vec2 point) {
    if (listener_) listener_->pointerUp(point);
    taps_.push_back([this, point] {
        GameObject* pressed = pressed_.get();
        pressed_ = {};
        if (!pressed || !scene_) return;
        Button* b = pressed->get<Button>();
        if (!b) return;
        b->pressed = false;
        GameObject* under = scene_->hitTestUi(point);
        if (!under) under = scene_->buttonNear(point, touchSize_);
        // A click needs the release over the button that was pressed, with the same touch
        // allowance; sliding off before letting go cancels it.
        if (under == pressed) clickButton(*b);
    });
}

}  // namespace skypop
