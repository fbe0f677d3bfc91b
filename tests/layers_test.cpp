// The build keeps each layer to what it may use: a layer's sources see the headers of the
// layers its library links and no others, so reaching across (a front end into the game, the
// engine into the scenes) does not compile. Each case compiles one include the way the layer's
// own sources are compiled, with the include folders the build gives that layer.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* layer;  // the build's target
    const char* header;
    bool allowed;
};

const Case kCases[] = {
    {"skypop_platform", "platform/Engine.hpp", true},
    {"skypop_platform", "level/FinishWall.hpp", false},
    {"skypop_platform", "scenes/Scenes.hpp", false},
    {"skypop_platform", "view/DrawList.hpp", false},
    {"skypop_game", "menus/MenuManager.hpp", true},
    {"skypop_game", "scenes/Scenes.hpp", false},
    {"skypop_game", "view/Presentation.hpp", false},
    {"skypop_game", "app/script/Driver.hpp", false},
    {"skypop_scenes", "level/FinishWall.hpp", true},
    {"skypop_scenes", "view/DrawList.hpp", false},
    {"skypop_view", "scenes/Art.hpp", true},
    {"skypop_view", "game/ArtIds.hpp", true},
    {"skypop_view", "game/GameClasses.hpp", false},
    {"skypop_view", "scenes/PlayInterface.hpp", false},
    {"skypop_view", "menus/MenuManager.hpp", false},
    {"skypop_view", "app/desktop/Painter.hpp", false},
    {"skypop_script", "platform/Engine.hpp", true},
    {"skypop_script", "level/LevelsUp.hpp", false},
    {"skypop_script", "scenes/Scenes.hpp", false},
    {"skypop-cli", "scenes/Scenes.hpp", true},
    {"skypop-cli", "view/DrawList.hpp", false},
    {"skypop-cli", "menus/MenuManager.hpp", false},
    {"skypop_desktop", "view/Presentation.hpp", true},
    {"skypop_desktop", "menus/MenuManager.hpp", false},
    {"skypop_desktop", "level/BallonControl.hpp", false},
    {"skypop_desktop", "scenes/GameScene.hpp", false},
    {"skypop_desktop", "scenes/SceneKit.hpp", false},
    {"skypop_web", "view/Presentation.hpp", true},
    {"skypop_web", "scenes/Art.hpp", true},
    {"skypop_web", "menus/MenuManager.hpp", false},
    {"skypop_web", "scenes/GameScene.hpp", false},
    {"skypop_web", "app/desktop/Painter.hpp", false},
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The layer's include folders, one a line, as the build wrote them; empty when the build has
// no such layer (the desktop program without SDL2).
std::vector<std::string> includeFolders(const std::string& layer) {
    std::istringstream lines(
        readAll(fs::path(SKYPOP_BINARY_DIR) / "tests" / "layers" / (layer + ".txt")));
    std::vector<std::string> folders;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) folders.push_back(line);
    }
    return folders;
}

class Layers : public ::testing::TestWithParam<Case> {};

TEST_P(Layers, AnIncludeCompilesOnlyFromALayerThatMayUseIt) {
    const Case& c = GetParam();
    const std::vector<std::string> folders = includeFolders(c.layer);
    if (folders.empty()) GTEST_SKIP() << c.layer << " is not built here";
    const TempFolder folder("skypop-layers");
    const fs::path source = folder.path() / "include.cpp", errors = folder.path() / "errors.txt";
    std::ofstream(source) << "#include \"" << c.header << "\"\n";
    std::string command = std::string("'") + SKYPOP_CXX + "' -std=c++20 -fsyntax-only";
    for (const std::string& folder : folders) command += " -I'" + folder + "'";
    command += " '" + source.string() + "' 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    const std::string said = readAll(errors);
    ASSERT_TRUE(WIFEXITED(status)) << command;
    if (c.allowed) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    } else {
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_NE(said.find(std::string(c.header) + ": No such file or directory"),
                  std::string::npos)
            << said;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.layer) + "_" + info.param.header;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Build, Layers, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace skypop
