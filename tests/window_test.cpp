// The desktop program in a real window under Xvfb: a script loads "Game", lets the balloons
// rise, pops one and takes a screenshot. The picture must show the sky behind everything,
// each balloon in its own colour where the dump says it is, and the labels' text where the
// scene puts them. A player's way from the main menu into a level, and back to the grid with
// its new stars, is clicked where the buttons are drawn. Skipped only where xvfb-run is
// missing.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolder.hpp"
#include "app/script/Driver.hpp"
#include "menus/MenuManager.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/Art.hpp"
#include "scenes/PlayInterface.hpp"
#include "scenes/Scenes.hpp"
#include "view/Presentation.hpp"

extern char** environ;

namespace skypop {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kPixelsPerCanvas = kWidth / camera::kCanvasWidth;

// What each play scene looks like a few seconds in, and labels that must read as they say.
struct Look {
    const char* scene;
    const char* script;
    std::vector<std::pair<const char*, const char*>> labels;  // object name, text
};
const Look kLooks[] = {
    {"Game",
     "load Game\nseconds 5\ntap-tag Enemy\ndump\n",
     {{"txtCurrentLevel", "1"}, {"txtPause", "||"}, {"Level title", "LEVEL"}}},
    // An endless run: the clock runs, the best time shows as stored.
    {"Endless-Scene",
     "prefs set minutes int 2\nprefs set seconds int 5\nload Endless-Scene\nseconds 5\n"
     "tap-tag Enemy\nseconds 1\ndump\n",
     {{"textTime", "00:06"}, {"textBestTime", "2:5"}, {"txtPause", "||"}, {"BombCount", "1"}}},
};

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line with its output kept in files of `dir`.
Outcome shell(const std::string& command, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string line = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(line.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

std::string desktop(const std::string& arguments) {
    return std::string("'") + SKYPOP_DESKTOP + "' " + arguments;
}

// The software renderer draws the same pixels on every machine and loads no GL driver. In a
// sanitizer build the program's own errors still stop it, but its leak check is off: the X11
// libraries that SDL loads and unloads by itself keep allocations that cannot be told apart.
// Each test starts its search for a free display number elsewhere, and keeps xvfb-run's files
// in its own folder, so tests running at once do not trip over each other. The X authority
// file is ours too: xvfb-run then has no folder of its own to remove, a step that fails now
// and then while its X server is still shutting down.
std::string underXvfb(const std::string& command, const fs::path& dir) {
    const std::string firstDisplay = std::to_string(100 + getpid() % 800);
    return "SDL_RENDER_DRIVER=software ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" TMPDIR='" +
           dir.string() + "' xvfb-run -a -n " + firstDisplay + " -f '" +
           (dir / "Xauthority").string() + "' -s '-screen 0 " + std::to_string(kWidth) + "x" +
           std::to_string(kHeight) + "x24' " + command;
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Rgba at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
};

// Decoded by ImageMagick, so the file is checked to be a PNG that others can read.
Screenshot readPng(const fs::path& png, const fs::path& dir) {
    const fs::path ppm = dir / "shot.ppm";
    const std::string command = "convert '" + png.string() + "' -depth 8 '" + ppm.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Screenshot image;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    image.rgb.resize(std::size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return image;
}

float hueOf(Rgba c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 1e-3f) return 0;
    float h = 0;
    if (hi == r) h = std::fmod((g - b) / (hi - lo), 6.0f);
    if (hi == g) h = (b - r) / (hi - lo) + 2;
    if (hi == b) h = (r - g) / (hi - lo) + 4;
    return std::fmod(h * 60 + 360, 360.0f);
}

float saturationOf(Rgba c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}

float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

bool skyLike(Rgba c) {
    return c.b >= 150 && c.b > c.r + 15 && c.b >= c.g;
}
bool lightText(Rgba c) {
    return std::min({c.r, c.g, c.b}) >= 225;
}

struct WindowPoint {
    int x, y;
};

WindowPoint fromWorld(float x, float y) {
    const Vec2 c = camera::worldToCanvas({x, y});
    return {int(c.x * kPixelsPerCanvas), int(c.y * kPixelsPerCanvas)};
}

struct Area {
    float x0, y0, x1, y1;  // window pixels
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The same script played by the driver in-process: the same seed gives the same game, and
// the scene's interface objects can be looked at directly.
struct Replay : Headless {
    Replay() : Headless(gameScenes(), gameClips(), options()) {
        // Pictures are the window's business: here a screenshot changes nothing.
        driver.addCommand("screenshot",
                          [](std::string_view) { return std::optional<std::string>(); });
    }
    static EngineOptions options() {
        EngineOptions o;
        o.seed = 7;
        return o;
    }

    Json play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream errors;
        EXPECT_EQ(driver.runScript(in, errors), 0) << errors.str();
        return printed.empty() ? Json() : printed.back();
    }

    // The window area of each live interface object with a Layout, but the sky backdrop.
    std::vector<Area> interfaceAreas() const {
        std::vector<Area> areas;
        for (const GameObject* o : engine.scene()->objects()) {
            const Layout* l = o->live() ? o->get<Layout>() : nullptr;
            const Image* image = o->get<Image>();
            if (!l || (image && image->sprite.id == "sky")) continue;
            areas.push_back(areaOf(*l));
        }
        return areas;
    }

    static Area areaOf(const Layout& l) {
        const float w = l.size.x * std::fabs(l.scale.x), h = l.size.y * std::fabs(l.scale.y);
        return {(l.centre.x - w / 2) * kPixelsPerCanvas, (l.centre.y - h / 2) * kPixelsPerCanvas,
                (l.centre.x + w / 2) * kPixelsPerCanvas, (l.centre.y + h / 2) * kPixelsPerCanvas};
    }

    std::vector<Json> printed;
    Driver driver{engine, [this](const Json& j) { printed.push_back(j); }};
};

class WindowTest : public TestFolder {
protected:
    WindowTest() : TestFolder("skypop-window") {}
    fs::path writeScript(const std::string& text) {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << text;
        return script;
    }
    // A screenshot of the look's script, checked against the same game in the driver.
    void expectLooksRight(const Look& look);
    Outcome runScripted(const std::string& text) {
        const fs::path script = writeScript(text);
        return shell(
            underXvfb(desktop("--memory --seed 7 --windowed 1280x720 --ads manual --script '" +
                              script.string() + "'"),
                      dir),
            dir);
    }

    // The desktop program reading its script from a pipe (see LiveWindow), ads "manual" or
    // "auto".
    std::string liveDesktop(const std::string& ads, const std::string& more = "") const {
        return underXvfb(desktop("--memory --seed 7 --windowed 1280x720 --ads " + ads + " " + more +
                                 " --script /dev/stdin"),
                         dir);
    }
};

Area areaOf(const GameObject& o) {
    const Layout* l = o.get<Layout>();
    if (!l && o.parent()) l = o.parent()->get<Layout>();
    return l ? Replay::areaOf(*l) : Area{0, 0, 0, 0};
}

int countPixels(const Screenshot& image, const Area& a, bool (*test)(Rgba)) {
    int n = 0;
    for (int y = int(a.y0); y < int(a.y1); ++y) {
        for (int x = int(a.x0); x < int(a.x1); ++x) n += test(image.at(x, y)) ? 1 : 0;
    }
    return n;
}

bool gold(Rgba c) {
    return c.r >= 200 && c.g >= 140 && c.b <= 120;
}

// Enough light glyph pixels inside the label's area.
void expectLightText(const Screenshot& image, const Label& label) {
    EXPECT_GE(countPixels(image, areaOf(label.object()), lightText), 8)
        << label.object().name() << " \"" << label.text << "\"";
}

Json lastJsonLine(const std::string& out) {
    std::istringstream lines(out);
    Json last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') last = Json::parse(line, nullptr, false);
    }
    return last;
}

TEST_F(WindowTest, ScreenshotShowsSkyBalloonsAndLabels) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.scene);
        expectLooksRight(look);
    }
}

