#pragma once
// The one JSON type: objects keep their keys in the order they were added, which is the order
// the driver prints them in.

#include <nlohmann/json.hpp>

namespace skypop {

using Json = nlohmann::ordered_json;

}  // namespace skypop
