/*
 * Adds reported events to running totals and turns them into JSON and back. The Count methods
 * change the counters; CountPlay, fed by Update with each frame's length, also drives the
 * building's timer and closes the minutes of the gold chart. One table of keys and member pointers
 * serves both ToJson and Read, so a counter has the same name in reports and saves. Save extends
 * the reported record with the running state, and Load begins with LoadDefault, so whatever a save
 * lacks or has refused stays at its default.
 */
#include "economy/statistics_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "economy/progression_manager.h"

namespace cobbleton {
namespace {

constexpr double kMinute = 60;

// The counters by their saved and reported names.
struct Field {
  const char* key;
  // A pointer to member lets one loop read or write the counters of whichever Statistics object it
  // is applied to.
  double Statistics::*value;
  bool whole = true;  // a count, reported as a whole number
};
// The keys are part of the save format: after a renaming, older saves lose that counter. A new
// plain counter needs just a row here to be reported, saved and loaded; the rarities and best
// times have code of their own.
constexpr Field kFields[] = {
    {"gold_earned", &Statistics::goldEarned, false}, {"gold_spent", &Statistics::goldSpent, false},
    {"gems_earned", &Statistics::gemsEarned, false}, {"gems_spent", &Statistics::gemsSpent, false},
    {"blocks_dug", &Statistics::blocksDug},     {"blocks_built", &Statistics::blocksBuilt},
    {"buildings", &Statistics::buildingsFinished}, {"seconds_played", &Statistics::secondsPlayed, false},
    {"seconds_away", &Statistics::secondsAway, false}, {"boxes_opened", &Statistics::boxesOpened},
    {"adverts", &Statistics::advertsWatched},   {"best_level", &Statistics::bestLevel},
};

void Refuse(const std::string& what, const std::string& why) {
  engine::Log::Warning("Refused the saved statistics " + what + ": " + why);
}

// A counter's saved value: a finite number of at least 0, else refused (none).
std::optional<double> Amount(const engine::Json& value, const std::string& what) {
  // The kind is tested first, so that get<double> is not asked to convert a text or an object.
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
    Refuse(what, value.dump() + " is not a finite number of at least 0");
    return std::nullopt;
  }
  return value.get<double>();
}

void ReadList(const engine::Json& saved, const char* key, std::size_t most,
              const std::function<void(std::size_t, double)>& take) {
  const auto it = saved.find(key);
  if (it == saved.end()) return;
  // A list of the wrong kind or length is refused whole, before `take` runs. A bad element is
  // refused alone and the index moves on, so the other rarities keep their places.
  if (!it->is_array() || it->size() > most) {
    Refuse(key, "needs a list of at most " + std::to_string(most) + " numbers");
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i)
    if (const auto v = Amount((*it)[i], std::string(key) + "[" + std::to_string(i) + "]")) take(i, *v);
}

}  // namespace

void StatisticsManager::CountResource(Resource type, double delta) {
  // A NaN or infinity added once would spoil a running total for good.
  if (!std::isfinite(delta) || delta == 0) return;
  const bool gold = type == Resource::Gold;
  if (delta > 0) {
    (gold ? counters_.goldEarned : counters_.gemsEarned) += delta;
    // Only earnings enter the minute, so spending does not lower the chart. A spent delta is
    // negative and is subtracted: -50 raises goldSpent from 200 to 250.
    if (gold) minuteGold_ += delta;
  } else {
    (gold ? counters_.goldSpent : counters_.gemsSpent) -= delta;
  }
}

void StatisticsManager::CountBlock(bool built) { ++(built ? counters_.blocksBuilt : counters_.blocksDug); }

void StatisticsManager::CountBuildingFinished(int id) {
  // Only a repeat of the building counted last is skipped. lastFinished_ is saved too, so a
  // building restored complete after loading is recognised.
  if (id == lastFinished_) return;
  lastFinished_ = id;
  ++counters_.buildingsFinished;
  const auto best = counters_.bestSeconds.find(id);
  // The first completion sets the best time, later ones only lower it: with a best of 300 seconds,
  // 280 replaces it and 310 does not.
  if (best == counters_.bestSeconds.end() || buildingSeconds_ < best->second) counters_.bestSeconds[id] = buildingSeconds_;
}

// Finishing a building does not stop its timer, so the next building's time is right only if this
// is called when it begins.
void StatisticsManager::CountBuildingStarted() { buildingSeconds_ = 0; }
void StatisticsManager::CountBox() { ++counters_.boxesOpened; }

void StatisticsManager::CountCard(int rarity) {
  // The range is tested because operator[] of std::array checks nothing.
  if (rarity >= 0 && rarity < kStatisticsRarities) ++counters_.cardsByRarity[static_cast<std::size_t>(rarity)];
}

void StatisticsManager::CountAdvert() { ++counters_.advertsWatched; }

void StatisticsManager::CountAway(double seconds) {
  if (std::isfinite(seconds) && seconds > 0) counters_.secondsAway += seconds;
}

void StatisticsManager::CountPlay(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  counters_.secondsPlayed += seconds;
  buildingSeconds_ += seconds;
  minuteSeconds_ += seconds;
  EndMinutes();
}

void StatisticsManager::EndMinutes() {
  // One long step can close several minutes: 50 seconds into a minute, a step of 130 makes 180 and
  // closes three. The first takes all the gold gathered so far, the other two get 0.
  while (minuteSeconds_ >= kMinute) {
    minuteSeconds_ -= kMinute;
    minutes_.push_back(minuteGold_);
    minuteGold_ = 0;
    if (minutes_.size() > static_cast<std::size_t>(kChartMinutes)) minutes_.pop_front();
  }
}