void WindowTest::expectLooksRight(const Look& look) {
    const fs::path shot = dir / (std::string(look.scene) + ".png");
    const Outcome run =
        runScripted(std::string(look.script) + "screenshot " + shot.string() + "\n");
    ASSERT_EQ(run.code, 0) << run.err;
    const Json dump = lastJsonLine(run.out);
    ASSERT_TRUE(dump.is_object() && dump.contains("objects")) << run.out;

    // The window plays the same game as the driver.
    Replay replay;
    const Json expected = replay.play(look.script);
    EXPECT_EQ(dump["frame"], expected["frame"]);
    EXPECT_EQ(dump["objects"], expected["objects"]);

    const Screenshot image = readPng(shot, dir);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // Each balloon in view shows its own colour at its place, where no control covers it.
    const auto areas = replay.interfaceAreas();
    auto covered = [&](float x, float y) {
        return std::any_of(areas.begin(), areas.end(),
                           [&](const Area& a) { return a.contains(x, y); });
    };
    int balloons = 0;
    std::vector<WindowPoint> sprites;
    for (const Json& o : dump["objects"]) {
        if (!o["sprite"].is_string() || !o["inHierarchy"].get<bool>()) continue;
        const float x = o["x"], y = o["y"];
        sprites.push_back(fromWorld(x, y));
        const auto colour = balloonColour(o["sprite"].get<std::string>());
        if (!colour || o["tag"] != "Enemy") continue;
        if (std::fabs(x) > camera::kWorldHalfWidth - 1 ||
            std::fabs(y) > camera::kWorldHalfHeight - 1) {
            continue;
        }
        const WindowPoint p = fromWorld(x, y);
        if (covered(float(p.x), float(p.y))) continue;
        const Rgba seen = image.at(p.x, p.y);
        EXPECT_GT(saturationOf(seen), 0.4f) << o["sprite"] << " at " << p.x << "," << p.y;
        EXPECT_LT(hueDistance(hueOf(seen), hueOf(*colour)), 25.0f)
            << o["sprite"] << " at " << p.x << "," << p.y;
        ++balloons;
    }
    EXPECT_GE(balloons, 1) << "no balloon in view to look at";

    // The sky everywhere nothing else is drawn (the hills at the bottom aside).
    int sky = 0, looked = 0;
    for (int y = 10; y < kHeight * 85 / 100; y += 23) {
        for (int x = 10; x < kWidth; x += 29) {
            const bool nearSprite = std::any_of(sprites.begin(), sprites.end(), [&](WindowPoint s) {
                return std::hypot(float(s.x - x), float(s.y - y)) < 90;
            });
            if (covered(float(x), float(y)) || nearSprite) continue;
            ++looked;
            sky += skyLike(image.at(x, y)) ? 1 : 0;
        }
    }
    ASSERT_GT(looked, 200);
    EXPECT_GE(sky, looked * 97 / 100) << sky << " of " << looked << " background points are sky";

    // Every light label shows light glyphs inside its area, not a light box.
    int labels = 0;
    for (const GameObject* o : replay.engine.scene()->objects()) {
        const Label* label = o->live() ? o->get<Label>() : nullptr;
        if (!label || !label->drawn || label->text.empty() || !lightText(label->colour)) continue;
        const Layout* layout = o->get<Layout>();
        if (!layout && o->parent()) layout = o->parent()->get<Layout>();
        if (!layout) continue;
        const Area a = Replay::areaOf(*layout);
        int light = 0, all = 0;
        for (int y = int(a.y0); y < int(a.y1); ++y) {
            for (int x = int(a.x0); x < int(a.x1); ++x) {
                ++all;
                light += lightText(image.at(x, y)) ? 1 : 0;
            }
        }
        EXPECT_GE(light, 8) << "label '" << label->text << "' (" << o->name() << ") shows no text";
        EXPECT_LT(light, all / 2) << "label '" << label->text << "' is a light box";
        ++labels;
    }
    EXPECT_GE(labels, 1);

    // The labels a player reads first say what they should, drawn where they are.
    for (const auto& [name, text] : look.labels) {
        const GameObject* o = replay.engine.scene()->findByName(name);
        ASSERT_NE(o, nullptr) << name;
        const Label& label = *o->get<Label>();
        EXPECT_EQ(label.text, text) << name;
        expectLightText(image, label);
    }
}

