// The trophies of content/achievements.json: what each one is called, what the player does to
// earn it (its kind and goal) and the colour of its badge. The list is read and checked once at
// start; each fault names the file, the record and the key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"

namespace cobbleton {

// What a trophy counts. Tallies (buildings, gold, boxes, bonuses, adverts, blasts, streaks) are kept by the
// achievement manager; the others are read from the game as it stands.
enum class AchievementKind {
  BuildingsFinished,  // buildings completed
  GoldEarned,         // gold earned in all, never less for spending
  RarityFound,        // builders found of the record's rarity
  EveryRarityFound,   // rarities (common to legendary) with a builder found
  LegendaryAtWork,    // legendary builders working on the site
  BuilderLevel,       // the highest level a builder reached (as shown, from 1)
  DailyStreak,        // daily rewards claimed on days in a row, the longest run so far
  BombBlast,          // blocks a single blast completed, the best so far
  AccountLevel,       // the account's level
  BoxesOpened,        // card boxes opened
  BonusesTaken,       // timed bonuses taken
  AdvertsWatched,     // adverts watched to their end
};
inline constexpr int kAchievementKindCount = 12;
[[nodiscard]] const char* AchievementKindName(AchievementKind kind);
[[nodiscard]] std::optional<AchievementKind> AchievementKindFromName(std::string_view name);

struct AchievementData {
  std::string id;
  std::string title;
  std::string description;  // "{goal}" stands for the goal in the game's short notation
  AchievementKind kind = AchievementKind::BuildingsFinished;
  double goal = 1;
  int rarity = 0;  // RarityFound: the BuilderRarity value
  engine::Colour colour;

  // The description with its goal written in.
  [[nodiscard]] std::string Text() const;
};

// Reads the list; nullopt, with one "achievements.json: achievements[i].key: why" per fault.
[[nodiscard]] std::optional<std::vector<AchievementData>> ParseAchievements(std::string_view text,
                                                                            std::vector<std::string>& problems);
[[nodiscard]] std::optional<std::vector<AchievementData>> LoadAchievementContent(std::vector<std::string>& problems);

}  // namespace cobbleton
