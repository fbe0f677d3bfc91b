// Audio sources on the silent recording device: what the game and the dump see of sound.

#include <gtest/gtest.h>

#include "platform/Headless.hpp"
#include "platform/Platform.hpp"

namespace skypop {
namespace {

// Silence is enough, since the tests look at timing and not at samples. The count is the length
// times the clip's default rate, so 0.5 gives half a second at that rate.
Clip clipOf(double seconds) {
    Clip c;
    c.samples.assign(static_cast<std::size_t>(seconds * c.sampleRate), 0);
    return c;
}

// The clip names set here must match the ids added in stageClips.
void buildStage(Scene& s) {
    auto& pop = s.create("pop").add<AudioSource>();
    pop.clip = "pop";
    auto& music = s.create("music").add<AudioSource>();
    music.clip = "music";
    music.loop = true;
}

ClipBank stageClips() {
    ClipBank clips;
    clips.add("pop", clipOf(0.5));
    clips.add("music", clipOf(2));
    return clips;
}

// The constructor opens the scene, so a test can call source() at once, but only with a name
// buildStage created.
struct Stage : Headless {
    Stage() : Headless(SceneRegistry().add("Stage", 0, buildStage), stageClips()) { open("Stage"); }
    AudioSource& source(const char* name) { return *scene().findByName(name)->get<AudioSource>(); }
    // Whole steps run until the engine's clock reaches the end, so a run may overshoot by part of
    // a step.
    void run(double seconds) {
        const double end = engine.time() + seconds;
        while (engine.time() < end) engine.step();
    }
};

// The restart at 0.3 s moves the end from 0.5 s to about 0.8 s: still playing at 0.6, over by 0.9.
TEST(Audio, AClipPlaysUntilItEndsAndAReplayRestartsIt) {
    Stage s;
    AudioSource& pop = s.source("pop");
    EXPECT_FALSE(pop.isPlaying());
    pop.play();
    EXPECT_TRUE(pop.isPlaying());
    s.run(0.3);
    pop.play();  // restarts: the 0.5 s run from now, one copy only
    s.run(0.3);
    EXPECT_TRUE(pop.isPlaying()) << "0.6 s after the first start, 0.3 s after the restart";
    s.run(0.3);
    EXPECT_FALSE(pop.isPlaying());
    EXPECT_EQ(pop.plays(), 2);
}

// Five seconds take the 2 s clip past its end twice, yet plays() counts the single start.
TEST(Audio, ALoopPlaysOnUntilStopped) {
    Stage s;
    AudioSource& music = s.source("music");
    music.play();
    s.run(5);
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.plays(), 1);
}

TEST(Audio, EachSourceHasItsOwnVoiceCopiesIncluded) {
    Stage s;
    Scene& scene = *s.engine.scene();
    GameObject* a = scene.instantiate(*scene.findByName("pop"), {});
    a->get<AudioSource>()->play();
    EXPECT_TRUE(a->get<AudioSource>()->isPlaying());
    EXPECT_FALSE(s.source("pop").isPlaying()) << "the original has a voice of its own";
    s.source("music").play();
    a->get<AudioSource>()->stop();
    EXPECT_TRUE(s.source("music").isPlaying());
}

// The voice count is read after one more step, which gives the destruction a frame to take effect.
TEST(Audio, DestroyingASourceStopsItsSound) {
    Stage s;
    AudioSource& music = s.source("music");
    music.play();
    ASSERT_EQ(s.audio.voicesPlaying(), 1u);
    s.engine.scene()->destroy(music.object());
    s.engine.step();
    EXPECT_EQ(s.audio.voicesPlaying(), 0u);
}

}  // namespace
}  // namespace skypop
