// The roster and the slots.
//
// BuilderManager keeps one record (BuilderData) per kind of builder the game offers, with the
// player's progress on it: cards collected (`xp`), level, and whether it works in a slot. It owns
// the builder slots, the places on the interface that each hold one working builder on the site:
// tapping a slot opens the selection panel (BuilderSelectionUI, one BuilderSelectButton per
// builder) and choosing a builder there replaces the slot's builder on the site. The collection
// window (BuilderCollectionDisplay) shows every builder as a card, with the button that spends
// cards to level a builder up.
//
// Cards add 1 each to a builder's `xp`. A builder with no card and level 0 is locked (the basic
// builder never is); a level-up costs `startThreshold x (level + 1)` cards, and cards beyond that
// carry over. A level-up changes only the record: builders already on the site keep the level
// they were given until they are next assigned.
//
// Slots: created locked, unlocked with the basic builder (UnlockSlot, the slot upgrade's
// effect), given other builders by the player, locked when the building is finished
// (LockSlots, bound to the site's completion), and unlocked again for the next building. The
// scene binds Reset to the site's clearing: then no builder is in use any more and the builders
// of slots that stay locked leave the site.
//
// Save tags: "builderSave" (the roster's levels and cards and the slots' builders, as JSON) and
// "slotCount". Load creates the slots; the saved builders go back into the slots the upgrades
// have unlocked once every participant has loaded (SaveManager::OnLoad).
//
// Sections: the record, the manager, the slot, the selection panel and its entries, the
// collection window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builders/builder_controller.h"
#include "builders/builder_templates.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/math/colour.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"

namespace cobbleton {

namespace Pagination {
class PaginationHandler;
}
class LootBoxCard;
class BuilderFigure;
class BuilderSelectionUI;
class BuilderCollectionDisplay;
class BuilderSlot;

enum class BuilderRarity : std::int32_t { Default = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };
inline constexpr int kRarityCount = 5;
[[nodiscard]] const char* RarityName(BuilderRarity rarity);
[[nodiscard]] std::optional<BuilderRarity> RarityFromName(std::string_view name);

// A fill of `part / whole` clamped to 0..1: empty, never NaN, when `whole` is 0 or below.
[[nodiscard]] float FillOf(double part, double whole);

// === the record ==============================================================================

struct BuilderData {
  // The builder placed for this entry; its data's id is the entry's index in the roster.
  BuilderTemplate builderTemplate;
  std::string name;  // also what "Requires x" texts and look-ups by name use
  std::string description;
  BuilderRarity rarity = BuilderRarity::Default;  // Default: the basic builder, never levelled
  bool exclusive = false;                          // never drawn from card boxes
  std::string exclusiveUnlockInstruction;
  // The player's progress: the level (shown as level + 1) and the cards towards the next one.
  int level = 0;
  int xp = 0;
  int startThreshold = 10;  // cards per level step; the manager's initialThreshold
  bool inUse = false;       // working in a slot

  [[nodiscard]] int ID() const { return builderTemplate.data.id; }
  // Found: a card or a level, and the basic builder always.
  [[nodiscard]] bool Unlocked() const { return rarity == BuilderRarity::Default || xp > 0 || level > 0; }
  // Cards the next level costs: startThreshold x (level + 1), at most the largest int.
  [[nodiscard]] int XPThreshold() const;
  // Enough cards for the next level (never for the basic builder, nor with no threshold).
  [[nodiscard]] bool CanLevelUp() const;
  // Cards towards the next level as a bar's fill; full when a level costs no cards.
  [[nodiscard]] float ProgressFill() const { return ProgressFillOf(xp); }
  // `cards` towards the next level as a bar's fill (full without a threshold).
  [[nodiscard]] float ProgressFillOf(double cards) const;

  // Adds cards (an amount of 0 or below adds none; the count stops at the largest int).
  void AddXP(int amount);
  // Spends the old level's threshold of cards and goes up one level (the surplus stays), playing
  // "LevelUp". False, with nothing changed, without enough cards or for the basic builder.
  bool LevelUp();
};

// === the manager =============================================================================

class BuilderManager : public engine::Component, public engine::SingleInstance<BuilderManager>, public ISaveLoad {
 public:
  BuilderManager() { WantsUpdate(); }

  // --- scene-set (before the manager's object is first active) ---
  engine::Template slotTemplate;                   // a BuilderSlot on a UiRect
  engine::Ref<engine::SceneObject> slotHolder;     // parent of the slots (a SlotBar lays them out)
  engine::Ref<BuilderSelectionUI> builderSelectUI;
  engine::Ref<engine::SceneObject> upgradeAvailableIndicator;  // shown while a builder can level up
  engine::Ref<BuilderCollectionDisplay> collectionDisplay;
  std::array<engine::Colour, kRarityCount> rarityColors{};  // by BuilderRarity value
  int initialThreshold = 10;
  std::vector<BuilderData> builders;  // the roster, in ID order; entry 0 is the basic builder
  // Development override (`--builders K`): every building starts with K slots, all unlocked,
  // each with the basic builder. The save keeps the player's own slots as they were loaded.
  std::optional<int> developmentBuilders;
  // With the override, the roster entries the slots hold in turn (`--builders-from`); empty:
  // the basic builder in every slot. The slots then keep them: the set is the command's.
  std::vector<int> developmentIDs;

