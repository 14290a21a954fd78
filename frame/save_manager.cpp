#include "frame/save_manager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "frame/game_manager.h"
#include "frame/object_finder.h"
#include "frame/save_file.h"
#include "frame/save_writer.h"

namespace cobbleton {
namespace {

namespace fs = std::filesystem;
using engine::Clock;
using engine::Log;

constexpr const char* kTimeLeftTag = "timeLeft";
constexpr const char* kTrustedTimeTag = "trustedTime";

std::string Demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && out) ? out : mangled;
  std::free(out);
  return name;
}

// "cobbleton::DigManager" → "DigManager": the class as its developer names it.
std::string WithoutNamespaces(const std::string& name) {
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (depth == 0 && c == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

// A scene-set file name stays inside the data folder.
bool SafeRelative(const std::string& filename) {
  const fs::path p(filename);
  if (filename.empty() || p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::string SaveManager::FileStamp(Clock::TimePoint t) {
  const engine::CivilTime c = Clock::ToUtc(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

namespace {

const std::string* StringTag(const SaveTable& table, const char* tag) {
  return std::get_if<std::string>(table.Get(tag));
}

void LogAll(const std::vector<engine::LogLine>& lines) {
  for (const engine::LogLine& line : lines) Log::Write(line.level, line.text);
}

}  // namespace

// --- statics ---

std::string SaveManager::SaveDateTime(TimePoint t) { return Clock::FormatDateText(t); }

SaveManager::TimePoint SaveManager::GetDateTime(const std::string& text, TimePoint defaultTime) {
  if (text.empty()) return defaultTime;
  if (auto t = Clock::ParseDateText(text)) return *t;
  Log::Warning("Failed to load time!");
  return defaultTime;
}

std::string SaveManager::TypeName(const ISaveLoad& participant) {
  return WithoutNamespaces(Demangle(typeid(participant).name()));
}

void SaveManager::ResetStatics() {
  LogAll(SaveWriter::Shared().Finish().lines);
  OnReturnToGame.Clear();
  OnLoad.Clear();
  loadingComplete = false;
}

// --- lifecycle ---

void SaveManager::Awake() { RegisterInstance(this); }

void SaveManager::Start() {
  if (Instance() != this) return;
  Load();
  if (GameManager* gm = GameManager::Instance()) {
    Subscribe(gm->OnSceneUnload, [this] {
      Save();
      // The event is static; the next scene's participants subscribe afresh.
      OnLoad.Clear();
    });
  } else {
    Log::Warning("SaveManager found no GameManager; the scene change will not save");
  }
}

void SaveManager::OnApplicationPause(bool paused) {
  if (Instance() != this) return;
  if (paused) {
    timeLeft = Clock::Now();
    if (gameStarted) pausePending = true;
    Save();
    return;
  }
  // Only a resume that follows a pause counts: a stray resume would count the time since the
  // load stamp a second time.
  if (gameStarted && pausePending) {
    pausePending = false;
    OnReturnToGame.Raise(Clock::SecondsAway(timeLeft, Clock::Now()));
  }
}

void SaveManager::OnApplicationQuit() {
  if (Instance() != this) return;
  Save();
  FinishWriting();
}

// --- paths ---

fs::path SaveManager::SavePath() const {
  if (!SafeRelative(filename)) {
    Log::Warning("Save file name \"" + filename + "\" leaves the data folder; using " + kDefaultFilename);
    return engine::Files::DataDir() / kDefaultFilename;
  }
  return engine::Files::DataDir() / filename;
}

fs::path SaveManager::BackupPath() const { return SavePath().string() + ".bak"; }

std::vector<ISaveLoad*> SaveManager::GetAllSaveable() const {
  // Nothing of the scene is walked, however many blocks a site has.
  return ObjectFinder::FindAllKnown<ISaveLoad>(GetScene());
}

// --- load ---

std::string SaveManager::AsideSuffix(TimePoint now) { return ".unreadable-" + FileStamp(now); }

fs::path SaveManager::KeepAside(const fs::path& path, const std::string& why) {
  fs::path kept;
  const engine::LogLine line = MoveUnreadableAside(path, why, AsideSuffix(Clock::Now()), kept);
  Log::Write(line.level, line.text);
  return kept;
}

std::optional<SaveTable> SaveManager::ReadBestSave(fs::path& readFrom, const std::vector<ISaveLoad*>& participants) {
  const fs::path candidates[] = {SavePath(), BackupPath()};
  bool anyFound = false;
  const auto prepare = [&participants](const SaveTable& table) {
    for (ISaveLoad* p : participants) {
      // Only a head start: whatever goes wrong here, the participant's Load meets again.
      try {
        p->PrepareLoad(LoadDataWrapper(table));
      } catch (...) {
      }
    }
  };
  for (const fs::path& path : candidates) {
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    anyFound = true;
    std::string why;
    if (const std::optional<std::string> bytes = engine::Files::ReadAll(path, &why)) {
      SaveOpenResult opened = OpenSaveFile(*bytes, prepare);
      if (opened.read.Ok()) {
        if (path != candidates[0]) Log::Warning("Loaded the backup save " + path.string());
        readFrom = path;
        return std::move(opened.read.table);
      }
      for (ISaveLoad* p : participants) p->ForgetLoad();
      why = opened.read.error.Describe();
    }
    (void)KeepAside(path, why);
  }
  if (anyFound) Log::Error("No readable save found; starting a new game");
  return std::nullopt;
}

void SaveManager::Load() {
  // A save of the scene before may still be on its way to the file.
  FinishWriting();
  const std::vector<ISaveLoad*> participants = GetAllSaveable();
  failedLoads.clear();
  pausePending = false;
  SaveTable loadedData;
  fs::path readFrom;
  if (std::optional<SaveTable> table = ReadBestSave(readFrom, participants)) {
    loadedData = std::move(*table);
    // Back to the latest time this game has trusted before anyone asks for "now".
    for (const char* tag : {kTrustedTimeTag, kTimeLeftTag}) {
      if (const std::string* text = StringTag(loadedData, tag)) {
        if (auto t = Clock::ParseDateText(*text)) Clock::Trust(*t);
      }
    }
    for (ISaveLoad* p : participants) {
      try {
        p->Load(LoadDataWrapper(loadedData));
      } catch (const std::exception& e) {
        NoteFailedLoad(*p, WithoutNamespaces(Demangle(typeid(e).name())) + ": " + e.what());
      } catch (...) {
        NoteFailedLoad(*p, "unknown exception");
      }
    }
    const TimePoint now = Clock::Now();
    timeLeft = now;
    if (loadedData.Has(kTimeLeftTag)) {
      const std::string* text = StringTag(loadedData, kTimeLeftTag);
      if (text == nullptr) Log::Warning("Failed to load time!");
      timeLeft = GetDateTime(text ? *text : std::string(), now);
      OnReturnToGame.Raise(Clock::SecondsAway(timeLeft, now));
    }
  } else {
    for (ISaveLoad* p : participants) {
      p->LoadDefault();
      Log::Info("Loading " + TypeName(*p) + " as default");
    }
    timeLeft = Clock::Now();
  }
  // The writer may take the file at the save's path as read only when it was read from there;
  // after the backup loaded, whatever stands there is no readable save.
  SaveWriter::Shared().Restart(std::move(loadedData), readFrom == SavePath() ? readFrom : fs::path());
  loadingComplete = true;
  OnLoad.Raise();
  gameStarted = true;
}

// --- save ---

void SaveManager::NoteFailedLoad(const ISaveLoad& participant, const std::string& exception) {
  Log::Error("Exception caught whilst loading: " + TypeName(participant));
  // C++ keeps no stack trace; the exception's kind and message stand in for it.
  Log::Error(exception);
  const auto* object = dynamic_cast<const engine::Object*>(&participant);
  failedLoads.push_back({&participant, object ? object->Life() : nullptr});
}

bool SaveManager::LoadFailed(const ISaveLoad* participant) const {
  for (const FailedLoad& f : failedLoads) {
    if (f.participant == participant && (!f.life || f.life->alive)) return true;
  }
  return false;
}

bool SaveManager::Save() {
  if (preventSave || savesHeld) return false;
  // Before the load, participants hold only their creation defaults; writing them would
  // replace the player's save with a new game.
  if (!gameStarted) return false;
  LogAll(SaveWriter::Shared().TakeLines());
  TimePoint now{};
  std::optional<SaveTable> tags = BuildSave(now);
  if (!tags) {
    lastSaveFailed = true;
    latestSaveWriting = false;
    return false;
  }
  SaveWriter::Shared().Submit({SavePath(), BackupPath(), AsideSuffix(now), std::move(*tags), {}});
  latestSaveWriting = true;
  return true;
}

bool SaveManager::FinishWriting() {
  SaveWriter::Report report = SaveWriter::Shared().Finish();
  LogAll(report.lines);
  if (latestSaveWriting) {
    lastSaveFailed = !report.ok;
    latestSaveWriting = false;
  }
  return !lastSaveFailed;
}

std::optional<SaveTable> SaveManager::BuildSave(TimePoint& now) {
  Log::Info("Saving!");
  SaveTable tags;
  for (ISaveLoad* p : GetAllSaveable()) {
    // Its tags stay as loaded: its state after a failed load is not the player's.
    if (LoadFailed(p)) continue;
    try {
      p->Save(SaveDataWrapper(tags));
    } catch (const std::exception& e) {
      Log::Error("Exception caught whilst saving: " + TypeName(*p) + ": " + e.what() + "; nothing written");
      return std::nullopt;
    }
  }
  now = Clock::Now();
  // A clock that has never read a plausible date gives nothing to count time away from.
  if (Clock::HasTrusted()) {
    tags.Set(kTimeLeftTag, SaveDateTime(now));
    tags.Set(kTrustedTimeTag, SaveDateTime(Clock::Trusted()));
  } else {
    Log::Warning("The clock reads no plausible date; the save carries no time stamp");
  }
  return tags;
}

void SaveManager::DeleteSave() {
  // A save still on its way would bring the file back.
  FinishWriting();
  bool deleted = false;
  std::error_code ec;
  for (const fs::path& p : {SavePath(), BackupPath()}) {
    if (fs::remove(p, ec)) deleted = true;
  }
  if (deleted) preventSave = true;
}

}  // namespace cobbleton
