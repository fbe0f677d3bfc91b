/*
 * Assembles two small scenes, a menu and a playfield, from helpers that create an object, lay it
 * out and add its components. Buttons reach component methods through text bindings, while the
 * components hold references to the labels, panels and sounds they change. In the playfield the
 * spawner copies a balloon template, the copies rise, and the top wall removes and counts those
 * that touch it.
 */
#include "scenes/FixtureScenes.hpp"

#include "level/Tags.hpp"
#include "platform/Platform.hpp"
#include "scenes/Art.hpp"
#include "scenes/FixtureMenu.hpp"
#include "scenes/FixturePopper.hpp"
#include "scenes/FixtureSpawner.hpp"
#include "scenes/FixtureWall.hpp"

namespace skypop {

namespace {

// The centre is in whole-screen coordinates even for a child: the menu panel is centred on {960,
// 540}, and its title is placed at {960, 200}, not at an offset from the panel.
Layout& place(GameObject& o, Vec2 centre, Vec2 size) {
    auto& layout = o.add<Layout>();
    layout.centre = centre;
    layout.size = size;
    return layout;
}

GameObject& panel(Scene& s, std::string name, GameObject* parent, Vec2 centre, Vec2 size) {
    GameObject& o = s.create(std::move(name), parent);
    place(o, centre, size);
    o.add<Image>().sprite = {"panel"};
    return o;
}

Label& label(Scene& s, std::string name, GameObject* parent, std::string text, Vec2 centre) {
    GameObject& o = s.create(std::move(name), parent);
    place(o, centre, {400, 80});
    auto& l = o.add<Label>();
    l.text = std::move(text);
    return l;
}

// The name serves three times: "Play" is the object's name, the caption, and the start of the
// child label's name, "PlayText". It is therefore copied into create, not moved.
Button& button(Scene& s, std::string name, GameObject* parent, Vec2 centre, std::string binding) {
    GameObject& o = s.create(name, parent);
    place(o, centre, {360, 110});
    auto& b = o.add<Button>();
    b.image = {art::kButton};
    b.onClick = {std::move(binding)};
    label(s, name + "Text", &o, name, centre);
    return b;
}

AudioSource& sound(Scene& s, std::string name, std::string clip, bool loop) {
    auto& a = s.create(std::move(name)).add<AudioSource>();
    a.clip = std::move(clip);
    a.loop = loop;
    return a;
}

// The sky behind everything: drawn, but it lets taps through to the world.
void sky(Scene& s, GameObject& canvas) {
    GameObject& o = s.create("Sky", &canvas);
    place(o, {960, 540}, {1920, 1080});
    auto& image = o.add<Image>();
    image.sprite = {art::kSky};
    image.blocksTaps = false;
}

GameObject& balloonTemplate(Scene& s) {
    GameObject& t = s.createTemplate("Balloon");
    // FixtureWall::onContact ignores objects without this tag, so untagged balloons would be
    // neither counted nor removed at the wall.
    t.setTag(std::string(tags::kBalloon));
    auto& sprite = t.add<SpriteRenderer>();
    sprite.sprite = {"balloon_red"};
    sprite.size = {1.0f, 1.25f};
    t.add<Collider>().circle(0.5f);
    t.add<FixturePopper>();
    return t;
}

}  // namespace

void buildMenuFixture(Scene& s) {
    auto& menu = s.create("MenuManager").add<FixtureMenu>();
    GameObject& canvas = s.create("Canvas");
    sky(s, canvas);
    GameObject& main = panel(s, "PnlMain", &canvas, {960, 540}, {900, 860});
    label(s, "TxtTitle", &main, "Skypop", {960, 200});
    menu.txtClicks = &label(s, "TxtClicks", &main, "0", {960, 300});
    menu.pnlMain = &main;
    button(s, "Play", &main, {960, 420}, "FixtureMenu.Press");
    // The number after the method name is the argument: this button calls Open with build index 1.
    button(s, "Levels", &main, {960, 560}, "FixtureMenu.Open 1");
    button(s, "Endless", &main, {960, 700}, "FixtureMenu.Open 2");
    button(s, "Quit", &main, {960, 840}, "FixtureMenu.Quit");
    menu.music = &sound(s, "Music", "music", true);
}

void buildPlayFixture(Scene& s) {
    auto& spawner = s.create("Spawner").add<FixtureSpawner>();
    spawner.balloon = &balloonTemplate(s);

    GameObject& top = s.create("TopWall");
    top.setPosition(0, 7.5f);
    top.add<SpriteRenderer>().sprite = {"wall"};
    top.get<SpriteRenderer>()->size = {24, 0.5f};
    // Wider than the spawner's x range of -10 to 10, so a balloon rising straight up meets the
    // wall wherever it starts. From y -7.5 to 7.5 at the default 3 units a second takes about five
    // seconds.
    top.add<Collider>().box(26, 1);
    auto& wall = top.add<FixtureWall>();
    wall.sound = &sound(s, "PopSound", "pop", false);

    GameObject& canvas = s.create("Canvas");
    sky(s, canvas);
    wall.txtCount = &label(s, "TxtCount", &canvas, "0", {1780, 60});
    wall.btnPause = &button(s, "Pause", &canvas, {200, 70}, "FixtureWall.Pause");
    GameObject& paused = panel(s, "PnlPause", &canvas, {960, 540}, {700, 400});
    label(s, "TxtPaused", &paused, "Paused", {960, 540});
    // Hidden until FixtureWall::Pause turns running off and shows it.
    paused.setActive(false);
    wall.pnlPause = &paused;
}

// A new fixture class needs its own line here if scripts are to name it before a scene holds one.
void enrollFixtureClasses() {
    ClassDB::of<FixtureMenu>();
    ClassDB::of<FixtureSpawner>();
    ClassDB::of<FixturePopper>();
    ClassDB::of<FixtureWall>();
}

}  // namespace skypop
