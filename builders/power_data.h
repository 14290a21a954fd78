// What a special builder's template adds to a plain one: its kind and the tuning of its power,
// read from the "special" record of a builder template (content/builders.json):
//   {"kind": "Aura", "globalStatBonuses": [{"type": "DigSpeed", "baseAmount": 0.1,
//     "amountPerLevel": 0.01}, ...]}
//   {"kind": "DancingAura", "globalStatBonuses": [...], "startDanceTime": 4, "startDanceIncome": 5}
//   {"kind": "Frenzy", "startFrenzyBoost": 0.5, "boostAmountPerLevel": 0.05,
//     "startFrenzyChance": 0.2, "chancePerLevel": 0.01, "startDuration": 5, "durationPerLevel": 0.5}
//   {"kind": "Summoner", "summonType": "Digging" | "Building" | "All", "initialSpawnChance": 0.2,
//     "spawnChancePerLevel": 0.01, "initialMinionLifetime": 10, "minionLifetimePerLevel": 1,
//     "minion": {a builder template with "temporaryBuilder": true}}
// Every value at level L is its start value + its per-level amount x L.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "builders/builder_controller.h"

namespace cobbleton {

struct BuilderTemplateData;

enum class SpecialKind : std::int32_t { None = 0, Aura = 1, DancingAura = 2, Frenzy = 3, Summoner = 4 };
enum class SummonType : std::int32_t { Digging = 0, Building = 1, All = 2 };

[[nodiscard]] const char* SpecialKindName(SpecialKind k);
[[nodiscard]] std::optional<SpecialKind> SpecialKindFromName(std::string_view name);
[[nodiscard]] const char* SummonTypeName(SummonType t);
[[nodiscard]] std::optional<SummonType> SummonTypeFromName(std::string_view name);

// A value that grows with the level.
struct LevelValue {
  float start = 0;
  float perLevel = 0;
  [[nodiscard]] float At(int level) const { return start + perLevel * static_cast<float>(level); }
};

struct SpecialData {
  SpecialKind kind = SpecialKind::None;
  // Aura and dancing aura builders.
  std::vector<StatBonus> globalStatBonuses;
  float startDanceTime = 4;    // seconds of game time per dance
  float startDanceIncome = 5;  // gold per dance before multipliers
  // Frenzy builders.
  LevelValue frenzyBoost{0.5f, 0};
  LevelValue frenzyChance{0.1f, 0};
  LevelValue frenzyDuration{5, 0};
  // Summoners.
  SummonType summonType = SummonType::All;
  LevelValue spawnChance{0.1f, 0};
  LevelValue minionLifetime{10, 0};
  std::shared_ptr<const BuilderTemplateData> minion;
};

}  // namespace cobbleton
