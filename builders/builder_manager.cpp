/*
 * Keeps the roster of builders and their levels, runs the slots that put them to work on the site,
 * saves and restores both, and drives the selection panel and the collection window. A builder's
 * ID is its index in the roster, while the collection uses positions in a list sorted by rarity
 * and name. A tap on a slot opens the panel, and the choice goes through OnSelect to
 * BuilderSlot::SelectBuilder, which returns the old builder and asks the manager for the new one.
 * Awake must come first, then Load or LoadDefault creates the slots, and saved builders return on
 * SaveManager::OnLoad.
 */
#include "builders/builder_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "builders/builder_card.h"
#include "builders/slot_builders.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/json.h"
#include "engine/scene/scene_object.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"
#include "economy/progression_manager.h"
#include "economy/upgrade_manager.h"
#include "ui/accessibility.h"
#include "ui/audio_manager.h"
#include "ui/pagination.h"
#include "ui/tutorial_manager.h"
#include "ui/ui_manager.h"


namespace cobbleton {

namespace {

// Indexed by the value of BuilderRarity, so the order must follow the enumeration. RarityFromName
// reads the same table the other way.
constexpr const char* kRarityNames[kRarityCount] = {"Default", "Common", "Rare", "Epic", "Legendary"};

}  // namespace

// A value outside the table, such as one cast from a bad number, gives "?" instead of reading past
// the end.
const char* RarityName(BuilderRarity rarity) {
  const auto i = static_cast<int>(rarity);
  return i >= 0 && i < kRarityCount ? kRarityNames[i] : "?";
}

// The match is exact, including upper and lower case: "Rare" is found, "rare" gives no value.
std::optional<BuilderRarity> RarityFromName(std::string_view name) {
  for (int i = 0; i < kRarityCount; ++i)
    if (name == kRarityNames[i]) return static_cast<BuilderRarity>(i);
  return std::nullopt;
}

// Share of a bar to fill, from 0 to 1: 3 of 4 gives 0.75 and 5 of 4 gives 1. The negated test also
// catches a NaN whole, and a NaN or infinite quotient gives 0.
float FillOf(double part, double whole) {
  if (!(whole > 0)) return 0;
  const double fill = part / whole;
  if (!std::isfinite(fill)) return 0;
  return static_cast<float>(std::clamp(fill, 0.0, 1.0));
}

// === the record ==============================================================================

int BuilderData::XPThreshold() const {
  // Cards needed for the next level grow in equal steps: with a start threshold of 10, level 0
  // needs 10 and level 2 needs 30. The product is taken in 64 bits and then clamped, so a high
  // level cannot overflow the int.
  const long long cards = static_cast<long long>(startThreshold) * (static_cast<long long>(level) + 1);
  return static_cast<int>(std::clamp<long long>(cards, 0, INT_MAX));
}

// Takes a double, so a count between two whole cards can be shown too. A threshold of 0 shows a
// full bar.
float BuilderData::ProgressFillOf(double cards) const {
  const int threshold = XPThreshold();
  return threshold > 0 ? FillOf(cards, threshold) : 1.0f;
}

// A start threshold of 0 is excluded because any xp would reach it and the builder could level up
// without end.
bool BuilderData::CanLevelUp() const {
  return rarity != BuilderRarity::Default && startThreshold > 0 && xp >= XPThreshold();
}

// Adds up to INT_MAX and stops there; zero and negative amounts change nothing, so xp goes down
// only through LevelUp.
void BuilderData::AddXP(int amount) {
  if (amount <= 0) return;
  xp = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(xp) + amount));
}

// Gains one level per call and keeps the surplus. With a start threshold of 10, level 1 and 25 xp,
// it takes 20, leaving 5 xp at level 2, where 30 are needed. The subtraction must precede the
// increment, because the threshold depends on the level.
bool BuilderData::LevelUp() {
  if (!CanLevelUp()) return false;
  xp -= XPThreshold();
  level += 1;
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("LevelUp");
  return true;
}

// === the manager: the roster =================================================================

void BuilderManager::Awake() {
  // Registration comes first because the panel entries made below look the manager up through
  // Instance(). If it is refused, nothing else is set up.
  if (!RegisterInstance(this)) return;
  sorted.clear();
  for (std::size_t i = 0; i < builders.size(); ++i) {
    BuilderData& record = builders[i];
    BuilderTemplate& t = record.builderTemplate;
    // Forces each ID to equal the record's index, which lookups by ID rely on. The template is
    // made from the data, so a changed ID calls for a new one.
    if (t.data.id != static_cast<int>(i) || !t.tmpl) {
      t.data.id = static_cast<int>(i);
      t.tmpl = MakeBuilderTemplate(t.data);
    }
    record.startThreshold = initialThreshold;
    // These pointers lead into the builders vector, as do those kept by the panel entries and the
    // upgrade listener. Adding or removing records after this point would leave them dangling.
    sorted.push_back(&record);
  }
  // Rarity first, then name; records equal in both keep their roster order. Panel entries and
  // collection cards are both created in this order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const BuilderData* a, const BuilderData* b) {
    if (a->rarity != b->rarity) return a->rarity < b->rarity;
    return a->name < b->name;
  });
  if (BuilderSelectionUI* ui = builderSelectUI.Get())
    for (BuilderData* record : sorted) ui->AddOption(record->builderTemplate);
  playerSlotCount = SlotCount;
}

