// libFuzzer over the script interpreter: any bytes, read as script lines against the game's
// scenes, must never crash, hang, leak or trip a sanitizer. Bad lines are reported and the
// run goes on, so one input reaches many commands. `make fuzz` runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/script/Driver.hpp"
#include "app/script/Dump.hpp"
#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/Scenes.hpp"

namespace {

// Enough frames for balloons to rise, pop and escape, few enough to keep each input quick.
constexpr std::uint64_t kFramesAnInput = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skypop;
    static const SceneRegistry scenes = gameScenes();
    static const ClipBank clips = gameClips();
    MemoryPrefStore prefs;
    RecordingAudioDevice audio(clips);
    Engine engine(scenes, prefs, audio);
    Driver driver(engine, [](const Json& printed) { (void)jsonLine(printed); });
    driver.setInterrupt([&engine] { return engine.frameCount() >= kFramesAnInput; });
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream errors;
    driver.runScript(script, errors, false);
    return 0;
}
