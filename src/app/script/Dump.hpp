#pragma once
// The driver's JSON: the `dump` state object, and one compact output line.

#include <optional>
#include <string>

#include "platform/Bind.hpp"

namespace skypop {

class Engine;

// {"scene", "frame", "time", "prefs", "components", "objects", "audio", "ads"}.
Json dumpState(Engine& engine);

// One line of output: compact; a text that is not valid UTF-8 is printed with U+FFFD in
// place of the bad bytes rather than stopping the run.
std::string jsonLine(const Json& value);

// Where two dumps first part: a JSON pointer to the first value, in the order printed, that one
// holds otherwise or the other lacks; nullopt when they are equal.
std::optional<Json::json_pointer> firstDifference(const Json& a, const Json& b);

}  // namespace skypop