void BuilderManager::Start() {
  // When the building is complete, the slots lock. Their builders are left in place until Reset
  // clears the slots that are still locked.
  if (DigManager* site = DigManager::Instance()) {
    const engine::Ref<BuilderManager> self(this);
    site->OnComplete.AddListener([self] {
      if (BuilderManager* m = self.Get()) m->LockSlots();
    });
  }
  LinkToEconomy();
}

// Polls the roster each frame, so xp from any source shows up without an event, but touches the
// indicator only when its state has to change.
void BuilderManager::Update() {
  engine::SceneObject* indicator = upgradeAvailableIndicator.Get();
  if (!indicator) return;
  const bool waiting = std::any_of(builders.begin(), builders.end(), [](const BuilderData& b) { return b.CanLevelUp(); });
  if (indicator->ActiveSelf() != waiting) indicator->SetActive(waiting);
}

// An unknown ID is logged by the lookup and adds nothing, yet the tutorial stage is raised in
// either case.
void BuilderManager::AddBuilderXP(int id, int amount) {
  if (BuilderData* record = GetBuilderData(id)) record->AddXP(amount);
  RaiseTutorialStage(TutorialStage::Slots);
}

// The pointer refers to the manager's own record, so changes through it are changes to the roster.
// A bad ID gives a warning and null, which callers must test.
BuilderData* BuilderManager::GetBuilderData(int id) {
  if (id < 0 || id >= static_cast<int>(builders.size())) {
    engine::Log::Warning("Builder not found...");
    return nullptr;
  }
  return &builders[static_cast<std::size_t>(id)];
}

BuilderData* BuilderManager::GetBuilderData(std::string_view nameToFind) {
  for (BuilderData& record : builders)
    if (record.name == nameToFind) return &record;
  engine::Log::Warning("Builder not found...");
  return nullptr;
}

// Exclusive builders are left out, so the result can be empty even if the rarity occurs in the
// roster.
std::vector<int> BuilderManager::GetBuilderIDsFromRarity(BuilderRarity target) const {
  std::vector<int> ids;
  for (std::size_t i = 0; i < builders.size(); ++i)
    if (builders[i].rarity == target && !builders[i].exclusive) ids.push_back(static_cast<int>(i));
  return ids;
}

// A colour from the colour-blind palette takes precedence over the roster's own. A rarity without
// an entry in rarityColors gives white; a negative one becomes a huge index and ends there too.
engine::Colour BuilderManager::GetColorForRarity(BuilderRarity target) const {
  if (const auto safe = ColourBlindPalette::RarityColour(static_cast<int>(target))) return *safe;
  const auto i = static_cast<std::size_t>(target);
  return i < rarityColors.size() ? rarityColors[i] : engine::Colour::White;
}

// Turns a builder into its position in the sorted list, which the collection uses as page and card
// index. Do not mix it up with the ID, which indexes the unsorted roster.
int BuilderManager::GetSortedID(const BuilderData& toFind) const {
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i]->ID() == toFind.ID()) return static_cast<int>(i);
  engine::Log::Warning("Builder does not exist...");
  return -1;
}

void BuilderManager::UnlockAll() {
  // Adds one xp to builders that already have some as well, so repeated calls keep adding.
  for (BuilderData& record : builders) record.AddXP(1);
}

// === the manager: builders on the site =======================================================

BuilderController* BuilderManager::AssignBuilder(int id) {
  // Returns null, and leaves the record unmarked, when there is no site, the building is finished
  // or the ID is unknown. Callers return the slot's previous builder before this call.
  DigManager* site = DigManager::Instance();
  if (!site) return nullptr;
  // No builder is made for a finished building.
  if (site->CheckReady() && site->Completed()) return nullptr;
  BuilderData* record = GetBuilderData(id);
  if (!record) return nullptr;
  // Marks the builder as taken until ReturnBuilder or Reset clears it. The panel and
  // RestoreAssignments read this mark to keep a builder other than the basic one in a single slot.
  record->inUse = true;
  return PlaceBuilder(*site, record->builderTemplate.tmpl, record->level);
}

// An ID outside the roster is ignored without a warning.
void BuilderManager::ReturnBuilder(int id) {
  if (id >= 0 && id < static_cast<int>(builders.size())) builders[static_cast<std::size_t>(id)].inUse = false;
}

// === the manager: slots ======================================================================

void BuilderManager::UnlockSlot() {
  // Opens the first locked slot only and puts the basic builder, ID 0, to work in it. With no
  // locked slot left, nothing happens.
  for (auto& ref : slots) {
    BuilderSlot* slot = ref.Get();
    if (!slot || slot->Unlocked) continue;
    slot->SetUnlocked(true);
    slot->SelectBuilder(0);
    return;
  }
}

void BuilderManager::AddSlot() {
  // Under the override the player's slot is counted for the save; the site keeps its K.
  playerSlotCount = std::min(kMaxSlots, playerSlotCount + 1);
  // With the development override the number of slots on the site stays fixed; only the player's
  // count above has grown.
  if (developmentBuilders) return;
  CreateSlots(1);
  SlotCount = static_cast<int>(slots.size());
  playerSlotCount = SlotCount;
  TellSlotUpgrade();
}

void BuilderManager::LockSlots() {
  for (auto& ref : slots)
    if (BuilderSlot* slot = ref.Get()) slot->SetUnlocked(false);
}