// The desktop program reading its script from a pipe, one command at a time, so a test can
// look at each dump before it decides where to click.
class LiveWindow {
public:
    LiveWindow(const std::string& command, const fs::path& dir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string err = (dir / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        posix_spawn(&pid_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        commands_ = fdopen(in[1], "w");
        replies_ = fdopen(out[0], "r");
    }
    ~LiveWindow() { finish(); }

    // Sends one command line; keeps it for the replay.
    void send(const std::string& line) {
        script_ += line + "\n";
        std::fprintf(commands_, "%s\n", line.c_str());
        std::fflush(commands_);
    }
    Json dump() {
        send("dump");
        char buffer[1 << 16];
        std::string line;
        while (std::fgets(buffer, sizeof buffer, replies_)) {
            line += buffer;
            if (!line.empty() && line.back() == '\n') break;
        }
        return Json::parse(line, nullptr, false);
    }
    // Ends the script; the exit code.
    int finish() {
        if (pid_ <= 0) return -1;
        std::fclose(commands_);
        std::fclose(replies_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& script() const { return script_; }

private:
    pid_t pid_ = 0;
    std::FILE* commands_ = nullptr;
    std::FILE* replies_ = nullptr;
    std::string script_;
};

bool activeObject(const Json& dump, const std::string& name) {
    for (const Json& o : dump["objects"]) {
        if (o["name"] == name) return o["inHierarchy"].get<bool>();
    }
    return false;
}

bool isBalloon(const Json& o) {
    const Json& components = o["components"];
    return std::find(components.begin(), components.end(), "BallonControl") != components.end();
}

// A balloon well inside the view, where a click lands on it and on nothing above it.
std::optional<Vec2> clickableBalloon(const Json& dump) {
    for (const Json& o : dump["objects"]) {
        if (!isBalloon(o) || !o["inHierarchy"].get<bool>()) continue;
        const float x = o["x"], y = o["y"];
        if (std::fabs(x) < camera::kWorldHalfWidth - 1 && y > -4.5f && y < 4.5f) return Vec2{x, y};
    }
    return std::nullopt;
}

// Sends a click where the object with a Layout is drawn, as a player's finger would land.
void clickDrawn(LiveWindow& window, const Scene& scene, const std::string& name) {
    const GameObject* o = scene.findByName(name);
    ASSERT_NE(o, nullptr) << name;
    const Vec2 world = camera::canvasToWorld(o->get<Layout>()->centre);
    window.send("tap-at " + std::to_string(world.x) + " " + std::to_string(world.y));
}

// Pops balloons where they are drawn until the victory panel shows.
void winByClicking(LiveWindow& window, const fs::path& dir) {
    Json state = window.dump();
    for (int round = 0; round < 600 && !activeObject(state, "Pnlvictorius"); ++round) {
        ASSERT_TRUE(state.is_object()) << readAll(dir / "stderr.txt");
        if (const auto balloon = clickableBalloon(state)) {
            window.send("tap-at " + std::to_string(balloon->x) + " " + std::to_string(balloon->y));
        } else {
            window.send("frames 10");
        }
        state = window.dump();
    }
    ASSERT_TRUE(activeObject(state, "Pnlvictorius")) << "the level was not won";
}

TEST_F(WindowTest, LevelOneIsWonByClickingTheDrawnBalloonsAndNextGoesOn) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path won = dir / "victory.png", next = dir / "next.png";
    LiveWindow window(liveDesktop("manual"), dir);
    window.send("prefs set CurrentLevel int 1");
    window.send("load Game");
    winByClicking(window, dir);
    if (HasFatalFailure()) return;
    window.send("seconds 2");  // the stars come one by one
    window.send("screenshot " + won.string());
    const std::string untilWon = window.script();
    window.send("click Pnlvictorius next");
    window.send("frames 5");
    window.send("screenshot " + next.string());
    const Json state = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");
    EXPECT_EQ(state["scene"], "Game");
    EXPECT_EQ(state["prefs"]["CurrentLevel"], 2);
    EXPECT_FALSE(activeObject(state, "Pnlvictorius"));

    Replay atVictory;
    atVictory.play(untilWon);
    const Scene& scene = *atVictory.engine.scene();
    const Screenshot image = readPng(won, dir);
    ASSERT_EQ(image.width, kWidth);

    // Each star the level lit is drawn gold; stars still unlit are not.
    int lit = 0;
    for (const char* name : {"star1", "star2", "star3"}) {
        const GameObject* star = scene.findByName(name);
        ASSERT_NE(star, nullptr) << name;
        const bool isLit = star->get<Button>()->image.id == "star_lit";
        const Area a = areaOf(*star);
        const int goldPixels = countPixels(image, a, gold);
        const int area = int((a.x1 - a.x0) * (a.y1 - a.y0));
        if (isLit) {
            EXPECT_GT(goldPixels, area / 6) << name << " is lit but not drawn gold";
        } else {
            EXPECT_LT(goldPixels, area / 20) << name << " is unlit but drawn gold";
        }
        lit += isLit ? 1 : 0;
    }
    EXPECT_GE(lit, 1);
    // The panel's title and its way on are drawn over the dimmed field.
    for (const char* name : {"Pnlvictorius title", "Pnlvictorius next text"}) {
        const GameObject* o = scene.findByName(name);
        ASSERT_NE(o, nullptr) << name;
        expectLightText(image, *o->get<Label>());
    }

    // Level 2 starts afresh, its number in the badge.
    Replay atNext;
    atNext.play(window.script());
    const MenuManager* menu = atNext.engine.scene()->find<MenuManager>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->txtCurrentLevel);
    EXPECT_EQ(menu->txtCurrentLevel->text, "2");
    expectLightText(readPng(next, dir), *menu->txtCurrentLevel.get());
}

bool orange(Rgba c) {
    return c.r >= 220 && c.g >= 100 && c.g <= 215 && c.b <= 90;
}
bool slate(Rgba c) {
    return saturationOf(c) < 0.35f && c.b >= 90 && c.r >= 70;
}

// Where a world sprite is drawn, in window pixels.
Area spriteArea(const GameObject& o) {
    const WindowPoint c = fromWorld(o.position().x, o.position().y);
    const Vec2 size = o.get<SpriteRenderer>()->size;
    const float hw = size.x * camera::kPixelsPerUnit * kPixelsPerCanvas / 2;
    const float hh = size.y * camera::kPixelsPerUnit * kPixelsPerCanvas / 2;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// From the title screen to level 2 by clicking the drawn buttons, a win there, and back to
// the grid, which shows the stars just won and level 3 unlocked.
TEST_F(WindowTest, TheMenuPicksAnUnlockedLevelWhichIsPlayedAndItsStarsShowInTheGrid) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path title = dir / "title.png", before = dir / "grid.png", after = dir / "won.png";
    LiveWindow window(liveDesktop("manual"), dir);
    for (const char* line :
         {"prefs set Coin int 0", "prefs set On text On", "prefs set CurrentLevel int 1",
          "prefs set MaxLevel int 2", "prefs set img1 int 3", "load Menu"}) {
        window.send(line);
    }
    window.send("screenshot " + title.string());
    Replay menu;
    menu.play(window.script());
    clickDrawn(window, *menu.engine.scene(), "Play");
    window.send("frames 2");
    window.send("screenshot " + before.string());
    const std::string atGrid = window.script();
    clickDrawn(window, *menu.engine.scene(), "2");
    Json state = window.dump();
    ASSERT_EQ(state["scene"], "Game") << readAll(dir / "stderr.txt");
    EXPECT_EQ(state["prefs"]["CurrentLevel"], 2);
    EXPECT_EQ(state["components"]["MenuManager"]["txtCurrentLevel"]["text"], "2");

    winByClicking(window, dir);
    if (HasFatalFailure()) return;
    window.send("click Pnlvictorius menu");
    window.send("frames 2");
    Replay back;
    back.play(window.script());
    clickDrawn(window, *back.engine.scene(), "Play");
    window.send("frames 2");
    window.send("screenshot " + after.string());
    state = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");
    EXPECT_EQ(state["scene"], "Menu");
    EXPECT_EQ(state["prefs"]["MaxLevel"], 3);
    const int won = state["prefs"]["img2"];
    EXPECT_GE(won, 1);

    // The title screen: its title and its buttons' words are drawn.
    const Screenshot titleShot = readPng(title, dir);
    ASSERT_EQ(titleShot.width, kWidth);
    for (const char* name : {"Title", "Play text", "Endless text", "Shop text"}) {
        const GameObject* o = menu.engine.scene()->findByName(name);
        ASSERT_NE(o, nullptr) << name;
        expectLightText(titleShot, *o->get<Label>());
    }

    // The grid before and after the win: unlocked levels orange, locked ones slate, and each
    // level's stars gold as far as it has earned them.
    Replay grid;
    grid.play(atGrid);
    const Scene& scene = *grid.engine.scene();
    auto faceOf = [&](const std::string& level) {
        const Area a = areaOf(*scene.findByName(level));
        const float w = a.x1 - a.x0, h = a.y1 - a.y0;
        return Area{a.x0 + w * 0.12f, a.y0 + h * 0.62f, a.x0 + w * 0.35f, a.y0 + h * 0.82f};
    };
    auto goldStars = [&](const Screenshot& shot, int level) {
        int lit = 0;
        for (int i = 1; i <= 3; ++i) {
            const GameObject* star = scene.findByName("img" + std::to_string((level - 1) * 3 + i));
            const Area a = spriteArea(*star);
            const int area = int((a.x1 - a.x0) * (a.y1 - a.y0));
            lit += countPixels(shot, a, gold) > area / 6 ? 1 : 0;
        }
        return lit;
    };
    struct Look {
        const fs::path* file;
        int unlocked;
        int starsOfTwo;
    };
    for (const Look& look : {Look{&before, 2, 0}, Look{&after, 3, won}}) {
        SCOPED_TRACE(look.file->filename().string());
        const Screenshot shot = readPng(*look.file, dir);
        ASSERT_EQ(shot.width, kWidth);
        for (int level = 1; level <= 5; ++level) {
            const Area face = faceOf(std::to_string(level));
            const int all = int((face.x1 - face.x0) * (face.y1 - face.y0));
            const bool open = level <= look.unlocked;
            EXPECT_GT(countPixels(shot, face, open ? orange : slate), all * 2 / 3)
                << "level " << level << (open ? " should be unlocked" : " should be locked");
        }
        EXPECT_EQ(goldStars(shot, 1), 3);
        EXPECT_EQ(goldStars(shot, 2), look.starsOfTwo);
        EXPECT_EQ(goldStars(shot, 3), 0);
        const GameObject* number = scene.findByName("Level 2 number");
        ASSERT_NE(number, nullptr);
        expectLightText(shot, *number->get<Label>());
    }
}

// The adverts' places as the presentation lays them out for a network in this state.
std::vector<HitBox> advertBoxes(const Engine& engine) {
    Presentation view;
    return view.frame(engine).hitBoxes();
}

Area windowArea(const CanvasRect& r) {
    return {r.x * kPixelsPerCanvas, r.y * kPixelsPerCanvas, (r.x + r.w) * kPixelsPerCanvas,
            (r.y + r.h) * kPixelsPerCanvas};
}

bool bannerWhite(Rgba c) {
    return std::min({c.r, c.g, c.b}) >= 235;
}

// Real time passes in the window, a quarter of a second at a time, until the dump says
// `done` (or a minute has gone: a broken build must not hang).
template <class Done>
Json waitInWindow(LiveWindow& window, Done done) {
    Json state = window.dump();
    for (int round = 0; round < 240 && state.is_object() && !done(state); ++round) {
        window.send("wait 0.25");
        state = window.dump();
    }
    return state;
}

// Auto mode, as a player meets it: the level's banner strip runs along the top above the
// top bar, and the level interstitial covers the won level with its close button on top.
TEST_F(WindowTest, AutoModeShowsTheBannerAndTheLevelInterstitialWithItsCloseButton) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path banner = dir / "banner.png", advert = dir / "advert.png";
    LiveWindow window(liveDesktop("auto"), dir);
    window.send("load Game");
    Json state = waitInWindow(
        window, [](const Json& d) { return d["ads"]["interstitials"][0]["state"] == "loaded"; });
    ASSERT_EQ(state["ads"]["interstitials"][0]["state"], "loaded") << readAll(dir / "stderr.txt");
    window.send("screenshot " + banner.string());
    window.send("set FinishWall.clickCount 10");
    window.send("call LevelsUp.Levels");
    window.send("screenshot " + advert.string());
    state = window.dump();
    EXPECT_EQ(state["ads"]["onScreen"], "interstitial");
    window.send("ads close");
    window.send("frames 1");
    const Json closed = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");
    EXPECT_EQ(closed["ads"]["onScreen"], nullptr);
    EXPECT_EQ(closed["ads"]["interstitials"][0]["state"], "loading");  // the next one

    // The same state with the adverts filled by hand gives the boxes to look at.
    Replay replay;
    replay.play("load Game\nads fill all\nframes 1\n");
    const std::vector<HitBox> strip = advertBoxes(replay.engine);
    ASSERT_EQ(strip.size(), 1u);
    const Area top = windowArea(strip[0].rect);
    EXPECT_NEAR(top.x1 - top.x0, kWidth, 1) << "the banner spans the screen";
    EXPECT_NEAR(top.y0, 0, 1);
    const Screenshot bannerShot = readPng(banner, dir);
    ASSERT_EQ(bannerShot.width, kWidth);
    const Area stripBody{top.x0, top.y0 + 2, top.x1, top.y1 - 8};
    const int area = int((stripBody.x1 - stripBody.x0) * (stripBody.y1 - stripBody.y0));
    EXPECT_GT(countPixels(bannerShot, stripBody, bannerWhite), area * 3 / 4);
    for (const GameObject* o : replay.engine.scene()->objects()) {
        const Layout* l = o->get<Layout>();
        if (!l || !o->activeInHierarchy() || !(o->get<Button>() || o->get<Label>())) continue;
        EXPECT_GE(Replay::areaOf(*l).y0, top.y1 - 1) << o->name() << " lies under the banner";
    }

    replay.play("set FinishWall.clickCount 10\ncall LevelsUp.Levels\n");
    ASSERT_EQ(replay.engine.ads().onScreen(), AdKind::Interstitial);
    const std::vector<HitBox> boxes = advertBoxes(replay.engine);
    ASSERT_FALSE(boxes.empty());
    ASSERT_EQ(boxes[0].action, HitBox::Action::CloseAdvert);
    const Area close = windowArea(boxes[0].rect);
    const Screenshot advertShot = readPng(advert, dir);
    const int closeArea = int((close.x1 - close.x0) * (close.y1 - close.y0));
    EXPECT_GT(countPixels(advertShot, close, orange), closeArea / 6)
        << "the close button is drawn where it takes the press";
    EXPECT_LT(countPixels(advertShot, {0, top.y1, float(kWidth), float(kHeight)}, skyLike),
              kWidth * kHeight / 20)
        << "the advert covers the field";
}

// Where an object with a Layout is drawn on the canvas, shown or not.
Vec2 canvasCentre(const Scene& scene, const std::string& name) {
    for (const GameObject* o : scene.objects()) {
        if (o->name() == name && o->get<Layout>()) return o->get<Layout>()->centre;
    }
    ADD_FAILURE() << "no " << name;
    return {};
}

std::string pressAt(Vec2 canvas) {
    return "press " + std::to_string(canvas.x) + " " + std::to_string(canvas.y);
}

// Auto mode, as a player meets it: a credit, the inventory's video page, the video played
// to its reward while it counts down, then closed by its X; the coins are paid.
TEST_F(WindowTest, AutoModeWatchesARewardedVideoToItsReward) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path playing = dir / "video.png", after = dir / "paid.png";
    Replay menu;
    menu.play("load Menu\n");
    const Scene& scene = *menu.engine.scene();
    LiveWindow window(liveDesktop("auto"), dir);
    for (const char* line : {"prefs set Coin int 100", "prefs set Rewarded int 1", "load Menu"}) {
        window.send(line);
    }
    window.send(pressAt(canvasCentre(scene, "Inventory")));
    window.send(pressAt(canvasCentre(scene, "Inventory next")));
    Json state = waitInWindow(
        window, [](const Json& d) { return d["ads"]["rewarded"]["state"] == "loaded"; });
    ASSERT_EQ(state["ads"]["rewarded"]["state"], "loaded") << readAll(dir / "stderr.txt");
    window.send(pressAt(canvasCentre(scene, "btnreklam")));
    window.send("screenshot " + playing.string());
    state = window.dump();
    EXPECT_EQ(state["ads"]["onScreen"], "rewarded");
    EXPECT_EQ(state["prefs"]["Rewarded"], 1) << "the show spends nothing";
    state = waitInWindow(window, [](const Json& d) { return d["prefs"]["Rewarded"] == 0; });
    ASSERT_EQ(state["prefs"]["Rewarded"], 0) << "the video never paid its reward";
    EXPECT_EQ(state["ads"]["onScreen"], "rewarded") << "the video waits for its X";

