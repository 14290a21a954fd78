// JSON for content, building files and records: nlohmann-json, with field names as keys.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace engine