  // Slots in existence, locked or not.
  int SlotCount = 2;

  // --- the roster ---
  // Adds cards to builder `id` (a card drawn from a box, a test, a reward).
  void AddBuilderXP(int id, int amount);
  // The record, or nullptr after logging "Builder not found...".
  [[nodiscard]] BuilderData* GetBuilderData(int id);
  [[nodiscard]] BuilderData* GetBuilderData(std::string_view nameToFind);
  // Every entry of that rarity that is not exclusive, in roster order.
  [[nodiscard]] std::vector<int> GetBuilderIDsFromRarity(BuilderRarity target) const;
  // The roster's colour of a rarity, or the colour-blind palette's while it is on.
  [[nodiscard]] engine::Colour GetColorForRarity(BuilderRarity target) const;
  // The position in the display order of the record with that ID, or -1 after logging
  // "Builder does not exist...".
  [[nodiscard]] int GetSortedID(const BuilderData& toFind) const;
  // One card more for every builder (for actions wired in the scene).
  void UnlockAll();

  [[nodiscard]] std::vector<BuilderData>& GetBuilders() { return builders; }
  // The records by rarity (Default first), then by name; valid once the manager has woken.
  [[nodiscard]] const std::vector<BuilderData*>& GetSortedBuilders() const { return sorted; }
  [[nodiscard]] BuilderSelectionUI* GetBuilderSelectionUI() const { return builderSelectUI.Get(); }

  // --- builders on the site ---
  // A builder of entry `id` under the site, set up at the record's level and registered with the
  // site; the record is in use from then on. None (nullptr) on a finished site, for an unknown
  // id, or without a site.
  BuilderController* AssignBuilder(int id);
  // The record is no longer in use (negative ids are ignored).
  void ReturnBuilder(int id);

  // --- slots ---
  // The first locked slot opens with the basic builder; nothing when all are open.
  void UnlockSlot();
  // One more (locked) slot, and the slot upgrade told the new count.
  void AddSlot();
  // Every slot locks; their builders stay until replaced or removed.
  void LockSlots();
  [[nodiscard]] const std::vector<engine::Ref<BuilderSlot>>& Slots() const { return slots; }
  [[nodiscard]] int UnlockedSlotCount() const;

  // Hides the selection panel and opens the collection at that builder's card.
  void ShowBuilderInfo(int id);

  // --- save participation and the move to the next building ---
  void Save(SaveDataWrapper saveData) override;
  // Never throws: a malformed "builderSave" or "slotCount" is logged and left out, the rest
  // loads.
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;
  // Bound to the site's clearing: no record is in use; slots that stay locked lose their builders.
  void Reset();

  // Saved assignments and "slotCount" are bounded: a larger number is cut to this.
  static constexpr int kMaxSlots = 1000;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void CreateSlots(int count);
  // The slot upgrade's maximum follows the slot count.
  void TellSlotUpgrade();
  void LinkToEconomy();
  // The saved builders back into the unlocked slots, once every participant has loaded.
  void RestoreAssignments();
  void PlaceDevelopmentBuilders();
  void ReadBuilderSave(const std::string& text);

  std::vector<BuilderData*> sorted;
  std::vector<engine::Ref<BuilderSlot>> slots;
  std::vector<int> savedAssignments;
  int playerSlotCount = 2;  // the slots the player owns (what is saved under the override)
  bool restoreOnLoad = false;
  bool linked = false;
};

// The roster as content gives it (builders/roster_content.h reads it).
struct RosterContent {
  std::vector<BuilderData> builders;
  int initialThreshold = 10;
  std::array<engine::Colour, kRarityCount> rarityColours{};
};

// Places the manager with the roster. Its object stays inactive until its interface is wired
// (CreateBuilderInterface activates it); its place among the roots is its place in the save
// store's order.
engine::SceneObject& CreateBuilderManager(engine::Scene& scene, const RosterContent& roster,
                                          std::optional<int> developmentBuilders);

// === the slot ================================================================================

class BuilderSlot : public engine::Component {
 public:
  engine::Ref<BuilderController> Current;  // the builder working for this slot, or none
  bool Unlocked = false;
  engine::Ref<engine::SceneObject> lockedImage;  // shown while locked
  engine::Ref<BuilderFigure> preview;            // the builder's icon, shown while unlocked
  engine::Ref<engine::Button> slotButton;        // opens the selection panel

  void SetUnlocked(bool val);
  // Replaces the slot's builder with one of entry `builderID`. On a finished site no builder
  // comes and the slot is left without one (its preview as it was).
  void SelectBuilder(int builderID);
  // The slot's button: the panel opens for this slot, placed over it.
  void OpenBuilderSelection();
  // The ID of the living builder, or -1.
  [[nodiscard]] int CurrentID() const;
  [[nodiscard]] bool HasLivingBuilder() const;