int BuilderManager::UnlockedSlotCount() const {
  int n = 0;
  for (const auto& ref : slots)
    if (const BuilderSlot* slot = ref.Get(); slot && slot->Unlocked) ++n;
  return n;
}

// Appends to the slots already there, and the names continue with them: two more after "Slot1" are
// "Slot2" and "Slot3". Without a template a bare slot is made, and without a holder the slots go
// under the manager itself.
void BuilderManager::CreateSlots(int count) {
  engine::SceneObject* parent = slotHolder.Get() ? slotHolder.Get() : &Owner();
  for (int i = 0; i < count; ++i) {
    BuilderSlot* slot = nullptr;
    const std::string name = "Slot" + std::to_string(slots.size() + 1);
    if (slotTemplate) {
      engine::SceneObject& o = GetScene().Instantiate(slotTemplate, parent);
      o.SetName(name);
      slot = o.GetComponent<BuilderSlot>();
    } else {
      slot = &parent->CreateChild(name).AddComponent<BuilderSlot>();
    }
    if (slot) slots.emplace_back(slot);
  }
}

// The panel closes before the lookup, so it is gone even when the builder or the window is not
// found. The ID is converted because Open expects a sorted position.
void BuilderManager::ShowBuilderInfo(int id) {
  if (BuilderSelectionUI* ui = builderSelectUI.Get()) ui->Hide();
  BuilderData* record = GetBuilderData(id);
  BuilderCollectionDisplay* collection = collectionDisplay.Get();
  if (!record || !collection) return;
  collection->Open(GetSortedID(*record));
}

void BuilderManager::TellSlotUpgrade() {
  if (UpgradeManager* upgrades = UpgradeManager::Instance()) upgrades->UpdateSlotUpgrade(SlotCount);
}

// The upgrades and the account levels open and add slots and set the dig power; the roster hears
// them through their events.
void BuilderManager::LinkToEconomy() {
  // The flag keeps a second call from subscribing again, which would open two slots for a single
  // upgrade.
  if (linked) return;
  linked = true;
  const engine::Ref<BuilderManager> self(this);
  if (UpgradeManager* upgrades = UpgradeManager::Instance()) {
    Subscribe(upgrades->OnUnlockSlot, [self] {
      if (BuilderManager* m = self.Get()) m->UnlockSlot();
    });
    Subscribe(upgrades->OnDigPowerChanged, [](float power) { BuilderController::SetDigPower(power); });
  }
  if (ProgressionManager* progression = ProgressionManager::Instance()) {
    Subscribe(progression->OnNewSlot, [self] {
      if (BuilderManager* m = self.Get()) m->AddSlot();
    });
  }
}

void BuilderManager::PlaceDevelopmentBuilders() {
  // Deals the configured IDs out in turn: with IDs 3 and 5, three slots get 3, 5 and 3. A slot
  // that already has its builder is left alone, so a repeated call does not replace a living one.
  // An empty list means the basic builder everywhere.
  std::size_t i = 0;
  for (auto& ref : slots) {
    BuilderSlot* slot = ref.Get();
    if (!slot) continue;
    if (!slot->Unlocked) slot->SetUnlocked(true);
    const int id = developmentIDs.empty() ? 0 : developmentIDs[i++ % developmentIDs.size()];
    if (slot->CurrentID() != id) slot->SelectBuilder(id);
  }
}

// === the manager: save participation =========================================================

