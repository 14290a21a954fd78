/*
 * Keeps running totals of what the player does and awards each trophy once, when its figure
 * reaches its goal. Start hooks the tally methods to other managers' events; a tally sets
 * pending_, and Update then runs Check, which compares Current with each goal, records the trophy
 * in earned_ and raises OnEarned. Figures with no listener here, such as the roster and the
 * account level, are caught by the timed check. Save and Load carry earned_ and tally_ as one JSON
 * text.
 */
#include "scene/achievement_manager.h"

#include <algorithm>
#include <cmath>

#include "bonus/bonus_manager.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_manager.h"
#include "economy/daily_reward_manager.h"
#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/json.h"
#include "engine/time/time.h"
#include "frame/save_manager.h"
#include "services/ad_manager.h"
#include "site/dig_manager.h"

namespace cobbleton {
namespace {

// The tally's keys in the saved text, each with its field.
struct TallyKey {
  const char* key;
  double AchievementManager::Tally::*field;
};
// Save and Read both go by this table. A key renamed here is not found in texts already saved, and
// that total starts again from its default.
constexpr TallyKey kTallyKeys[] = {
    {"buildings", &AchievementManager::Tally::buildings}, {"gold", &AchievementManager::Tally::gold},
    {"boxes", &AchievementManager::Tally::boxes},         {"bonuses", &AchievementManager::Tally::bonuses},
    {"adverts", &AchievementManager::Tally::adverts},     {"bestBlast", &AchievementManager::Tally::bestBlast},
    {"bestStreak", &AchievementManager::Tally::bestStreak},       {"lastBuilding", &AchievementManager::Tally::lastBuilding}};

void Refuse(const std::string& why) {
  engine::Log::Warning(std::string("Refused the saved \"") + AchievementManager::kSaveTag + "\": " + why);
}

// What the roster says about the builders found.
struct RosterFacts {
  int foundByRarity[kRarityCount] = {};
  int legendaryAtWork = 0;
  int bestLevel = 0;
};

// Counts afresh from the roster on each call, so the figures can fall as well as rise. Builders
// not unlocked are passed over, and without a roster all figures stay 0.
RosterFacts ReadRoster() {
  RosterFacts f;
  BuilderManager* roster = BuilderManager::Instance();
  if (!roster) return f;
  for (const BuilderData& b : roster->builders) {
    if (!b.Unlocked()) continue;
    const auto r = static_cast<int>(b.rarity);
    if (r >= 0 && r < kRarityCount) ++f.foundByRarity[r];
    if (b.rarity == BuilderRarity::Legendary && b.inUse) ++f.legendaryAtWork;
    // Levels are stored from 0 and shown from 1: a builder at level 4 counts as 5, and a best
    // level of 0 means none is unlocked.
    f.bestLevel = std::max(f.bestLevel, b.level + 1);
  }
  return f;
}

}  // namespace

AchievementManager::AchievementManager(std::vector<AchievementData> list) : achievements_(std::move(list)) {
  WantsUpdate();
}

void AchievementManager::Awake() { RegisterInstance(this); }

void AchievementManager::Start() {
  // The listeners hold Refs and test them, since the managers that call them may outlast this
  // object.
  const engine::Ref<AchievementManager> self(this);
  if (DigManager* site = DigManager::Instance()) {
    const engine::Ref<DigManager> siteRef(site);
    // The event brings no building number, so it is read from the site, whose completion is tested
    // again at that moment.
    site->OnComplete.AddSceneListener([self, siteRef] {
      if (self && siteRef && siteRef->Completed()) self->BuildingFinished(siteRef->BuildID());
    });
    site->OnBlast.Add([self](int blocks) {
      if (self) self->Blasted(blocks);
    });
  }
  if (ResourceManager* resources = ResourceManager::Instance()) {
    resources->OnResourceChanged.Add([self](Resource type, double amount) {
      if (self && type == Resource::Gold && amount > 0) self->GoldEarned(amount);
    });
  }
  if (LootBoxManager* boxes = LootBoxManager::Instance()) {
    boxes->OnBoxOpened.Add([self](int) {
      if (self) self->BoxOpened();
    });
  }
  if (BonusManager* bonuses = BonusManager::Instance()) {
    bonuses->OnBonusClaimed.Add([self](BonusType, bool) {
      if (self) self->BonusTaken();
    });
  }
  if (DailyRewardManager* daily = DailyRewardManager::Instance()) {
    daily->OnClaimed.Add([self](int daysInARow) {
      if (self) self->DailyClaimed(daysInARow);
    });
  }
  if (AdManager* ads = AdManager::Instance()) {
    ads->OnAdvertResult.Add([self](ShowResult result) {
      if (self && result == ShowResult::Finished) self->AdvertWatched();
    });
  }
}

void AchievementManager::Update() {
  sinceCheck_ += GetTime().deltaTime;
  if (!pending_ && sinceCheck_ < kCheckSeconds) return;
  sinceCheck_ = 0;
  // Cleared before Check, so a tally made by an OnEarned listener is kept for the next Update.
  pending_ = false;
  Check();
}

// --- tallies ---

void AchievementManager::BuildingFinished(int buildId) {
  // Keeps one building from counting twice in a row: with 7 last, another 7 is ignored and 8
  // counts. Only the latest id is remembered, and it is saved with the tally.
  if (tally_.lastBuilding == buildId) return;
  tally_.lastBuilding = buildId;
  ++tally_.buildings;
  pending_ = true;
}

void AchievementManager::GoldEarned(double amount) {
  // Written as !(amount > 0) so that NaN is refused too. An infinite amount would stay in the
  // total for good, and Read refuses such a total.
  if (!(amount > 0) || !std::isfinite(amount)) return;
  tally_.gold += amount;
  pending_ = true;
}

void AchievementManager::BoxOpened() {
  ++tally_.boxes;
  pending_ = true;
}

void AchievementManager::BonusTaken() {
  ++tally_.bonuses;
  pending_ = true;
}

void AchievementManager::AdvertWatched() {
  ++tally_.adverts;
  pending_ = true;
}

void AchievementManager::DailyClaimed(int daysInARow) {
  tally_.bestStreak = std::max(tally_.bestStreak, static_cast<double>(daysInARow));
  pending_ = true;
}

void AchievementManager::Blasted(int blocks) {
  tally_.bestBlast = std::max(tally_.bestBlast, static_cast<double>(blocks));
  pending_ = true;
}

// --- the trophies ---

double AchievementManager::Current(const AchievementData& a) const {
  switch (a.kind) {
    case AchievementKind::BuildingsFinished: return tally_.buildings;
    case AchievementKind::GoldEarned: return tally_.gold;
    case AchievementKind::BoxesOpened: return tally_.boxes;
    case AchievementKind::BonusesTaken: return tally_.bonuses;
    case AchievementKind::AdvertsWatched: return tally_.adverts;
    case AchievementKind::BombBlast: return tally_.bestBlast;
    case AchievementKind::RarityFound:
      return a.rarity > 0 && a.rarity < kRarityCount ? ReadRoster().foundByRarity[a.rarity] : 0;
    case AchievementKind::EveryRarityFound: {
      const RosterFacts f = ReadRoster();
      // Starts at index 1 to leave out Default: counts of 0, 3, 1, 0, 2 give 3 rarities.
      return static_cast<double>(std::count_if(f.foundByRarity + 1, f.foundByRarity + kRarityCount, [](int n) { return n > 0; }));
    }
    case AchievementKind::LegendaryAtWork: return ReadRoster().legendaryAtWork;
    case AchievementKind::BuilderLevel: return ReadRoster().bestLevel;
    case AchievementKind::DailyStreak: return tally_.bestStreak;
    case AchievementKind::AccountLevel: {
      const ProgressionManager* progression = ProgressionManager::Instance();
      return progression ? progression->LevelTotal() : 0;
    }
  }
  return 0;
}

void AchievementManager::Check() {
  // A trophy given on default figures before loading ends could be announced and then wiped by
  // Load. Update has already cleared pending_ by now, so the timed check is what tries again.
  if (!SaveManager::LoadingComplete()) return;
  for (const AchievementData& a : achievements_) {
    if (IsEarned(a.id) || Current(a) < a.goal) continue;
    // Recorded before the event goes out, so listeners already find it earned and a nested Check
    // does not give it twice.
    earned_.push_back({a.id, engine::Clock::Now(), GetTime().time});
    OnEarned.Raise(a);
  }
}

const AchievementData* AchievementManager::Find(const std::string& id) const {
  const auto it = std::find_if(achievements_.begin(), achievements_.end(), [&](const AchievementData& a) { return a.id == id; });
  return it == achievements_.end() ? nullptr : &*it;
}

double AchievementManager::Progress(const AchievementData& a) const {
  // Figures such as legendary builders at work can fall again; an earned trophy still shows full.
  if (IsEarned(a.id)) return a.goal;
  return std::clamp(Current(a), 0.0, a.goal);
}

// The pointer goes into earned_, so it is good only until the next award or load.
const AchievementManager::Earned* AchievementManager::EarnedRecord(const std::string& id) const {
  const auto it = std::find_if(earned_.begin(), earned_.end(), [&](const Earned& e) { return e.id == id; });
  return it == earned_.end() ? nullptr : &*it;
}

// --- the save ---

void AchievementManager::Save(SaveDataWrapper saveData) {
  engine::OrderedJson root;
  engine::OrderedJson list = engine::OrderedJson::array();
  // The game time of the award is left out; Read puts 0 in its place.
  for (const Earned& e : earned_) list.push_back({{"id", e.id}, {"date", engine::Clock::FormatDateText(e.date)}});
  root["earned"] = list;
  engine::OrderedJson tally = engine::OrderedJson::object();
  for (const TallyKey& k : kTallyKeys) tally[k.key] = tally_.*k.field;
  root["tally"] = tally;
  saveData.Add(kSaveTag, root.dump());
}

// Everything is read into local copies and moved to the members at the end, so a refused text
// changes nothing.
bool AchievementManager::Read(const std::string& text) {
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  // The comma runs Refuse for its warning, then returns false.
  if (root.is_discarded() || !root.is_object()) return Refuse("is not a JSON object"), false;
  const auto earned = root.find("earned");
  const auto tally = root.find("tally");
  if (earned == root.end() || !earned->is_array()) return Refuse("\"earned\" is not a list"), false;
  if (tally == root.end() || !tally->is_object()) return Refuse("\"tally\" is not an object"), false;
  std::vector<Earned> readEarned;
  for (const engine::Json& e : *earned) {
    const auto id = e.is_object() ? e.find("id") : e.end();
    const auto date = e.is_object() ? e.find("date") : e.end();
    if (id == e.end() || !id->is_string() || date == e.end() || !date->is_string())
      return Refuse("an earned entry needs an \"id\" and a \"date\" text"), false;
    const auto when = engine::Clock::ParseDateText(date->get<std::string>());
    if (!when) return Refuse("\"" + date->get<std::string>() + "\" is no date"), false;
    const std::string name = id->get<std::string>();
    // Tested before the duplicate check, so an unlisted trophy is dropped with a warning, even if
    // it appears twice, and the rest of the text is still read.
    if (!Find(name)) {
      engine::Log::Warning("The saved trophy \"" + name + "\" is no longer in the list; left out");
      continue;
    }
    if (std::any_of(readEarned.begin(), readEarned.end(), [&](const Earned& r) { return r.id == name; }))
      return Refuse("\"" + name + "\" is earned twice"), false;
    readEarned.push_back({name, *when, 0});
  }
  Tally readTally;
  for (const TallyKey& k : kTallyKeys) {
    const auto v = tally->find(k.key);
    if (v == tally->end()) continue;
    // lastBuilding is an id, so -1 passes for it; -1 for "gold" refuses the whole text.
    const double least = k.field == &AchievementManager::Tally::lastBuilding ? -1 : 0;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < least)
      return Refuse(std::string("\"tally.") + k.key + "\" is not a count"), false;
    readTally.*k.field = v->get<double>();
  }
  earned_ = std::move(readEarned);
  tally_ = readTally;
  return true;
}

void AchievementManager::Load(LoadDataWrapper loadedData) {
  // Clears first, so a missing or refused text leaves a fresh start and not the trophies held
  // before.
  LoadDefault();
  if (const auto text = loadedData.TryLoadData<std::string>(kSaveTag)) (void)Read(*text);
}

void AchievementManager::LoadDefault() {
  earned_.clear();
  tally_ = Tally{};
}

AchievementManager& CreateAchievementManager(engine::Scene& scene, std::vector<AchievementData> list) {
  return scene.CreateObject("AchievementManager").AddComponent<AchievementManager>(std::move(list));
}

}  // namespace cobbleton
