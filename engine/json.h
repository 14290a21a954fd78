// JSON for content, building files and records: nlohmann-json, with field names as keys.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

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