namespace {

// A saved count or ID: a 32-bit whole number.
std::optional<int> WholeNumber(const engine::Json& j) {
  // A number written with a fraction, even 3.0, counts as floating point and is refused. The range
  // is checked in 64 bits before the value is narrowed.
  if (!j.is_number_integer()) return std::nullopt;
  const auto v = j.get<long long>();
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// The only fields of a builder that are read back. A key that is absent from the save counts as 0.
struct SavedProgress {
  int level = 0, xp = 0;
};

}  // namespace

void BuilderManager::Save(SaveDataWrapper saveData) {
  engine::OrderedJson list = engine::OrderedJson::array();
  // Of these fields only level and xp are read back; the others come from the roster content, and
  // inUse is set anew as slots take their builders.
  for (const BuilderData& record : builders) {
    engine::OrderedJson r;
    // The template is written as a reference and never read back.
    r["template"] = {{"instanceID", record.ID()}};
    r["name"] = record.name;
    r["description"] = record.description;
    r["rarity"] = static_cast<int>(record.rarity);
    r["exclusive"] = record.exclusive;
    r["exclusiveUnlockInstruction"] = record.exclusiveUnlockInstruction;
    r["level"] = record.level;
    r["xp"] = record.xp;
    r["startThreshold"] = record.startThreshold;
    r["inUse"] = record.inUse;
    list.push_back(std::move(r));
  }
  engine::OrderedJson assignments = engine::OrderedJson::array();
  int count = SlotCount;
  // A session with the development override writes back the assignments that were loaded and the
  // player's own slot count, so its temporary builders do not enter the save.
  if (developmentBuilders) {
    for (int id : savedAssignments) assignments.push_back(id);
    count = playerSlotCount;
  } else {
    // Locked slots are skipped. UnlockSlot opens from the front, so the entries line up with the
    // leading slots, which RestoreAssignments reads by index.
    for (const auto& ref : slots) {
      const BuilderSlot* slot = ref.Get();
      if (!slot || !slot->Unlocked) continue;
      const int id = slot->CurrentID();
      assignments.push_back(id < 0 ? 0 : id);  // a slot without a builder keeps the basic one
    }
  }
  engine::OrderedJson save;
  save["builderDataList"] = std::move(list);
  save["slotAssignments"] = std::move(assignments);
  save["slotCount"] = count;
  saveData.Add("builderSave", save.dump());
  // Load takes the count from this separate entry; the copy inside the builder text is not read.
  saveData.Add("slotCount", count);
}

void BuilderManager::ReadBuilderSave(const std::string& text) {
  const auto refuse = [](const std::string& why) {
    engine::Log::Warning("Refused \"builderSave\": " + why + "; the roster and the slots' builders start as new");
  };
  // With the last argument false, a syntax error gives a discarded value instead of an exception,
  // and the next line tests for it.
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return refuse("not a JSON object");

  // Everything is read before anything changes, so a malformed part leaves the roster alone.
  std::vector<SavedProgress> progress;
  // A missing list is accepted and counts as empty, whereas one of the wrong type refuses the
  // whole text.
  if (root.contains("builderDataList")) {
    const engine::Json& list = root["builderDataList"];
    if (!list.is_array()) return refuse("builderDataList is not a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = "builderDataList[" + std::to_string(i) + "]";
      const engine::Json& entry = list[i];
      if (!entry.is_object()) return refuse(where + " is not an object");
      SavedProgress p;
      // One bad level or xp refuses the whole save text, not just its entry. Level and xp are
      // still only in the local list here.
      for (auto [key, value] : {std::pair{"level", &p.level}, std::pair{"xp", &p.xp}}) {
        if (!entry.contains(key)) continue;
        const std::optional<int> n = WholeNumber(entry[key]);
        if (!n || *n < 0) return refuse(where + "." + key + " is not a whole number of at least 0");
        *value = *n;
      }
      progress.push_back(p);
    }
  }
  std::vector<int> assignments;
  if (root.contains("slotAssignments")) {
    const engine::Json& list = root["slotAssignments"];
    if (!list.is_array()) return refuse("slotAssignments is not a list");
    // Entries past the greatest number of slots are not even checked, so a bad value there does no
    // harm to the rest.
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) < kMaxSlots; ++i) {
      const std::optional<int> id = WholeNumber(list[i]);
      if (!id) return refuse("slotAssignments[" + std::to_string(i) + "] is not a whole number");
      // An ID that fits no builder costs only its own slot, unlike an entry that is no whole
      // number. Each number stored is therefore a valid roster index, which RestoreAssignments
      // uses without checking.
      if (*id < 0 || *id >= static_cast<int>(builders.size())) {
        engine::Log::Warning("Saved slot " + std::to_string(i) + " names no builder (" + std::to_string(*id) +
                             "); it gets the basic builder");
        assignments.push_back(0);
      } else {
        assignments.push_back(*id);
      }
    }
  }

  // A list longer than the roster restores only its first entries.
  if (progress.size() > builders.size())
    engine::Log::Info("\"builderSave\" holds " + std::to_string(progress.size()) + " builders, the roster " +
                      std::to_string(builders.size()) + "; the rest are left out");
  // Progress is matched by position, not by name, so reordering the roster would hand levels to
  // other builders. Builders beyond the end of the saved list keep what they have.
  for (std::size_t i = 0; i < progress.size() && i < builders.size(); ++i) {
    builders[i].level = progress[i].level;
    builders[i].xp = progress[i].xp;
  }
  savedAssignments = std::move(assignments);
}

void BuilderManager::Load(LoadDataWrapper loadedData) {
  const SaveTable& table = loadedData.GetData();
  // A missing count keeps the present SlotCount without a word, a wrong type or negative number
  // keeps it with a warning, and one that is too large is cut to the limit.
  if (const SaveValue* value = table.Get("slotCount")) {
    const auto* count = std::get_if<std::int32_t>(value);
    if (!count || *count < 0) {
      engine::Log::Warning("Refused \"slotCount\": not a whole number of at least 0; kept " + std::to_string(SlotCount));
    } else if (*count > kMaxSlots) {
      engine::Log::Warning("\"slotCount\" " + std::to_string(*count) + " cut to " + std::to_string(kMaxSlots));
      SlotCount = kMaxSlots;
    } else {
      SlotCount = *count;
    }
  }
  // Taken before the override below replaces SlotCount, so Save can still write the player's
  // number.
  playerSlotCount = SlotCount;
  if (const SaveValue* value = table.Get("builderSave")) {
    if (const auto* text = std::get_if<std::string>(value)) {
      if (!text->empty()) ReadBuilderSave(*text);
    } else {
      engine::Log::Warning("Refused \"builderSave\": not a text; the roster and the slots' builders start as new");
    }
  }
  // The slots are created only once the count is final, and the upgrades are told after the slots
  // exist.
  if (developmentBuilders) SlotCount = *developmentBuilders;
  CreateSlots(SlotCount);
  TellSlotUpgrade();
  // The saved builders return once the upgrades have opened their slots.
  restoreOnLoad = true;
  const engine::Ref<BuilderManager> self(this);
  Subscribe(SaveManager::OnLoad, [self] {
    BuilderManager* m = self.Get();
    if (!m || !m->restoreOnLoad) return;
    m->restoreOnLoad = false;
    if (m->developmentBuilders)
      m->PlaceDevelopmentBuilders();
    else
      m->RestoreAssignments();
  });
}