 protected:
  void Start() override;
};

// Lays its children (the slots) out in a row along the bottom of the screen, centred, shrinking
// them when the row would not fit the canvas. A landscape screen has little height under the
// building, so its slots are smaller.
class SlotBar : public engine::Component {
 public:
  SlotBar() { WantsUpdate(); }
  float slotSize = 76, landscapeSlotSize = 62, gap = 10, margin = 12;
  // Canvas units kept free at the right end of the row (the collection button stands there).
  float reserveRight = 0;
  // The side of a slot as laid out last.
  [[nodiscard]] float SlotSide() const { return side_; }
  void Layout();

 protected:
  void Update() override;

 private:
  std::size_t laidOutCount_ = static_cast<std::size_t>(-1);
  engine::Vec2 laidOutCanvas_{-1, -1};
  float side_ = 0;
};

// === the selection panel =====================================================================

class BuilderSelectButton;

class BuilderSelectionUI : public UIPopup {
 public:
  engine::Ref<BuilderSelectButton> defaultBuilderButton;  // the basic builder's entry
  engine::Template buttonTemplate;                        // a BuilderSelectButton
  engine::Ref<engine::SceneObject> buttonParent;
  engine::Ref<engine::UiRect> panel;  // the box placed over the slot (the rest is a backdrop)
  int columns = 4, landscapeColumns = 6;  // entries a row (landscape: the canvas wider than tall)
  float cellWidth = 96, cellHeight = 108, padding = 12;
  // Where a choice goes: the slot that opened the panel sets it.
  std::function<void(int)> OnSelect;
  // Raised when the panel shows and after every choice; every entry refreshes on it.
  engine::Event<> ButtonUpdate;

  // One entry for `builder` under buttonParent; the basic builder's becomes defaultBuilderButton.
  BuilderSelectButton* AddOption(const BuilderTemplate& builder);
  // Passes the choice on, refreshes the entries and hides the panel.
  void Select(int toSelect);
  // Shows the panel, refreshing every entry, and lays out the entries listed.
  void Show() override;
  // Puts the panel's box over `slotCentreX` (canvas units from the left), then keeps it on the
  // screen: its x is clamped to +-(canvas width - panel width) / 2.
  void PlaceOver(float slotCentreX);
  [[nodiscard]] const std::vector<engine::Ref<BuilderSelectButton>>& Options() const { return options_; }

 private:
  void Layout();
  std::vector<engine::Ref<BuilderSelectButton>> options_;
};

class BuilderSelectButton : public engine::Component {
 public:
  engine::Ref<BuilderFigure> icon;
  engine::Ref<engine::SceneObject> inUseIndicator, upgradeAvailableIndicator;
  engine::Ref<engine::Label> nameLabel;
  engine::Ref<engine::Button> useButt;   // uses this builder
  engine::Ref<engine::Button> viewButt;  // shows this builder's card
  engine::Ref<engine::SceneObject> selectedMenu;  // the two buttons, for the selected entry
  engine::Ref<engine::Button> button;             // the entry itself
  int builderID = -1;
  BuilderData* builder = nullptr;

  // The entry last tapped (none when it was hidden), shared by every entry.
  [[nodiscard]] static BuilderSelectButton* Selected() { return selected_.Get(); }
  static void SetSelected(BuilderSelectButton* entry);
  // Raised whenever Selected is set.
  static inline engine::Event<> onSelectionChange;

  void Init(const BuilderTemplate& builderTemplate, BuilderSelectionUI& ui);
  // In use and locked marks, the upgrade mark and what can be pressed, from the record.
  void UpdateButton();
  // On a change of Selected: a builder with a level-up waiting shows its menu (use or view);
  // any other selected builder not in use is used at once.
  void UpdateMenu();
  // The entry's own tap.
  void Select() { SetSelected(this); }
  void SetInteractable(bool value);
  void SetInUse(bool value);

 protected:
  void OnDisable() override;

 private:
  void Use();
  engine::Ref<BuilderSelectionUI> ui_;
  static inline engine::Ref<BuilderSelectButton> selected_;
};

// === the collection window ===================================================================

class BuilderCollectionDisplay : public UIWindow {
 public:
  engine::Template cardTemplate;  // a LootBoxCard
  engine::Ref<Pagination::PaginationHandler> pagination;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Label> buttonInfoLabel, buttonTitleLabel;
  engine::Ref<engine::ParticleEffect> levelUpParticles;
  std::vector<engine::Ref<LootBoxCard>> builderCards;  // one per record, in display order
  bool initialised = false;

  // Shows the window at the card in display position `idToOpen` (the Loot view).
  void Open(int idToOpen);
  // Back to the gameplay view (the window's close action).
  void Close();
  // The list settled on page `index`: the page-flip sound and the button for that builder.
  void SetSelected(int index);
  // Every card redrawn and the active ones made the pages.
  void RefreshCollection();
  // The upgrade button's texts and action for `record`.
  void UpdateUpgradeButton(BuilderData& record);
  [[nodiscard]] int SelectedIndex() const { return selectedIndex_; }

 private:
  int selectedIndex_ = -1;
};

}  // namespace cobbleton
