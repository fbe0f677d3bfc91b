/*
 * Plays the scene's tune and effects according to the stored setting. start() copies that setting
 * into `sesacik`, which the effects check at each play, so a changed setting is heard only after
 * start() runs again.
 */
#include "menus/Sounds.hpp"

#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

void Sounds::bind(Binder<Sounds>& b) {
    b.field("bg", &Sounds::bg)
        .field("balloonlost", &Sounds::balloonlost)
        .field("balloonclick", &Sounds::balloonclick)
        .field("BonusClick", &Sounds::BonusClick)
        .field("sesacik", &Sounds::sesacik)
        .method("SoundBgOn", &Sounds::SoundBgOn)
        .method("SoundBgOff", &Sounds::SoundBgOff)
        .method("BalloonLost", &Sounds::BalloonLost)
        .method("BalloonClick", &Sounds::BalloonClick)
        .method("bonusClick", &Sounds::bonusClick);
}

void Sounds::start() {
    const std::string setting = prefs().getText(keys::kOn);
    log(setting);
    // Set before the tune is dealt with; until start() has run, effects stay silent.
    sesacik = setting == "On";
    if (sesacik) {
        SoundBgOn();
    } else {
        SoundBgOff();
    }
}

void Sounds::SoundBgOn() {
    if (AudioSource* tune = bg.get()) {
        // Looping is set before playing, so the tune repeats whatever the source was set to.
        tune->loop = true;
        tune->play();
    }
}

void Sounds::SoundBgOff() {
    if (AudioSource* tune = bg.get()) tune->stop();
}

void Sounds::BalloonLost() {
    playEffect(balloonlost);
}

void Sounds::BalloonClick() {
    playEffect(balloonclick);
}

void Sounds::bonusClick() {
    playEffect(BonusClick);
}

void Sounds::playEffect(const Ref<AudioSource>& effect) const {
    // Only effects are held back here; SoundBgOn does not look at the setting.
    if (AudioSource* source = effect.get(); source && sesacik) source->play();
}

}  // namespace skypop