// Start without a save: no assignments to bring back, so nothing waits for OnLoad unless the
// development override has builders to place.
void BuilderManager::LoadDefault() {
  playerSlotCount = SlotCount;
  savedAssignments.clear();
  if (developmentBuilders) SlotCount = *developmentBuilders;
  CreateSlots(SlotCount);
  TellSlotUpgrade();
  if (!developmentBuilders) return;
  restoreOnLoad = true;
  const engine::Ref<BuilderManager> self(this);
  Subscribe(SaveManager::OnLoad, [self] {
    BuilderManager* m = self.Get();
    if (!m || !m->restoreOnLoad) return;
    m->restoreOnLoad = false;
    m->PlaceDevelopmentBuilders();
  });
}

void BuilderManager::RestoreAssignments() {
  // Stops at the shorter of the two lists; slots still locked are passed over, and their saved
  // builder is not placed.
  for (std::size_t i = 0; i < savedAssignments.size() && i < slots.size(); ++i) {
    BuilderSlot* slot = slots[i].Get();
    if (!slot || !slot->Unlocked) continue;
    int id = savedAssignments[i];
    const BuilderData& record = builders[static_cast<std::size_t>(id)];
    // A builder works in one slot at a time, and only once found.
    if (id > 0 && (!record.Unlocked() || record.inUse)) {
      engine::Log::Warning("Saved slot " + std::to_string(i) + " names " + record.name + ", who is " +
                           (record.inUse ? "in another slot" : "not found yet") + "; it gets the basic builder");
      id = 0;
    }
    // Marks the builder as in use before the next slot is looked at. A save with builder 4 in two
    // slots thus gives the second slot the basic one.
    slot->SelectBuilder(id);
  }
}

void BuilderManager::Reset() {
  for (BuilderData& record : builders) record.inUse = false;
  // Slots that stay locked for the next building take no builder there.
  for (auto& ref : slots) {
    // The reference is cleared along with the despawn, so CurrentID reports -1 at once.
    BuilderSlot* slot = ref.Get();
    if (!slot || slot->Unlocked || !slot->HasLivingBuilder()) continue;
    slot->Current->Despawn();
    slot->Current.Reset();
  }
  // The override's slots, locked when the last building was completed, are opened and filled again
  // for the next one.
  if (developmentBuilders) PlaceDevelopmentBuilders();
}

engine::SceneObject& CreateBuilderManager(engine::Scene& scene, const RosterContent& roster,
                                          std::optional<int> developmentBuilders) {
  // The object stays inactive so that the roster and the interface references can be set before
  // Awake needs them. CreateBuilderInterface activates it.
  engine::SceneObject& o = scene.CreateObject("BuilderManager");
  o.SetActive(false);
  auto& manager = o.AddComponent<BuilderManager>();
  manager.builders = roster.builders;
  manager.initialThreshold = roster.initialThreshold;
  manager.rarityColors = roster.rarityColours;
  if (developmentBuilders) manager.developmentBuilders = std::clamp(*developmentBuilders, 0, BuilderManager::kMaxSlots);
  return o;
}

// === the slot ================================================================================

bool BuilderSlot::HasLivingBuilder() const {
  // A builder already marked for destruction counts as gone, although the reference can still
  // reach it.
  const BuilderController* b = Current.Get();
  return b && !b->Owner().DestroyPending();
}

// Gives -1 for an empty slot, which differs from the basic builder's 0; Save stores it as 0.
int BuilderSlot::CurrentID() const { return HasLivingBuilder() ? Current->ID : -1; }

// SetUnlocked may already have run by now, so the figure follows the present state and is not
// simply hidden.
void BuilderSlot::Start() {
  if (BuilderFigure* figure = preview.Get()) figure->Owner().SetActive(Unlocked);
}

// Changes what the slot shows and whether it can be tapped; a builder in it keeps working and must
// be removed separately.
void BuilderSlot::SetUnlocked(bool val) {
  Unlocked = val;
  if (engine::SceneObject* locked = lockedImage.Get()) locked->SetActive(!val);
  if (engine::Button* b = slotButton.Get()) b->interactable = val;
  if (BuilderFigure* figure = preview.Get()) figure->Owner().SetActive(val);
}

void BuilderSlot::SelectBuilder(int builderID) {
  BuilderManager* manager = BuilderManager::Instance();
  if (!manager) return;
  // The old builder goes back before the new one is assigned. If the same ID is chosen again, the
  // mark is cleared and then set; the other way round, a working builder would end up marked as
  // free.
  if (BuilderController* old = Current.Get()) {
    manager->ReturnBuilder(old->ID);
    if (!old->Owner().DestroyPending()) old->Despawn();
  }
  // On null the slot stays empty and its picture unchanged, because the old builder has already
  // left.
  BuilderController* placed = manager->AssignBuilder(builderID);
  Current = engine::Ref<BuilderController>(placed);
  if (!placed) return;
  if (BuilderFigure* figure = preview.Get())
    if (const BuilderData* record = manager->GetBuilderData(placed->ID)) figure->Show(record->builderTemplate.data);
}

