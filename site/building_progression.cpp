/*
 * Loads ordered lists of buildings and reads the files they name, each once per cache.
 * LoadProgression first gathers the usable names so that ReadAll can take them as one batch, then
 * walks the entries and fetches each file through Get. A cache holding sharedLookup hands its
 * reads to worker threads, and faults go to the log and to faultsBehind; without it they land in
 * File::problems before ReadAll returns. Which way a cache works is settled in its constructor,
 * from a thread-local flag that ReadingBehind sets while it lives.
 */
#include "site/building_progression.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/side_task.h"
#include "engine/files/files.h"
#include "engine/json.h"
#include "site/block_lookup.h"
#include "site/building_data.h"
#include "site/building_manager.h"
#include "site/building_reads.h"

namespace cobbleton {

void BuildingProgression::SetBuildings(std::vector<BuildingInfo> list) {
  buildings = std::move(list);
  buildingLookup.clear();
  // The look-up points into this object's own vector, so whatever replaces or reallocates the list
  // must come through here, or the pointers dangle.
  for (std::size_t i = 0; i < buildings.size(); ++i) buildingLookup[static_cast<int>(i)] = &buildings[i];
}

const BuildingInfo& BuildingProgression::GetBuilding(int level) const {
  assert(!buildings.empty() && "GetBuilding on an empty progression");
  assert(level >= 0 && level <= MaxLevel() && "GetBuilding: check the level against MaxLevel first");
  level = std::clamp(level, 0, MaxLevel());
  return buildings[static_cast<std::size_t>(level)];
}

namespace {

// Whether the caches made on this thread now read behind (BuildingFileCache::ReadingBehind).
thread_local bool readingBehind = false;

// The read of a file handed to the workers: read and parsed, then checked against the block
// table, its faults logged as "Buildings/NAME.json: ..." (this runs once per file).
// Every fault the reads behind found, for FaultsReadBehind.
std::mutex faultsMutex;
// Gathers over the whole run and across caches; touched under faultsMutex, since several threads
// may add at once.
std::vector<std::string> faultsBehind;

BuildingParse ReadAndCheck(const std::filesystem::path& path, const std::string& file, const BlockLookup& lookup) {
  BuildingParse parse;
  std::string why;
  if (auto text = engine::Files::ReadAll(path, &why)) {
    parse = ParseBuilding(*text);
  } else {
    // A failed read becomes a problem of a parse without data, which Check hands straight back, so
    // the loop below reports unreadable and faulty files alike.
    parse.problems.push_back({-1, why});
  }
  for (const auto& p : BuildingManager::Check(parse, &lookup)) {
    const std::string fault = FormatProblem(file, p);
    engine::Log::Error(fault);
    const std::lock_guard lock(faultsMutex);
    faultsBehind.push_back(fault);
  }
  return parse;
}

}  // namespace

std::vector<std::string> BuildingFileCache::FaultsReadBehind() {
  // Wait before taking the lock: a worker needs faultsMutex to record a fault, so waiting with it
  // held could deadlock.
  WaitForReadsBehind();
  const std::lock_guard lock(faultsMutex);
  return faultsBehind;
}

// Keeping the former value lets scopes nest: the end of an inner one restores true, the end of the
// outermost restores false.
BuildingFileCache::ReadingBehind::ReadingBehind() : outer(std::exchange(readingBehind, true)) {}

BuildingFileCache::ReadingBehind::~ReadingBehind() { readingBehind = outer; }

BuildingFileCache::BuildingFileCache(const BlockLookup& lookup) : lookup(&lookup) {
  // A worker may still use the block table after this cache is gone, so reading behind needs
  // shared ownership. For a table no shared_ptr owns, lock() gives null and the cache reads at
  // once.
  if (readingBehind) sharedLookup = lookup.weak_from_this().lock();
}

bool BuildingFileCache::ReadText(const std::string& name, File& file) {
  std::string why;
  auto text = engine::Files::ReadResource("Buildings/" + name + ".json", &why);
  if (!text) {
    file.readProblem = why;
    return false;
  }
  file.read = true;
  file.asset = TextAsset{name, std::move(*text)};
  return true;
}

void BuildingFileCache::Check(File& file) const {
  // Prepare parses from a view of asset.text, and finishes before the assignment replaces that
  // string. Afterwards the text is empty and the asset carries its read.
  file.asset = BuildingManager::Prepare(std::move(file.asset.name), std::move(file.asset.text));
  for (const auto& p : BuildingManager::Check(file.asset, lookup)) {
    file.problems.push_back(FormatProblem("Buildings/" + file.asset.name + ".json", p));
  }
}

const BuildingFileCache::File& BuildingFileCache::Get(const std::string& name) {
  // Does nothing for a name already held, and otherwise adds an entry even when the read fails, so
  // the find below cannot miss. Map nodes do not move, so the returned reference outlasts later
  // reads.
  ReadAll({name});
  return files.find(name)->second;
}

void BuildingFileCache::HandBehind(const std::vector<std::string>& names) {
  // The paths are taken here: the resource folder is the frame thread's setting.
  std::vector<std::shared_ptr<const BuildingRead>> reads;
  for (const std::string& name : names) {
    if (files.contains(name)) continue;
    File& file = files[name];
    // Set before the file is opened: a missing file shows up as a logged fault, not as
    // readProblem.
    file.read = true;
    const std::string relative = "Buildings/" + name + ".json";
    // The closure owns its path, name and block table and refers to nothing in the cache, which
    // may be destroyed before the read is made.
    auto read = std::make_shared<const BuildingRead>(
        [path = engine::Files::ContentDir() / relative, relative, lookup = sharedLookup] {
          return ReadAndCheck(path, relative, *lookup);
        });
    file.asset = TextAsset{name, {}, read};
    reads.push_back(std::move(read));
  }
  ReadBehind(reads);
}

void BuildingFileCache::ReadAll(const std::vector<std::string>& names) {
  if (sharedLookup) return HandBehind(names);
  // Read here one after another (whoever watches the files hears each read on this thread),
  // then parsed and checked on the machine's cores, the largest file first: the time is about
  // that of the largest file.
  std::vector<File*> fresh;
  for (const std::string& name : names) {
    if (files.contains(name)) continue;
    // The entry stays even if ReadText fails, so a bad name is not tried again, and a name listed
    // twice is read once.
    File& file = files[name];
    if (ReadText(name, file)) fresh.push_back(&file);
  }
  // Sort before Check runs, as Check empties the texts whose sizes are compared.
  std::sort(fresh.begin(), fresh.end(),
            [](const File* a, const File* b) { return a->asset.text.size() > b->asset.text.size(); });
  engine::ForEachOnCores(fresh.size(), [&](std::size_t i) { Check(*fresh[i]); });
}

std::optional<BuildingProgression> LoadProgression(std::string_view text, const BlockLookup& lookup,
                                                   std::vector<std::string>& problems) {
  BuildingFileCache files(lookup);
  return LoadProgression(text, files, problems);
}

std::optional<BuildingProgression> LoadProgression(std::string_view text, BuildingFileCache& files,
                                                   std::vector<std::string>& problems) {
  // Lines the caller already had do not count: with two on entry, the load fails only if a third
  // is added.
  const std::size_t before = problems.size();
  const engine::Json root = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back("the progression is not a JSON object");
    return std::nullopt;
  }
  BuildingProgression out;
  out.name = root.value("name", std::string());
  const auto list = root.find("buildings");
  if (list == root.end() || !list->is_array() || list->empty()) {
    problems.push_back("buildings: needs a non-empty array");
    return std::nullopt;
  }
  // The files the list names, read all at once; the entries below are checked as they come.
  std::vector<std::string> names;
  for (const engine::Json& e : *list) {
    const auto data = e.find("Data");  // end() for an entry that is not an object
    if (data == e.end() || !data->is_string()) continue;
    const auto& name = data->get_ref<const std::string&>();
    // Unusable names are passed over silently here; the entry loop below reports them.
    if (!name.empty() && BuildingNameProblem(name).empty()) names.push_back(name);
  }
  files.ReadAll(names);
  std::vector<BuildingInfo> infos;
  engine::ForEachObjectEntry(*list, "buildings", problems, [&](const engine::Json& e, const std::string& where) {
    BuildingInfo info;
    try {
      info.BuildingName = e.value("BuildingName", std::string());
      info.LayerStrengthScaling = e.value("LayerStrengthScaling", 1.0f);
      info.skyId = e.value("skyId", 0);
      info.RewardXP = e.value("RewardXP", 0);
      info.icon = e.value("icon", std::string());
      info.Data.name = e.value("Data", std::string());
    } catch (const engine::Json::exception&) {
      problems.push_back(where + ": a value has the wrong kind");
      return;
    }
    if (info.BuildingName.empty()) problems.push_back(where + ": BuildingName is missing");
    if (!(info.LayerStrengthScaling > 0)) problems.push_back(where + ": LayerStrengthScaling must be above 0");
    if (info.Data.name.empty() || !BuildingNameProblem(info.Data.name).empty()) {
      problems.push_back(where + ": Data must name a building file of \"Buildings\"");
      return;
    }
    const BuildingFileCache::File& file = files.Get(info.Data.name);
    if (!file.read) {
      problems.push_back(where + ": Buildings/" + info.Data.name + ".json " + file.readProblem);
      return;
    }
    info.Data = file.asset;
    // A file named by two entries adds its faults twice, once for each.
    problems.insert(problems.end(), file.problems.begin(), file.problems.end());
    infos.push_back(std::move(info));
  });
  // One new problem refuses the whole list. A level is an index, so dropping the middle of three
  // entries would turn the third, level 2, into level 1.
  if (problems.size() != before) return std::nullopt;
  out.SetBuildings(std::move(infos));
  return out;
}

}  // namespace cobbleton
