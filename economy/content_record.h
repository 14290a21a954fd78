// Reading the economy's content files: one record's typed values, each fault noted as
// "FILE: list[i].key: why" (the record's place comes in `where`), and the text of a file from
// the resource folder.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

// Pulls the typed values of one record, noting "where.key: why" for each fault.
struct ContentRecord {
  const engine::Json& e;
  std::string where;
  std::vector<std::string>& problems;

  void Problem(const std::string& key, const std::string& why) { problems.push_back(where + "." + key + ": " + why); }

  std::optional<std::string> Text(const char* key, bool required) {
    const auto it = e.find(key);
    if (it == e.end()) {
      if (required) Problem(key, "missing");
      return std::nullopt;
    }
    if (!it->is_string()) {
      Problem(key, "is not a text");
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  std::optional<double> Number(const char* key, bool required) {
    const auto it = e.find(key);
    if (it == e.end()) {
      if (required) Problem(key, "missing");
      return std::nullopt;
    }
    if (!it->is_number()) {
      Problem(key, "is not a number");
      return std::nullopt;
    }
    const double v = it->get<double>();
    // Tuning is kept in floats: a value past their range would turn infinite.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
      Problem(key, "is not a finite number");
      return std::nullopt;
    }
    return v;
  }

  std::optional<int> Whole(const char* key, int min, int max) {
    const auto it = e.find(key);
    if (it == e.end()) return std::nullopt;
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max) {
      Problem(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
      return std::nullopt;
    }
    return static_cast<int>(it->get<long long>());
  }

  const engine::Json* List(const char* key) {
    const auto it = e.find(key);
    if (it == e.end()) return nullptr;
    if (!it->is_array()) {
      Problem(key, "is not a list");
      return nullptr;
    }
    return &*it;
  }
};

// The text of a content file; nullopt, with "FILE: why in FOLDER" in `problems`, when it
// cannot be read.
inline std::optional<std::string> ReadContent(const char* file, std::vector<std::string>& problems) {
  std::string why;
  auto text = engine::Files::ReadResource(file, &why);
  if (!text) problems.push_back(std::string(file) + ": " + why + " in " + engine::Files::ContentDir().string());
  return text;
}

}  // namespace cobbleton