void BuilderSlot::OpenBuilderSelection() {
  BuilderManager* manager = BuilderManager::Instance();
  BuilderSelectionUI* ui = manager ? manager->GetBuilderSelectionUI() : nullptr;
  if (!ui) return;
  // One panel serves all slots, so opening it replaces the previous callback and the choice goes
  // to the slot tapped last.
  const engine::Ref<BuilderSlot> self(this);
  ui->OnSelect = [self](int id) {
    if (BuilderSlot* slot = self.Get()) slot->SelectBuilder(id);
  };
  ui->Show();
  // The basic builder may work in several slots, so its entry cannot follow inUse as the others
  // do. It is judged by this slot alone: blocked when it already works here.
  if (BuilderSelectButton* basic = ui->defaultBuilderButton.Get()) {
    const bool holdsBasic = CurrentID() == 0;
    basic->SetInteractable(!holdsBasic);
    basic->SetInUse(holdsBasic);
  }
  const engine::Vec2 screen = GetInput().ScreenSize();
  // Must follow Show, because PlaceOver needs the panel width that Layout has just set.
  if (const auto rect = engine::Ui::ComputeRect(Owner(), screen)) ui->PlaceOver(rect->Center().x);
  CompleteTutorialStage(TutorialStage::Slots);
}

// Lays the row out again only when the number of slots or the canvas size has changed, for
// instance when the screen is turned.
void SlotBar::Update() {
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  if (!canvas) return;
  const engine::Vec2 size = canvas->CanvasSize(GetInput().ScreenSize());
  if (Owner().ChildCount() == laidOutCount_ && size.x == laidOutCanvas_.x && size.y == laidOutCanvas_.y) return;
  laidOutCount_ = Owner().ChildCount();
  laidOutCanvas_ = size;
  Layout();
}

void SlotBar::Layout() {
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  const engine::Vec2 canvasSize = canvas ? canvas->CanvasSize(GetInput().ScreenSize()) : engine::Vec2{540, 960};
  const float wantedSide = canvasSize.x > canvasSize.y ? landscapeSlotSize : slotSize;
  const int n = static_cast<int>(Owner().ChildCount());
  // At least 1, so a very narrow canvas cannot produce a zero or negative row width.
  const float available = std::max(1.0f, canvasSize.x - 2 * margin - reserveRight);
  const float wanted = static_cast<float>(n) * (wantedSide + gap) - gap;
  // Slots and gaps shrink by the same factor, so the row fits exactly: a row that wants 400 units
  // with 300 available is scaled by 0.75. An empty row has a negative width here and keeps the
  // factor 1.
  const float shrink = wanted > available && wanted > 0 ? available / wanted : 1;
  side_ = wantedSide * shrink;
  const float step = (wantedSide + gap) * shrink;
  if (auto* own = Owner().GetComponent<engine::UiRect>()) {
    own->sizeDelta = {available, wantedSide};
    // Centres the row in the part of the canvas to the left of the reserved strip.
    own->anchoredPosition.x = -reserveRight / 2;
  }
  for (int i = 0; i < n; ++i) {
    auto* r = Owner().Child(static_cast<std::size_t>(i))->GetComponent<engine::UiRect>();
    if (!r) continue;
    // Offsets are symmetrical about the middle: four slots stand at -1.5, -0.5, 0.5 and 1.5 steps,
    // three at -1, 0 and 1.
    const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * step;
    r->Place({0.5f, 0.5f}, {x, 0}, {side_, side_});
  }
}

// === the selection panel =====================================================================

BuilderSelectButton* BuilderSelectionUI::AddOption(const BuilderTemplate& builder) {
  if (!buttonTemplate) return nullptr;
  engine::SceneObject* parent = buttonParent.Get() ? buttonParent.Get() : &Owner();
  engine::SceneObject& o = GetScene().Instantiate(buttonTemplate, parent);
  std::string name = "Option";
  for (char c : builder.data.name)
    if (c != ' ') name.push_back(c);
  o.SetName(name);
  auto* entry = o.GetComponent<BuilderSelectButton>();
  if (!entry) return nullptr;
  // Remembered because OpenBuilderSelection sets the state of the basic builder's entry itself.
  if (builder.data.id == 0) defaultBuilderButton = engine::Ref<BuilderSelectButton>(entry);
  entry->Init(builder, *this);
  options_.emplace_back(entry);
  return entry;
}

// The callback runs first, so the entries refresh with the new inUse marks; the panel closes last.
void BuilderSelectionUI::Select(int toSelect) {
  if (OnSelect) OnSelect(toSelect);
  ButtonUpdate.Raise();
  Hide();
}

// The refresh decides which entries are active, and Layout places just those, so it has to come
// after.
void BuilderSelectionUI::Show() {
  UIPopup::Show();
  ButtonUpdate.Raise();
  Layout();
}

void BuilderSelectionUI::Layout() {
  // Inactive entries are skipped and leave no holes in the grid.
  std::vector<engine::UiRect*> listed;
  for (auto& ref : options_)
    if (BuilderSelectButton* entry = ref.Get(); entry && entry->Owner().ActiveSelf())
      if (auto* r = entry->Owner().GetComponent<engine::UiRect>()) listed.push_back(r);
  const int n = static_cast<int>(listed.size());
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  const engine::Vec2 size = canvas ? canvas->CanvasSize(GetInput().ScreenSize()) : engine::Vec2{540, 960};
  // No more columns than entries, but at least one, which also avoids a division by zero when
  // nothing is listed.
  const int cols = std::max(1, std::min(size.x > size.y ? landscapeColumns : columns, n));
  // Rounds up: seven entries in three columns need (7 + 2) / 3 = 3 rows.
  const int rows = (n + cols - 1) / cols;
  for (int k = 0; k < n; ++k) {
    const float x = padding + cellWidth * (static_cast<float>(k % cols) + 0.5f);
    // Negative because the cells are anchored to the top left corner and the rows run downward.
    const float y = -(padding + cellHeight * (static_cast<float>(k / cols) + 0.5f));
    listed[static_cast<std::size_t>(k)]->Place({0, 1}, {x, y}, {cellWidth - 8, cellHeight - 8});
  }
  if (engine::UiRect* box = panel.Get()) {
    // Room for the title above the grid.
    constexpr float kTitle = 40;
    // At least two cells wide, even for a single entry.
    box->sizeDelta = {static_cast<float>(std::max(cols, 2)) * cellWidth + 2 * padding,
                      static_cast<float>(rows) * cellHeight + 2 * padding + kTitle};
  }
}

