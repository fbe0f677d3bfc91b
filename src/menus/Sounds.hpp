#pragma once
// The scene's sound: the looping tune, the three effects and the sound setting. The stored
// text "On" switches everything: exactly "On" is on, anything else (or nothing) is off.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class Sounds : public Behaviour<Sounds> {
public:
    static constexpr const char* kClassName = "Sounds";
    static void bind(Binder<Sounds>& b);

    Ref<AudioSource> bg;            // the tune
    Ref<AudioSource> balloonlost;   // a balloon or coin pickup reached the top wall
    Ref<AudioSource> balloonclick;  // a balloon was popped
    Ref<AudioSource> BonusClick;    // a coin pickup was tapped

    // Applies the stored setting; the main menu's sound buttons run it again.
    void start() override;
    // Plays the tune from its beginning, looping, whatever the setting: callers decide.
    void SoundBgOn();
    void SoundBgOff();
    void BalloonLost();
    void BalloonClick();
    void bonusClick();

    bool soundOn() const { return sesacik; }

private:
    void playEffect(const Ref<AudioSource>& effect) const;

    bool sesacik = false;  // effects play only while set
};

}  // namespace skypop