    // The close box where the presentation puts it for a video on screen.
    RewardedVideo& video = menu.engine.ads().rewardedVideo();
    video.load({}, "video");
    menu.engine.ads().fill("rewarded");
    video.show();
    const std::vector<HitBox> boxes = advertBoxes(menu.engine);
    ASSERT_FALSE(boxes.empty());
    ASSERT_EQ(boxes[0].action, HitBox::Action::CloseAdvert);
    const CanvasRect x = boxes[0].rect;
    window.send(pressAt({x.x + x.w / 2, x.y + x.h / 2}));
    window.send("frames 2");
    window.send("screenshot " + after.string());
    state = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");

    Random random(Replay::options().seed);  // the menu draws nothing but the pay
    const int pay = random.range(5, 50);
    EXPECT_EQ(state["ads"]["onScreen"], nullptr);
    EXPECT_EQ(state["prefs"]["Coin"], 100 + pay);
    const Json& component = state["components"]["AdsRewarded"];
    EXPECT_EQ(component["txtearnmoney"]["text"], "Earn money : " + std::to_string(pay));
    EXPECT_EQ(component["rewardedcount2"]["text"], "0");
    EXPECT_EQ(component["log"]["text"], "HandleRewardBasedVideoClosed event received");

    const Screenshot shot = readPng(playing, dir);
    ASSERT_EQ(shot.width, kWidth);
    const Area close = windowArea(x);
    EXPECT_GT(countPixels(shot, close, orange),
              int((close.x1 - close.x0) * (close.y1 - close.y0)) / 6)
        << "the video's close button is drawn where it takes the press";
    const Screenshot paid = readPng(after, dir);
    for (const char* name : {"EnvanterCountRewarded2", "Coin"}) {
        const Area a = windowArea(CanvasRect::centred(canvasCentre(scene, name), {200, 80}));
        EXPECT_GE(countPixels(paid, a, lightText), 8) << name << " is not drawn";
    }
}

