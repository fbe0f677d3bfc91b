// A guard over the whole game: a scripted play of every scene from a fresh store with a fixed
// seed must print exactly what it printed when its expected output was written. A change to
// how the engine keeps its data (or anything else that should change nothing) shows here as
// the first line, and the first fields, that differ. `make golden` rewrites the expected
// output; do that only for a change that is meant to alter what the game does.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script/Driver.hpp"
#include "app/script/Dump.hpp"
#include "platform/Headless.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(SKYPOP_SOURCE_DIR) / "tests/golden";
constexpr std::uint32_t kSeed = 7;  // as `make golden` runs the driver

std::vector<std::string> linesOf(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the driver prints for the script, as `skypop-cli --memory --seed 7` does.
std::vector<std::string> play(const fs::path& script, std::string& errors) {
    EngineOptions options;
    options.seed = kSeed;
    Headless game(gameScenes(), gameClips(), options);
    std::vector<std::string> printed;
    Driver driver(game.engine, [&](const Json& j) { printed.push_back(jsonLine(j)); });
    std::ifstream in(script);
    std::ostringstream err;
    driver.runScript(in, err);
    errors = err.str();
    return printed;
}

// The fields of two dumps that differ, as a JSON patch, shortened to what a reader needs.
std::string difference(const std::string& expected, const std::string& actual) {
    const Json patch = Json::diff(Json::parse(expected), Json::parse(actual));
    std::string text = patch.dump(1);
    constexpr std::size_t kShown = 2000;
    if (text.size() > kShown) text = text.substr(0, kShown) + "\n...";
    return text;
}

TEST(Golden, AScriptedPlayOfEverySceneKeepsItsDumps) {
    std::string errors;
    const std::vector<std::string> actual = play(kDir / "play.txt", errors);
    EXPECT_EQ(errors, "") << "the script must play to its end";
    std::ifstream file(kDir / "play.jsonl");
    ASSERT_TRUE(file) << "no expected output; write it with `make golden`";
    const std::vector<std::string> expected = linesOf(file);
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (actual[i] == expected[i]) continue;
        FAIL() << "output line " << i + 1 << " differs (a patch from expected to actual):\n"
               << difference(expected[i], actual[i]);
    }
    EXPECT_EQ(actual.size(), expected.size()) << "output lines";
}

}  // namespace
}  // namespace skypop
