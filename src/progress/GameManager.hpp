#pragma once
// The fixed coin awards and penalties of the play scenes, paid through the scene's SaveLoad,
// and the power-ups fired in play with the counts their buttons show.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class GameManager : public Behaviour<GameManager> {
public:
    static constexpr const char* kClassName = "GameManager";
    static void bind(Binder<GameManager>& b);

    Ref<Label> txtScore;
    Ref<Label> BombCount;     // bombs left in this scene
    Ref<Label> ThunderCount;  // thunders left in this scene
    Ref<GameObject> bomb;     // bomb effect
    Ref<GameObject> thunder;  // thunder effect

    void getcoin();    // a level balloon gone: +5
    void bonus1();     // a coin pickup tapped: +25
    void MilesCoin();  // -5, for a button
    void milescoin();  // an escape: the wallet's penalty

    // Fires a power-up when its label shows one left: the label goes down, the store does not.
    void Bomb();
    void Thunder();

private:
    void fire(const Ref<Label>& count, const Ref<GameObject>& effect);
};

}  // namespace skypop