// Centres the panel over the slot as far as the canvas edges allow. On a canvas 540 wide, a panel
// of 300 may move 120 either way: a slot at 50 asks for -220 and gets -120. A panel wider than the
// canvas stays centred.
void BuilderSelectionUI::PlaceOver(float slotCentreX) {
  engine::UiRect* box = panel.Get();
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  if (!box || !canvas) return;
  const float canvasWidth = canvas->CanvasSize(GetInput().ScreenSize()).x;
  const float limit = std::max(0.0f, (canvasWidth - box->sizeDelta.x) / 2);
  box->anchoredPosition.x = std::clamp(slotCentreX - canvasWidth / 2, -limit, limit);
}

// --- entries ---

void BuilderSelectButton::SetSelected(BuilderSelectButton* entry) {
  // The selection is shared by the entries: each hears the event and compares itself with the
  // selected one in UpdateMenu.
  selected_ = engine::Ref<BuilderSelectButton>(entry);
  onSelectionChange.Raise();
}

void BuilderSelectButton::Init(const BuilderTemplate& builderTemplate, BuilderSelectionUI& ui) {
  builderID = builderTemplate.data.id;
  BuilderManager* manager = BuilderManager::Instance();
  // Points to the manager's live record, so later refreshes see current xp and use. If it is null,
  // UpdateButton and UpdateMenu do nothing.
  builder = manager ? manager->GetBuilderData(builderID) : nullptr;
  ui_ = engine::Ref<BuilderSelectionUI>(&ui);
  if (engine::Label* label = nameLabel.Get()) label->text = builder ? builder->name : builderTemplate.data.name;
  if (BuilderFigure* figure = icon.Get()) figure->Show(builderTemplate.data);
  const engine::Ref<BuilderSelectButton> self(this);
  if (engine::Button* use = useButt.Get())
    use->onClick.AddListener([self] {
      if (BuilderSelectButton* entry = self.Get()) entry->Use();
    });
  if (engine::Button* view = viewButt.Get())
    view->onClick.AddListener([self] {
      BuilderSelectButton* entry = self.Get();
      if (BuilderManager* m = BuilderManager::Instance(); m && entry) m->ShowBuilderInfo(entry->builderID);
    });
  if (engine::Button* own = button.Get())
    own->onClick.AddListener([self] {
      if (BuilderSelectButton* entry = self.Get()) entry->Select();
    });
  if (engine::SceneObject* menu = selectedMenu.Get()) menu->SetActive(false);
  // Sets the first state at once, so builders not yet found are hidden before the panel is ever
  // shown.
  UpdateButton();
  Subscribe(ui.ButtonUpdate, [self] {
    if (BuilderSelectButton* entry = self.Get()) entry->UpdateButton();
  });
  Subscribe(onSelectionChange, [self] {
    if (BuilderSelectButton* entry = self.Get()) entry->UpdateMenu();
  });
}

void BuilderSelectButton::Use() {
  // Selecting runs outside callbacks and closes the panel, so the ID is copied first and the entry
  // looked up again afterwards.
  const int id = builderID;
  const engine::Ref<BuilderSelectButton> self(this);
  if (BuilderSelectionUI* ui = ui_.Get()) ui->Select(id);
  if (BuilderSelectButton* entry = self.Get()) entry->UpdateButton();
}

void BuilderSelectButton::UpdateButton() {
  if (!builder) return;
  // Entry 0 is skipped: it is always listed, and the slot that opens the panel sets its marks.
  if (builderID > 0) {
    SetInUse(builder->inUse);
    SetInteractable(!builder->inUse);
    // Locked builders are not listed.
    const bool listed = builder->Unlocked();
    if (Owner().ActiveSelf() != listed) Owner().SetActive(listed);
  }
  // Comes after SetInteractable, whose result it overrides for the entry itself; the Use button in
  // the menu stays disabled for a builder in use.
  const bool levelUpWaiting = builder->CanLevelUp();
  if (engine::SceneObject* mark = upgradeAvailableIndicator.Get()) mark->SetActive(levelUpWaiting);
  // A builder with a level-up waiting can be tapped even in use, to view its card.
  if (levelUpWaiting)
    if (engine::Button* own = button.Get()) own->interactable = true;
}

// Runs on each change of selection. With a level-up waiting, the selected entry opens its menu to
// offer use or view; otherwise the tap itself puts an available builder to work.
void BuilderSelectButton::UpdateMenu() {
  if (!builder) return;
  const bool isSelected = Selected() == this;
  engine::SceneObject* menu = selectedMenu.Get();
  if (builder->CanLevelUp()) {
    if (menu) menu->SetActive(isSelected);
    return;
  }
  if (menu) menu->SetActive(false);
  // The basic builder may work in any number of slots; any other only in one.
  const bool available = builderID == 0 || !builder->inUse;
  if (isSelected && available) Use();
}