// Where the player's mouse presses the middle of a control of the level scene.
WindowPoint controlPoint(const std::string& name) {
    Replay scene;
    scene.play("load Game\n");
    const GameObject* control = scene.engine.scene()->findByName(name);
    if (!control || !control->get<Layout>()) return {-1, -1};
    const Vec2 centre = control->get<Layout>()->centre;
    return {int(centre.x * kPixelsPerCanvas), int(centre.y * kPixelsPerCanvas)};
}

Json readJson(const fs::path& file) {
    return Json::parse(readAll(file), nullptr, false);
}

// The game in the window is played by the window's own mouse, keyboard and focus events, with
// the ad network's worker running, and recorded; the driver replays the recording to the very
// dump the window was left in.
TEST_F(WindowTest, AGamePlayedWithRecordReplaysInTheDriverToTheSameDump) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path recording = dir / "game.txt";
    LiveWindow window(liveDesktop("auto", "--record '" + recording.string() + "'"), dir);
    const auto click = [&window](WindowPoint p, int held) {
        const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
        window.send("window mouse-down " + at);
        if (held > 0) window.send("frames " + std::to_string(held));
        window.send("window mouse-up " + at);
        window.send("frames 1");
    };
    const WindowPoint pause = controlPoint("Pause"), bomb = controlPoint("BombCount button");
    ASSERT_GE(pause.x, 0);
    ASSERT_GE(bomb.x, 0);
    const auto running = [&window] {
        return window.dump()["components"]["Spawner"]["gameState"].get<bool>();
    };
    const auto popOne = [&window, &click] {
        for (int tries = 0; tries < 60; ++tries) {
            const Json state = window.dump();
            if (!state.is_object()) return false;
            if (const auto balloon = clickableBalloon(state)) {
                click(fromWorld(balloon->x, balloon->y), 0);
                return true;
            }
            window.send("frames 10");
        }
        return false;
    };

    window.send("load Game");
    window.send("wait 2");  // in real time: the worker answers the banner's load meanwhile
    ASSERT_TRUE(popOne()) << readAll(dir / "stderr.txt");
    click(pause, 4);
    window.send("frames 20");
    EXPECT_FALSE(running());
    click(pause, 2);
    EXPECT_TRUE(running());
    window.send("window focus-lost");
    window.send("frames 10");
    EXPECT_FALSE(running());
    window.send("window focus-gained");
    click(pause, 1);
    window.send("window key escape");  // the quit panel asks, and pauses meanwhile
    window.send("frames 10");
    EXPECT_FALSE(running());
    window.send("window key escape");
    window.send("frames 2");
    EXPECT_TRUE(running());
    ASSERT_TRUE(popOne());
    click(bomb, 3);
    window.send("frames 70");  // the field is cleared a second later
    Json state;
    for (int pops = 0; pops < 40; ++pops) {
        state = window.dump();
        if (activeObject(state, "Pnlvictorius")) break;
        ASSERT_TRUE(popOne()) << "no balloon to pop";
    }
    ASSERT_TRUE(activeObject(state, "Pnlvictorius")) << "level 1 was not won";
    window.send("frames 30");
    state = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");
    EXPECT_EQ(state["components"]["GameManager"]["BombCount"]["text"], "0");
    EXPECT_EQ(state["prefs"]["MaxLevel"], 2);

    // The window left its final dump beside the recording: the state it was left in.
    const Json left = readJson(fs::path(recording.string() + ".dump.json"));
    EXPECT_EQ(left, state);
    const std::string text = readAll(recording);
    for (const char* line : {"\nrecording seed 7 frame-rate 60 ads auto\n", "\nload Game\n",
                             "\npointer-down ", "\npointer-up ", "\napp focus-lost\n",
                             "\napp focus-regained\n", "\napp back\n", "\nads fill banner 1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    const Outcome replayed =
        shell("'" + std::string(SKYPOP_CLI) + "' '" + recording.string() + "'", dir);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(lastJsonLine(replayed.out), left);
}

// A game played freely in real time is recorded up to its end (the window closed, here by
// SIGTERM) with its final dump, and up to its last frame when the program is killed outright.
// The signal comes once the recording has run 30 frames (or after a minute), however slowly
// the build starts.
TEST_F(WindowTest, FreePlayIsRecordedUpToItsEndOrItsKill) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    for (const std::string signal : {"TERM", "KILL"}) {
        SCOPED_TRACE(signal);
        const fs::path recording = dir / (signal + ".txt");
        const fs::path dump = recording.string() + ".dump.json";
        const fs::path play = dir / "play.sh";
        std::ofstream(play) << desktop("--memory --seed 7 --windowed 1280x720 --record '" +
                                       recording.string() + "'")
                            << " &\npid=$!\nn=0\n"
                            << "until grep -Eq '^frames ([3-9][0-9]|[0-9]{3,})$' '"
                            << recording.string() << "' 2>/dev/null || [ $n -ge 600 ]; do\n"
                            << "    sleep 0.1; n=$((n + 1))\ndone\n"
                            << "kill -s " << signal << " $pid\nwait $pid\n";
        shell(underXvfb("sh '" + play.string() + "'", dir), dir);
        const Outcome replayed =
            shell("'" + std::string(SKYPOP_CLI) + "' '" + recording.string() + "'", dir);
        ASSERT_EQ(replayed.code, 0) << replayed.err;
        const Json last = lastJsonLine(replayed.out);
        ASSERT_TRUE(last.is_object()) << readAll(recording);
        EXPECT_EQ(last["scene"], "Menu");
        EXPECT_GE(last["frame"].get<int>(), 30) << readAll(recording);
        if (signal == "TERM") {
            EXPECT_EQ(readJson(dump), last);
        } else {
            EXPECT_FALSE(fs::exists(dump));
        }
    }
}