void StatisticsManager::Update() {
  CountPlay(GetTime().unscaledDeltaTime);
  counters_.bestLevel = BestLevel();
}

int StatisticsManager::CurrentLevel() const {
  const ProgressionManager* progression = ProgressionManager::Instance();
  return progression ? progression->LevelTotal() : 0;
}

double StatisticsManager::BestLevel() const {
  // The maximum keeps the record when the current level is lower, as with the 0 reported without a
  // progression.
  return std::max(counters_.bestLevel, static_cast<double>(CurrentLevel()));
}

std::vector<double> StatisticsManager::GoldPerMinute() const { return {minutes_.begin(), minutes_.end()}; }

engine::OrderedJson StatisticsManager::ToJson() const {
  engine::OrderedJson j;
  // The counters are doubles; rounding to an integer makes the JSON say 12 rather than 12.0.
  const auto whole = [](double v) { return static_cast<long long>(std::llround(v)); };
  for (const Field& f : kFields) {
    if (f.whole)
      j[f.key] = whole(counters_.*f.value);
    else
      j[f.key] = counters_.*f.value;
  }
  // Replaces the value the loop wrote, so that a level gained since the last Update is included.
  j["best_level"] = whole(BestLevel());
  j["level"] = CurrentLevel();
  engine::OrderedJson cards = engine::OrderedJson::array();
  for (double n : counters_.cardsByRarity) cards.push_back(whole(n));
  j["cards_by_rarity"] = cards;
  engine::OrderedJson best = engine::OrderedJson::object();
  for (const auto& [id, seconds] : counters_.bestSeconds) best[std::to_string(id)] = seconds;
  j["best_seconds"] = best;
  return j;
}

// --- save ---

void StatisticsManager::Save(SaveDataWrapper saveData) {
  engine::OrderedJson j = ToJson();
  // The current level comes from the progression at each call, and Read has no use for it.
  j.erase("level");
  // These values let a half-played minute and an unfinished building continue after loading.
  j["building_seconds"] = buildingSeconds_;
  j["last_finished"] = lastFinished_;
  j["minute_seconds"] = minuteSeconds_;
  j["minute_gold"] = minuteGold_;
  j["gold_per_minute"] = GoldPerMinute();
  saveData.Add(kStatisticsTag, j.dump());
}

void StatisticsManager::LoadDefault() {
  counters_ = {};
  buildingSeconds_ = 0;
  lastFinished_ = -1;
  minutes_.clear();
  minuteGold_ = minuteSeconds_ = 0;
}

void StatisticsManager::Load(LoadDataWrapper loadedData) {
  // Needed before reading, not only for missing tags: Read appends to minutes_, so old minutes
  // would otherwise stay in front of the loaded ones.
  LoadDefault();
  const std::optional<std::string> text = loadedData.TryLoadData<std::string>(kStatisticsTag);
  if (!text) return;
  // The last argument turns a parse error into a discarded value instead of an exception.
  const engine::Json saved = engine::Json::parse(*text, nullptr, false);
  if (saved.is_discarded() || !saved.is_object()) {
    Refuse("record", "it is no JSON object");
    return;
  }
  Read(saved);
}

void StatisticsManager::Read(const engine::Json& saved) {
  const auto amount = [&saved](const char* key) -> std::optional<double> {
    const auto it = saved.find(key);
    return it == saved.end() ? std::nullopt : Amount(*it, key);
  };
  for (const Field& f : kFields)
    if (const auto v = amount(f.key)) counters_.*f.value = *v;
  if (const auto v = amount("building_seconds")) buildingSeconds_ = *v;
  if (const auto v = amount("minute_gold")) minuteGold_ = *v;
  // Capped because EndMinutes loops once per stored minute: a huge saved value would keep it busy
  // for long and push the chart full of zeros. At 60, the next frame closes one minute.
  if (const auto v = amount("minute_seconds")) minuteSeconds_ = std::min(*v, kMinute);
  if (const auto it = saved.find("last_finished"); it != saved.end()) {
    // Does not go through Amount, which would refuse the -1 that stands for no building counted
    // yet.
    if (it->is_number_integer())
      lastFinished_ = it->get<int>();
    else
      Refuse("last_finished", it->dump() + " is not a whole number");
  }
  ReadList(saved, "cards_by_rarity", kStatisticsRarities,
           [this](std::size_t i, double v) { counters_.cardsByRarity[i] = v; });
  ReadList(saved, "gold_per_minute", kChartMinutes, [this](std::size_t, double v) { minutes_.push_back(v); });
  if (const auto it = saved.find("best_seconds"); it != saved.end()) {
    if (!it->is_object()) {
      Refuse("best_seconds", "needs an object of building numbers");
      return;
    }
    for (const auto& [key, value] : it->items()) {
      char* end = nullptr;
      const long id = std::strtol(key.c_str(), &end, 10);
      // For an empty key strtol stops at the terminator and returns 0, so emptiness is tested
      // separately. The upper bound also catches overflow, which strtol reports as the largest
      // long, and keeps the cast to int exact.
      if (key.empty() || *end != '\0' || id < 0 || id > 1000000) {
        Refuse("best_seconds", "\"" + key + "\" is no building number");
        continue;
      }
      if (const auto v = Amount(value, "best_seconds." + key)) counters_.bestSeconds[static_cast<int>(id)] = *v;
    }
  }
}

StatisticsManager& CreateStatisticsManager(engine::Scene& scene) {
  return scene.CreateObject("StatisticsManager").AddComponent<StatisticsManager>();
}

}  // namespace cobbleton
