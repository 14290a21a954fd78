// JSON for content, building files and records: nlohmann-json, with field names as keys.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The list named `key` in a content file's root object; nullptr, with "FILE: is not a JSON
// object" or "FILE: KEY: needs a list" added to `problems`, when there is none.
inline const Json* ContentList(const Json& root, const char* key, const std::string& file,
                               std::vector<std::string>& problems) {
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back(file + ": is not a JSON object");
    return nullptr;
  }
  const auto it = root.find(key);
  if (it == root.end() || !it->is_array()) {
    problems.push_back(file + ": " + key + ": needs a list");
    return nullptr;
  }
  return &*it;
}

// Walks a content list: calls `read(entry, where)` for every object of `list`, where `where`
// names the entry as problems should ("blocks.json: blocks[3]"); an entry that is not an
// object is reported in `problems` and skipped.
template <class Read>
void ForEachObjectEntry(const Json& list, const std::string& listName, std::vector<std::string>& problems, Read&& read) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = listName + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) {
      problems.push_back(where + ": is not an object");
      continue;
    }
    read(list[i], where);
  }
}

}  // namespace engine