TEST_F(WindowTest, BadScriptLineExitsWithTwo) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome run = runScripted("load Game\nfly away\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("line 2:"), std::string::npos) << run.err;
}

// A window taller than it is wide shows only the request to make it wider, as a phone held
// upright is asked to turn: none of the field is drawn, the level pauses, and a click where
// the pause button lies in a wide window presses nothing (it would resume the level).
TEST_F(WindowTest, AnUprightWindowAsksToBeMadeWiderAndPlayPauses) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "upright.png";
    // The pause button's middle in a 600 x 1000 window, were the field drawn across it.
    const float scale = 600.0f / 1920, top = (1000 - 1080 * scale) / 2;
    const std::string pause = std::to_string(int(1666 * scale)) + " " +
                              std::to_string(int(top + (play::kBarTop + 62) * scale));
    const fs::path script = writeScript("load Game\nseconds 1\ndump\nwindow mouse-down " + pause +
                                        "\nwindow mouse-up " + pause + "\nframes 2\nscreenshot " +
                                        shot.string() + "\ndump\n");
    const Outcome run = shell(underXvfb(desktop("--memory --seed 7 --windowed 600x1000 --ads "
                                                "manual --script '" +
                                                script.string() + "'"),
                                        dir),
                              dir);
    ASSERT_EQ(run.code, 0) << run.err;
    const Json last = lastJsonLine(run.out);
    ASSERT_TRUE(last.is_object()) << run.out;
    EXPECT_EQ(last["components"]["Spawner"]["gameState"], false) << "paused, and the click missed";
    const Screenshot image = readPng(shot, dir);
    ASSERT_EQ(image.width, 600);
    ASSERT_EQ(image.height, 1000);
    int sky = 0, light = 0;
    for (int y = 0; y < image.height; y += 4) {
        for (int x = 0; x < image.width; x += 4) {
            const Rgba c = image.at(x, y);
            sky += c.r == 90 && c.g == 168 && c.b == 230;
            light += lightText(c) ? 1 : 0;
        }
    }
    const int all = (image.width / 4) * (image.height / 4);
    EXPECT_GT(sky, all * 8 / 10) << "the request alone, on the sky: no field, no bars";
    EXPECT_GT(light, 100) << "the request's text";
}

