// The guides' content: the introduction's pages (content/introduction.json) and the tutorial's
// steps (content/tutorial.json), read and checked once at start.
//
//   introduction.json: {"pages": [{"description": "...", "optionOne": "...", "optionTwo": "..."}]}
//   tutorial.json: {"steps": [{"stage": "Upgrade" | "Slots", "instructions": "...",
//                   "marker": "OverUpgradeBar", "objects": ["UpgradePointer"],
//                   "finishShows": ["MapButton"], "waitForNextStepTrigger": false,
//                   "nextStep": 1}]}
// A step's "marker" names the layout marker its instruction panel copies, "objects" the scene
// objects shown with it, "finishShows" the objects its completion shows for good (again on every
// load). The names are those of kTutorialMarkers and kTutorialObjects.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tutorial_manager.h"

namespace cobbleton {

inline constexpr std::array<std::string_view, 2> kTutorialMarkers{"OverUpgradeBar", "OverSlotBar"};
inline constexpr std::array<std::string_view, 3> kTutorialObjects{"UpgradePointer", "SlotPointer", "MapButton"};

struct IntroPageContent {
  std::string description, optionOne, optionTwo;
};

struct TutorialStepContent {
  TutorialStage stage = TutorialStage::Upgrade;
  std::string instructions;
  std::string marker;
  std::vector<std::string> objects, finishShows;
  bool waitForNextStepTrigger = false;
  int nextStep = -1;
};

struct GuideContent {
  std::vector<IntroPageContent> pages;
  std::vector<TutorialStepContent> steps;
};

// Both files; each problem is one "FILE: record: key: what is wrong" line.
[[nodiscard]] GuideContent LoadGuideContent(std::vector<std::string>& problems);
// The same from texts (tests).
[[nodiscard]] std::vector<IntroPageContent> ParseIntroductionPages(std::string_view text, std::vector<std::string>& problems);
[[nodiscard]] std::vector<TutorialStepContent> ParseTutorialSteps(std::string_view text, std::vector<std::string>& problems);

}  // namespace cobbleton
