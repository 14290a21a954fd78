/*
 * Turns the text of a builder list into a roster, or into messages saying why it cannot. The text
 * is read twice: ParseBuilderTemplates makes the templates, then the same text is parsed as raw
 * JSON for the keys that belong to the roster alone, and each raw entry is joined to its template
 * by name. The reader adds problems to the caller's list and carries on, so one run can report
 * several. A roster comes back only if that list did not grow.
 */
#include "builders/roster_content.h"

#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

namespace {

// Keeps the file name as a view and the problem list by reference, so both must outlive the
// reader; ParseRoster uses one for a single call.
class RosterReader {
 public:
  RosterReader(std::string_view file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

  void Problem(const std::string& where, const std::string& why) {
    problems_.push_back(std::string(file_) + ": " + where + ": " + why);
    ok = false;
  }
  void EntryProblem(const std::string& name, const std::string& key, const std::string& why) {
    Problem("template \"" + name + "\": " + key, why);
  }

  void ReadThreshold(const engine::Json& root, RosterContent& out) {
    if (!root.contains("initialThreshold")) return Problem("initialThreshold", "missing (cards per level step)");
    const engine::Json& v = root["initialThreshold"];
    // The type is tested before the value is taken, so 2.5 or "5" is refused here. The range is
    // tested as a long long, before the value narrows to int: 4294967297 would otherwise wrap to 1
    // and pass.
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxInitialThreshold)
      return Problem("initialThreshold",
                     "must be a whole number from 1 to " + std::to_string(kMaxInitialThreshold) + " (cards per level step)");
    out.initialThreshold = v.get<int>();
  }

  void ReadColours(const engine::Json& root, RosterContent& out) {
    if (!root.contains("rarityColours") || !root["rarityColours"].is_object())
      return Problem("rarityColours", "missing: an object with an HTML colour for each rarity");
    const engine::Json& colours = root["rarityColours"];
    for (int i = 0; i < kRarityCount; ++i) {
      const char* name = RarityName(static_cast<BuilderRarity>(i));
      const std::string key = std::string("rarityColours.") + name;
      if (!colours.contains(name)) {
        Problem(key, "missing");
        continue;
      }
      const auto colour = colours[name].is_string() ? engine::Colour::ParseHtml(colours[name].get<std::string>())
                                                     : std::nullopt;
      if (!colour) {
        Problem(key, "not an HTML colour");
        continue;
      }
      out.rarityColours[static_cast<std::size_t>(i)] = *colour;
    }
    // The check the other way round: a misspelt key such as "Comon" is reported here, besides the
    // missing "Common" found by the loop above.
    for (const auto& [key, value] : colours.items())
      if (!RarityFromName(key)) Problem("rarityColours." + key, "not one of Default, Common, Rare, Epic, Legendary");
  }

  // An absent key and a value of the wrong type both give an empty string, but only the wrong type
  // is reported here. The caller decides whether empty is allowed, so a description of 5 yields
  // two problems.
  std::string Text(const engine::Json& j, const std::string& name, const char* key) {
    if (!j.contains(key)) return {};
    if (!j[key].is_string()) {
      EntryProblem(name, key, "not a text");
      return {};
    }
    return j[key].get<std::string>();
  }

  void ReadEntry(const engine::Json& j, const BuilderTemplate& builder, RosterContent& out) {
    const std::string& name = builder.data.name;
    // Entries are added even when they have problems, so a bad one does not shift the places of
    // those after it.
    const int place = static_cast<int>(out.builders.size());
    BuilderData record;
    record.builderTemplate = builder;
    record.name = name;
    const engine::Json& rarity = j["rarity"];
    const auto parsed = rarity.is_string() ? RarityFromName(rarity.get<std::string>()) : std::nullopt;
    if (!parsed) EntryProblem(name, "rarity", "not one of Default, Common, Rare, Epic, Legendary");
    // Common only lets the reading go on: the problem just reported keeps the roster from being
    // returned.
    record.rarity = parsed.value_or(BuilderRarity::Common);
    if (builder.data.id != place)
      EntryProblem(name, "id", "a roster entry's id is its place in the roster (" + std::to_string(place) + ")");
    // Both sides must agree: place 0 with Default and place 3 with Rare pass, place 0 with Rare
    // and place 3 with Default do not. A rarity that could not be read is not reported twice.
    if (parsed && (place == 0) != (*parsed == BuilderRarity::Default))
      EntryProblem(name, "rarity",
                   place == 0 ? "the roster's first entry is the basic builder, of rarity Default"
                              : "only the roster's first entry, the basic builder, is of rarity Default");
    if (builder.data.temporaryBuilder)
      EntryProblem(name, "temporaryBuilder", "a roster builder works in a slot and cannot be temporary");
    record.description = Text(j, name, "description");
    if (record.description.empty()) EntryProblem(name, "description", "missing: the card's text");
    if (j.contains("exclusive")) {
      if (j["exclusive"].is_boolean())
        record.exclusive = j["exclusive"].get<bool>();
      else
        EntryProblem(name, "exclusive", "not true or false");
    }
    record.exclusiveUnlockInstruction = Text(j, name, "exclusiveUnlockInstruction");
    if (record.exclusive && record.exclusiveUnlockInstruction.empty())
      EntryProblem(name, "exclusiveUnlockInstruction", "an exclusive builder needs a text saying how to get it");
    out.builders.push_back(std::move(record));
  }

  bool ok = true;

 private:
  std::string_view file_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::optional<RosterContent> ParseRoster(std::string_view text, std::string_view file,
                                         std::vector<std::string>& problems) {
  // The list may already hold problems from other content, so growth is what counts: with 2 on
  // entry, there must still be 2 at the end.
  const std::size_t before = problems.size();
  auto templates = ParseBuilderTemplates(text, file, problems);
  if (!templates) return std::nullopt;
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  RosterReader reader(file, problems);
  RosterContent out;
  reader.ReadThreshold(root, out);
  reader.ReadColours(root, out);
  for (const auto& j : root["builders"]) {
    if (!j.is_object() || !j.contains("rarity") || !j.contains("name") || !j["name"].is_string()) continue;
    const std::string name = j["name"].get<std::string>();
    // A template with a problem of its own is left out of the list (and already reported).
    const BuilderTemplate* builder = nullptr;
    for (const auto& t : *templates)
      if (t.data.name == name) builder = &t;
    if (builder) reader.ReadEntry(j, *builder, out);
  }
  if (out.builders.empty()) reader.Problem("builders", "no roster entry (a template with a \"rarity\")");
  // The count also catches problems the template parser reported while still returning a list,
  // which the reader's own flag knows nothing about.
  if (!reader.ok || problems.size() != before) return std::nullopt;
  return out;
}

std::optional<RosterContent> LoadRoster(std::vector<std::string>& problems) {
  std::string why;
  const auto text = engine::Files::ReadResource("builders.json", &why);
  if (!text) {
    problems.push_back("builders.json: cannot be read: " + why);
    return std::nullopt;
  }
  return ParseRoster(*text, "builders.json", problems);
}

}  // namespace cobbleton