TEST_F(WindowTest, ScreenshotNeedsAFile) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome run = runScripted("load Game\nscreenshot\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("line 2: usage: screenshot FILE"), std::string::npos) << run.err;
}

// These two need no display: options are read before the window opens.
TEST_F(WindowTest, BadOptionExitsWithTwo) {
    for (const char* arguments : {"--windowed 12x", "--ads sometimes", "--frame-rate 0",
                                  "--frame-rate nan", "--frame-rate 1e300", "--seed -1",
                                  "--prefs ''", "--script /", "--record /", "--nonsense"}) {
        const Outcome run = shell(desktop(arguments), dir);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_FALSE(run.err.empty()) << arguments;
    }
}

TEST_F(WindowTest, WithoutADisplayItSaysHowToGetOne) {
    const Outcome run =
        shell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + desktop("--memory"), dir);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
}

// Each press that can change nothing of the game still changes the picture: it says why. And
// a list's arrow on its first page is drawn otherwise than on the next page, where it turns.
TEST_F(WindowTest, EachPressThatChangesNothingStillChangesThePicture) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    LiveWindow window(liveDesktop("manual"), dir);
    for (const char* line : {"prefs set Coin int 150", "prefs set On text Off",
                             "prefs set MaxLevel int 1", "prefs set Rewarded int 0", "load Menu"}) {
        window.send(line);
    }
    // Presses where the button is drawn, found in the driver playing the same script.
    auto press = [&](const std::string& name) {
        Replay now;
        now.play(window.script());
        clickDrawn(window, *now.engine.scene(), name);
        window.send("frames 2");
    };
    auto shot = [&](const std::string& name) {
        const fs::path png = dir / (name + ".png");
        window.send("screenshot " + png.string());
        return png;
    };
    struct Case {
        std::vector<std::string> way;
        std::string press;
    };
    const std::vector<Case> cases{{{"Shop"}, "Bomb x5"},
                                  {{"Shop back", "Inventory", "Inventory next"}, "btnreklam"},
                                  {{"Inventory back", "Play"}, "5"}};
    std::vector<std::pair<fs::path, fs::path>> shots;
    for (const Case& c : cases) {
        for (const std::string& step : c.way) press(step);
        const fs::path before = shot(c.press + " before");
        press(c.press);
        shots.emplace_back(before, shot(c.press + " after"));
    }
    Replay grid;
    grid.play(window.script());
    const Area arrow = areaOf(*grid.engine.scene()->findByName("Levels previous"));
    const fs::path firstPage = shot("first page");
    press("Levels next");
    const fs::path secondPage = shot("second page");
    const Json state = window.dump();
    ASSERT_EQ(window.finish(), 0) << readAll(dir / "stderr.txt");
    EXPECT_EQ(state["scene"], "Menu");
    EXPECT_EQ(state["prefs"]["Coin"], 150);

    auto differing = [&](const fs::path& a, const fs::path& b, const Area& in) {
        const Screenshot x = readPng(a, dir), y = readPng(b, dir);
        int n = 0;
        for (int py = int(in.y0); py < int(in.y1); ++py) {
            for (int px = int(in.x0); px < int(in.x1); ++px) n += !(x.at(px, py) == y.at(px, py));
        }
        return n;
    };
    const Area whole{0, 0, float(kWidth), float(kHeight)};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_GT(differing(shots[i].first, shots[i].second, whole), kWidth * kHeight / 100)
            << cases[i].press << " changed no picture";
    }
    const int arrowArea = int((arrow.x1 - arrow.x0) * (arrow.y1 - arrow.y0));
    EXPECT_GT(differing(firstPage, secondPage, arrow), arrowArea / 4)
        << "the arrow looks the same disabled and enabled";
}

}  // namespace
}  // namespace skypop