void BuilderSelectButton::SetInteractable(bool value) {
  // The entry and its Use button change together, while View is left alone so that the card can
  // still be opened.
  if (engine::Button* use = useButt.Get()) use->interactable = value;
  if (engine::Button* own = button.Get()) own->interactable = value;
}

void BuilderSelectButton::SetInUse(bool value) {
  if (engine::SceneObject* mark = inUseIndicator.Get()) mark->SetActive(value);
}

void BuilderSelectButton::OnDisable() {
  // Only the entry that holds the selection may clear it. No event is raised here, so the menu has
  // to be closed directly.
  if (selected_.Get() == this) selected_.Reset();
  // The next time the panel shows, no entry is selected.
  if (engine::SceneObject* menu = selectedMenu.Get()) menu->SetActive(false);
}

// === the collection window ===================================================================

void BuilderCollectionDisplay::Open(int idToOpen) {
  // The argument is a position in the sorted roster, not a builder ID. Cards are made once, on the
  // first opening, in sorted order; later openings reuse them.
  BuilderManager* manager = BuilderManager::Instance();
  if (!manager) return;
  if (!initialised) {
    for (BuilderData* record : manager->GetSortedBuilders()) {
      if (!cardTemplate) break;
      auto* card = GetScene().Instantiate(cardTemplate, &Owner()).GetComponent<LootBoxCard>();
      if (!card) continue;
      card->Setup(*record);
      builderCards.emplace_back(card);
    }
    initialised = true;
  }
  if (UIManager* ui = UIManager::Instance()) ui->SwitchView(View::Loot);
  // The pages are set before the jump to one of them. A position of -1, from a builder not found,
  // opens the first page.
  Show();
  RefreshCollection();
  if (Pagination::PaginationHandler* pages = pagination.Get()) pages->SnapToPage(std::max(0, idToOpen));
}

void BuilderCollectionDisplay::Close() {
  if (UIManager* ui = UIManager::Instance()) ui->SwitchView(View::Gameplay);
}

// Each card is updated before its active state is read, and only active cards become pages.
void BuilderCollectionDisplay::RefreshCollection() {
  std::vector<engine::SceneObject*> pages;
  for (auto& ref : builderCards) {
    LootBoxCard* card = ref.Get();
    if (!card) continue;
    card->UpdateDisplay();
    if (card->Owner().ActiveSelf()) pages.push_back(&card->Owner());
  }
  if (Pagination::PaginationHandler* handler = pagination.Get()) handler->SetPages(pages);
}

// Reacts to the pager's page event and reads the page number as a position in the sorted roster.
// An index outside it leaves the upgrade button as it was.
void BuilderCollectionDisplay::SetSelected(int index) {
  selectedIndex_ = index;
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("PageFlip", 0.25f);
  BuilderManager* manager = BuilderManager::Instance();
  if (!manager) return;
  const auto& sorted = manager->GetSortedBuilders();
  if (index >= 0 && index < static_cast<int>(sorted.size())) UpdateUpgradeButton(*sorted[static_cast<std::size_t>(index)]);
}

void BuilderCollectionDisplay::UpdateUpgradeButton(BuilderData& record) {
  engine::Button* button = upgradeButton.Get();
  const auto texts = [this](const std::string& title, const std::string& info) {
    if (engine::Label* t = buttonTitleLabel.Get()) t->text = title;
    if (engine::Label* i = buttonInfoLabel.Get()) i->text = info;
  };
  // The listener for the builder shown before goes first, on every path, so that a click cannot
  // level up the wrong one.
  if (button) button->onClick.RemoveCodeListeners();
  if (record.rarity == BuilderRarity::Default) {
    texts("NO UPGRADE", "The basic character cannot be upgraded.");
    if (button) button->interactable = false;
    return;
  }
  if (!record.Unlocked()) {
    texts("LOCKED", record.exclusive ? record.exclusiveUnlockInstruction : "Open chests to unlock");
    if (button) button->interactable = false;
    return;
  }
  // Names the full threshold for the next level, not the cards still missing: at level 1 with a
  // start threshold of 10 it asks for 20.
  texts("UPGRADE", "Requires x" + std::to_string(record.XPThreshold()) + " " + record.name + " cards");
  if (!button) return;
  button->interactable = record.CanLevelUp();
  if (!button->interactable) return;
  const engine::Ref<BuilderCollectionDisplay> self(this);
  // Points into the manager's roster, so it outlives this call, unlike the local reference.
  BuilderData* shown = &record;
  button->onClick.AddListener([self, shown] {
    BuilderCollectionDisplay* display = self.Get();
    // LevelUp checks the xp again itself, so a click that comes too late changes nothing and plays
    // no effect.
    if (!display || !shown->LevelUp()) return;
    if (engine::ParticleEffect* particles = display->levelUpParticles.Get()) particles->Play();
    if (BuilderManager* m = BuilderManager::Instance()) {
      const int position = m->GetSortedID(*shown);
      if (position >= 0 && position < static_cast<int>(display->builderCards.size()))
        if (LootBoxCard* card = display->builderCards[static_cast<std::size_t>(position)].Get()) card->ShowLevelUp();
    }
    // Level and threshold have changed, so text and state are worked out again; surplus xp may
    // allow another level at once.
    display->UpdateUpgradeButton(*shown);
  });
}

}  // namespace cobbleton
