/*
 * Turns the two guide resources into checked content. The loader reads each text and hands it to
 * that file's parser, which takes the named list out of the JSON and walks its records through a
 * small reader that checks each key. Faults don't stop the work: they are appended to the caller's
 * problems list, and the bad value stays empty or at its default. The returned content can
 * therefore be partial, and only the problems list tells whether it is usable.
 */
#include "scene/guide_content.h"

#include <algorithm>
#include <optional>

#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

namespace {

constexpr const char* kIntroFile = "introduction.json";
constexpr const char* kTutorialFile = "tutorial.json";

// Borrows the record and the problems list by reference, so it must not outlive the parsed list;
// the parsers make a new one for each entry.
struct Reader {
  const engine::Json& record;
  std::string where;
  std::vector<std::string>& problems;

  void Problem(const std::string& key, const std::string& what) const { problems.push_back(where + ": " + key + ": " + what); }

  // An empty result for a required key means the problem is already reported, so callers skip
  // their own checks on it. With required false, a missing key or empty text passes silently, but
  // a value of another type is still reported.
  std::string Text(const char* key, bool required = true) const {
    if (!record.contains(key)) {
      if (required) Problem(key, "missing");
      return {};
    }
    if (!record[key].is_string() || (required && record[key].get<std::string>().empty())) {
      Problem(key, "needs a text");
      return {};
    }
    return record[key].get<std::string>();
  }

  template <std::size_t N>
  std::vector<std::string> Names(const char* key, const std::array<std::string_view, N>& known) const {
    std::vector<std::string> names;
    if (!record.contains(key)) return names;
    if (!record[key].is_array()) {
      Problem(key, "needs a list of names");
      return names;
    }
    for (const auto& entry : record[key]) {
      // An entry that is not a string becomes an empty name, which fails the lookup below and is
      // reported there.
      const std::string name = entry.is_string() ? entry.get<std::string>() : std::string();
      if (std::find(known.begin(), known.end(), name) == known.end()) {
        Problem(key, "\"" + name + "\" is no object the tutorial knows");
        continue;
      }
      names.push_back(name);
    }
    return names;
  }
};

std::optional<engine::Json> ReadList(const char* file, const char* key, std::vector<std::string>& problems,
                                     std::string_view text) {
  // The last argument turns exceptions off: malformed text gives a discarded value instead of
  // throwing.
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  const engine::Json* list = engine::ContentList(root, key, file, problems);
  if (!list) return std::nullopt;
  if (list->empty()) {
    problems.push_back(std::string(file) + ": " + key + ": needs at least one entry");
    return std::nullopt;
  }
  // Returned as a copy, since root ends with this function.
  return *list;
}

}  // namespace

std::vector<IntroPageContent> ParseIntroductionPages(std::string_view text, std::vector<std::string>& problems) {
  std::vector<IntroPageContent> pages;
  const auto list = ReadList(kIntroFile, "pages", problems, text);
  if (!list) return pages;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Reader r{(*list)[i], std::string(kIntroFile) + ": pages[" + std::to_string(i) + "]", problems};
    pages.push_back({r.Text("description"), r.Text("optionOne"), r.Text("optionTwo")});
  }
  return pages;
}

std::vector<TutorialStepContent> ParseTutorialSteps(std::string_view text, std::vector<std::string>& problems) {
  std::vector<TutorialStepContent> steps;
  const auto list = ReadList(kTutorialFile, "steps", problems, text);
  if (!list) return steps;
  const int count = static_cast<int>(list->size());
  for (int i = 0; i < count; ++i) {
    const engine::Json& record = (*list)[static_cast<std::size_t>(i)];
    const Reader r{record, std::string(kTutorialFile) + ": steps[" + std::to_string(i) + "]", problems};
    TutorialStepContent step;
    const std::string stage = r.Text("stage");
    // Upgrade needs no branch because it is the step's default.
    if (stage == "Slots") {
      step.stage = TutorialStage::Slots;
    } else if (stage != "Upgrade" && !stage.empty()) {
      r.Problem("stage", "\"" + stage + "\" is neither Upgrade nor Slots");
    }
    step.instructions = r.Text("instructions");
    step.marker = r.Text("marker");
    if (!step.marker.empty() && std::find(kTutorialMarkers.begin(), kTutorialMarkers.end(), step.marker) == kTutorialMarkers.end())
      r.Problem("marker", "\"" + step.marker + "\" is no layout marker of the tutorial");
    step.objects = r.Names("objects", kTutorialObjects);
    step.finishShows = r.Names("finishShows", kTutorialObjects);
    if (record.contains("waitForNextStepTrigger")) {
      if (record["waitForNextStepTrigger"].is_boolean()) {
        step.waitForNextStepTrigger = record["waitForNextStepTrigger"].get<bool>();
      } else {
        r.Problem("waitForNextStepTrigger", "needs true or false");
      }
    }
    if (record.contains("nextStep")) {
      const auto& next = record["nextStep"];
      // The type is tested before the value is read, and the range is checked as long long before
      // narrowing to int. With 3 steps, -1 to 2 pass and 3 is refused.
      if (!next.is_number_integer() || next.get<long long>() < -1 || next.get<long long>() >= count) {
        r.Problem("nextStep", "needs -1 (none) or the index of a step (0 to " + std::to_string(count - 1) + ")");
      } else {
        step.nextStep = next.get<int>();
      }
    }
    // Added even when it has problems, so that later steps keep the indices nextStep refers to.
    steps.push_back(std::move(step));
  }
  return steps;
}

GuideContent LoadGuideContent(std::vector<std::string>& problems) {
  GuideContent content;
  for (const char* file : {kIntroFile, kTutorialFile}) {
    std::string why;
    const auto text = engine::Files::ReadResource(file, &why);
    if (!text) {
      problems.push_back(std::string(file) + ": " + why);
      // The other file is still read, so one run reports the problems of both.
      continue;
    }
    // Compares pointers, not characters; this holds because the loop goes over these same two
    // constants.
    if (file == kIntroFile) {
      content.pages = ParseIntroductionPages(*text, problems);
    } else {
      content.steps = ParseTutorialSteps(*text, problems);
    }
  }
  return content;
}

}  // namespace cobbleton
