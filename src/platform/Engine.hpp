#pragma once
// The engine: owns the current scene and the services, and steps the game one fixed frame at
// a time. Frame order: (1) the main-thread queue, (2) input: controls, then taps, (3) timers,
// (4) per-frame handlers in creation order, (5) contacts, (6) end of frame: deferred
// destructions, then a pending scene load; last, the store commits the frame's writes.
// A full-screen advert takes the game's focus, as it takes the app's on a phone: the scene
// hears focus lost when one comes on screen and focus regained when it has gone, with the
// frame's input.
// Front ends hand it input and application events, and read what each frame did from its
// events (see Events.hpp); a recording hears all that decides the game (InputListener.hpp).

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Events.hpp"
#include "platform/InputListener.hpp"
#include "platform/Log.hpp"
#include "platform/MainThreadQueue.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "platform/Scene.hpp"
#include "platform/ads/AdNetwork.hpp"

namespace skypop {

struct EngineOptions {
    double frameDuration = 1.0 / 60;
    std::uint32_t seed = 5489u;
    AdNetwork::Mode ads = AdNetwork::Mode::Manual;
    AdTimer adTimer = AdTimer::Worker;
};

class Engine {
public:
    Engine(const SceneRegistry& scenes, PrefStore& prefs, AudioDevice& audio,
           EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // Tears the scene down (its destroy handlers run) and commits the store.
    ~Engine();

    // Loads take effect at the end of the frame. False for a name or index not registered.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    void step();

    // Input for the next frame. Controls run before taps, each in the order given.
    void click(std::string buttonName);
    void call(const ClassInfo& cls, const MethodInfo& method, std::int32_t arg);
    void tapObject(std::uint64_t id);
    void tapWorld(Vec2 point);   // the user interface is tested first
    void tapCanvas(Vec2 point);  // a press and release on the canvas
    // A press that the front end will release later: a button is drawn pressed until then.
    void pointerDown(Vec2 canvasPoint);
    void pointerUp(Vec2 canvasPoint);
    // The least width and height, in canvas units, over which a button takes presses: a
    // finger's size, which a front end for touch sets (0, the default: a button's own size).
    void setTouchSize(float canvasUnits) { touchSize_ = canvasUnits; }
    float touchSize() const { return touchSize_; }
    // Focus lost or regained, the back action: reaches the scene with the next frame's
    // controls, in the order given.
    void applicationEvent(AppEvent event);

    // What happened in the frame last stepped, in the order posted; empty before the first.
    std::span<const Event> events() const { return events_; }
    // Game code posts through Component::postEvent.
    void postEvent(EventKind kind, const GameObject& subject);

    // Runs a bound operation ("Class.Op" or "Class.Op 5") on the scene's single Class; false
    // when it names nothing that exists.
    bool runBinding(const std::string& binding);

    Scene* scene() const { return scene_.get(); }
    // The classes its scenes are made of, by name and id.
    const Classes& classes() const { return scenes_.classes(); }
    std::vector<std::string> sceneNames() const { return scenes_.names(); }
    bool drawsSprite(std::string_view id) const { return scenes_.drawsSprite(id); }
    double time() const { return time_; }
    double deltaTime() const { return frameDuration_; }
    // How long, in seconds from the frame last stepped, the game waits on time alone: until a
    // timer's next tick, the end of a wait a component declared (Component::wakeAt: what
    // moves says the next frame), or a load's answer from the ad network; zero when work
    // waits for the next frame already. nullopt: nothing waits on time, so without input the
    // frames to come change nothing a player sees. A front end whose screen has stood still
    // sleeps that long.
    std::optional<double> restFor();
    // During a frame: something changes at `gameTime` with no input to cause it. Inline: every
    // balloon says so at every frame.
    void wakeAt(double gameTime) {
        if (std::isnan(gameTime))
            return;  // a field set from outside to no number waits for nothing
        if (!wakeAt_ || gameTime < *wakeAt_) wakeAt_ = gameTime;
    }
    std::uint64_t frameCount() const { return frame_; }
    void setFrameDuration(double seconds);

    // Told of every frame and of all the input and advertiser commands it takes in (null:
    // nobody). Main thread; the listener must outlive its use.
    void setInputListener(InputListener* listener);
    // Starts the ad network afresh in another mode; only before the first frame, while no
    // scene holds any advert (false otherwise).
    bool setAdMode(AdMode mode);

    Random& random() { return random_; }
    Log& log() { return log_; }
    PrefStore& prefs() { return prefs_; }
    const PrefStore& prefs() const { return prefs_; }
    MainThreadQueue& queue() { return queue_; }
    AdNetwork& ads() { return *ads_; }
    const AdNetwork& ads() const { return *ads_; }
    AudioDevice& audio() { return audio_; }
    int newVoice() { return ++lastVoice_; }
    std::uint64_t newObjectId() { return ++lastObjectId_; }

    GameObject* selected() const { return selected_.get(); }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void runInput();
    void followFullScreenAdvert();
    void clickButton(Button& button);
    void tapOn(GameObject& object);
    void finishLoad();

    const SceneRegistry& scenes_;
    PrefStore& prefs_;
    AudioDevice& audio_;
    Random random_;
    Log log_;
    MainThreadQueue queue_;
    AdTimer adTimer_;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingLoad_;

    double frameDuration_;
    double epochTime_ = 0;  // game time = epochTime_ + (frame_ - epochFrame_) * frameDuration_
    std::uint64_t epochFrame_ = 0;
    double time_ = 0;
    std::uint64_t frame_ = 0;
    std::optional<double> wakeAt_;  // the soonest wait declared in the frame last stepped

    std::vector<std::function<void()>> controls_;
    std::vector<std::function<void()>> taps_;
    std::vector<Event> events_;
    Ref<GameObject> pressed_;
    Ref<GameObject> selected_;
    float touchSize_ = 0;
    int lastVoice_ = 0;
    std::uint64_t lastObjectId_ = 0;
    bool quitRequested_ = false;
    bool advertCovers_ = false;  // the scene has been told a full-screen advert covers it
    InputListener* listener_ = nullptr;
    bool stepping_ = false;  // a load asked for meanwhile is the game's own, not input
};

}  // namespace skypop
