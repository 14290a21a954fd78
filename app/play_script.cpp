/*
 * Reads a script of player actions and plays it against a Runtime in fixed steps. Parse turns each
 * line into an Action and checks its verb, argument count, pause state, numbers and names, so
 * Execute can use them without testing again. Run starts the script's clock and executes the
 * actions in order; Execute queues input or calls the runtime, and Frames moves the clock and the
 * game together. While the runtime is paused, a wait moves the clock alone. DumpUi stands apart
 * from playing: it describes a scene's widgets as JSON, and the dump action writes that to a file.
 */
#include "app/play_script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "app/plain_number.h"
#include "bonus/bonus_break.h"
#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {

// A key, or "Shift+KEY": the key with Shift held round it (Shift+Tab).
struct KeyChord {
  bool shift = false;
  engine::Key key = engine::Key::None;
};
// For "Shift+Tab" the first five characters are looked up as a key name, the sixth must be '+',
// and "Tab" is left as the key. The size test keeps "Shift" on its own a plain key.
std::optional<KeyChord> KeyChordFromName(std::string_view name) {
  KeyChord chord;
  constexpr std::string_view kShift = "Shift+";
  if (name.size() > kShift.size() && engine::KeyFromName(name.substr(0, kShift.size() - 1)) == engine::Key::Shift &&
      name[kShift.size() - 1] == '+') {
    chord.shift = true;
    name.remove_prefix(kShift.size());
  }
  const auto key = engine::KeyFromName(name);
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

// What a numeric argument is, and so its bounds.
enum class Number { X, Y, Wait, Gesture };

struct Verb {
  const char* name;
  int words;                    // arguments after the verb
  std::vector<Number> numbers;  // the kinds of the last arguments, which are numbers
  bool playsWhilePaused;        // false: an input the paused game cannot take
};
// key NAME / hold NAME SECONDS: the name comes first; the rest are numbers.
const Verb kVerbs[] = {
    {"wait", 1, {Number::Wait}, true},
    {"tap", 2, {Number::X, Number::Y}, false},
    {"click", 1, {}, false},
    {"key", 1, {}, false},
    {"hold", 2, {Number::Gesture}, false},
    {"drag", 5, {Number::X, Number::Y, Number::X, Number::Y, Number::Gesture}, false},
    {"pause", 0, {}, true},
    {"resume", 0, {}, true},
    {"dump", 1, {}, true},
    {"advert", 1, {}, true},
    {"quit", 0, {}, true},
};

std::optional<cobbleton::ShowResult> AdvertResultFromName(const std::string& name) {
  for (auto r : {cobbleton::ShowResult::Finished, cobbleton::ShowResult::Skipped, cobbleton::ShowResult::Failed})
    if (name == cobbleton::ShowResultName(r)) return r;
  return std::nullopt;
}

const Verb* FindVerb(const std::string& name) {
  for (const Verb& v : kVerbs)
    if (name == v.name) return &v;
  return nullptr;
}

// The lower limit is 0 for every kind, so only the upper one is kept, with the word that names the
// argument in a message.
struct Bound {
  const char* what;
  double max;
};

// Only a wait depends on paused: up to 86400 seconds while the game runs, each played frame by
// frame, but up to 2592000 while it is paused, when no frames are played.
Bound BoundOf(Number kind, bool paused) {
  switch (kind) {
    case Number::X: return {"X", PlayScript::kReference.x};
    case Number::Y: return {"Y", PlayScript::kReference.y};
    case Number::Wait: return {"SECONDS", paused ? PlayScript::kMaxAway : PlayScript::kMaxWait};
    case Number::Gesture: return {"SECONDS", PlayScript::kMaxGesture};
  }
  return {"", 0};
}

// Where the script stands while it is read: paused since which line (0: not paused).
struct ParseState {
  int pausedSince = 0;
};

// Numbers are the last arguments: "hold Tab 2" has two arguments and one number, so first is 1 and
// the key name is passed over. The argument count must have been checked before, or the unsigned
// subtraction could wrap.
bool ParseNumbers(const Verb& verb, const ParseState& state, PlayScript::Action& a, ScriptFailure& failure) {
  const std::size_t first = a.args.size() - verb.numbers.size();
  for (std::size_t i = 0; i < verb.numbers.size(); ++i) {
    const Bound bound = BoundOf(verb.numbers[i], state.pausedSince > 0);
    std::string why;
    const std::optional<double> v = ParseDecimal(a.args[first + i], 0, bound.max, why);
    if (!v) {
      failure = {a.line, a.verb + ": " + bound.what + " " + why};
      return false;
    }
    a.numbers.push_back(*v);
  }
  return true;
}

// The count is checked first because ParseNumbers and the reads of args[0] below rely on it. The
// pause state changes only at the end, once the action has passed, and so affects the lines after
// it.
bool CheckAction(const Verb& verb, ParseState& state, PlayScript::Action& a, ScriptFailure& failure) {
  if (static_cast<int>(a.args.size()) != verb.words) {
    failure = {a.line, a.verb + " takes " + std::to_string(verb.words) + " argument" + (verb.words == 1 ? "" : "s") +
                           ", not " + std::to_string(a.args.size())};
    return false;
  }
  if (!verb.playsWhilePaused && state.pausedSince > 0) {
    failure = {a.line, a.verb + ": the game is paused (line " + std::to_string(state.pausedSince) +
                           "); resume it first"};
    return false;
  }
  if (!ParseNumbers(verb, state, a, failure)) return false;
  if ((a.verb == "key" || a.verb == "hold") && !KeyChordFromName(a.args[0])) {
    failure = {a.line, "no key named " + Quoted(a.args[0])};
    return false;
  }
  if (a.verb == "advert" && !AdvertResultFromName(a.args[0])) {
    failure = {a.line, "advert takes finished, skipped or failed, not " + Quoted(a.args[0])};
    return false;
  }
  // A second pause keeps the first one's line, so the message names the line where the game really
  // stopped; one resume clears it.
  if (a.verb == "pause" && state.pausedSince == 0) state.pausedSince = a.line;
  if (a.verb == "resume") state.pausedSince = 0;
  return true;
}

}  // namespace

// The installed source captures this object, so it must be taken out before the object goes.
// Without a StartClock there is nothing to give back.
PlayScript::~PlayScript() {
  if (outerSource_) engine::Clock::SetSource(std::move(*outerSource_));
}

bool PlayScript::Parse(std::string_view text, ScriptFailure& failure) {
  actions_.clear();
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  ParseState state;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' starts a comment even inside a word, so no argument can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    Action a;
    a.line = lineNo;
    // Blank and comment lines are skipped, yet already counted, so reported line numbers match the
    // script.
    if (!(words >> a.verb)) continue;
    for (std::string w; words >> w;) a.args.push_back(w);
    const Verb* verb = FindVerb(a.verb);
    if (!verb) {
      failure = {lineNo, "unknown action " + Quoted(a.verb)};
      return false;
    }
    if (!CheckAction(*verb, state, a, failure)) {
      actions_.clear();
      return false;
    }
    actions_.push_back(std::move(a));
  }
  return true;
}

// Takes effect once per object. Run and PlayFrames both call it, and a second pass would store the
// script's own source as the outer one and set the time back.
void PlayScript::StartClock() {
  if (outerSource_) return;
  // Read while the outer source is still in place, so script time continues from the clock's
  // present time.
  clockStart_ = engine::Clock::Now();
  clockSeconds_ = 0;
  outerSource_ = engine::Clock::GetSource();
  // The seconds are summed as a double and converted on each reading. Converting every 1/60 s step
  // by itself would cut off a fraction of a tick each frame, and the loss would add up.
  engine::Clock::SetSource([this] {
    return clockStart_ + std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                             std::chrono::duration<double>(clockSeconds_));
  });
}

void PlayScript::AdvanceClock(double seconds) { clockSeconds_ += seconds; }

// The clock moves before the step, so code run in the frame reads the time at which that frame
// ends. The quit request is tested before each frame, which lets it cut a long wait short.
void PlayScript::Frames(engine::Runtime& runtime, long long frames) {
  for (long long i = 0; i < frames && !runtime.QuitRequested(); ++i) {
    AdvanceClock(kStep);
    runtime.Step(kStep);
  }
}

void PlayScript::PlayFrames(engine::Runtime& runtime, long long frames) {
  StartClock();
  Frames(runtime, frames);
}

// Rounds to whole frames: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes one, and less than half a
// frame plays none.
void PlayScript::Seconds(engine::Runtime& runtime, double seconds) {
  Frames(runtime, std::llround(seconds / kStep));
}

// Script positions are in a 540x960 space, and each axis is scaled separately. On a 1080x1920
// screen, (270, 480) becomes (540, 960).
engine::Vec2 PlayScript::ToScreen(engine::Runtime& runtime, double x, double y) {
  const engine::Vec2 screen = runtime.input.ScreenSize();
  return {static_cast<float>(x) * screen.x / kReference.x, static_cast<float>(y) * screen.y / kReference.y};
}

bool PlayScript::Run(engine::Runtime& runtime, ScriptFailure& failure) {
  StartClock();
  stopped_ = false;
  for (const Action& a : actions_) {
    if (!Execute(runtime, a, failure)) return false;
    if (stopped_ || runtime.QuitRequested()) break;
  }
  return true;
}

// An argument with a slash is matched against the object's whole path, otherwise against its own
// name. Several buttons may share a name: the first active and enabled one is taken, and a hidden
// match is remembered only to give a more exact message.
bool PlayScript::Click(engine::Runtime& runtime, const Action& a, ScriptFailure& failure) {
  engine::Scene& scene = runtime.GetScene();
  engine::Button* found = nullptr;
  engine::Button* hidden = nullptr;
  const bool isPath = a.args[0].find('/') != std::string::npos;
  for (engine::Button* b : scene.FindAllObjectsOfType<engine::Button>()) {
    const bool named = isPath ? b->Owner().Path() == a.args[0] : b->Owner().Name() == a.args[0];
    if (!named) continue;
    if (b->Owner().ActiveInHierarchy() && b->Enabled()) {
      found = b;
      break;
    }
    if (!hidden) hidden = b;
  }
  const std::string name = Quoted(a.args[0]);
  if (!found) {
    failure = {a.line, hidden ? "the button " + name + " is hidden" : "there is no button named " + name};
    return false;
  }
  // The button is pressed through its own Click, not the pointer queue, so no screen position is
  // needed. A refusal is reported before a frame is played.
  if (!found->Click()) {
    failure = {a.line, "the button " + name + " is not interactable"};
    return false;
  }
  Frames(runtime, 1);
  return true;
}

// Relies on Parse having accepted the action: FindVerb, the key chord and the advert result are
// dereferenced without a test, and args and numbers are indexed directly.
bool PlayScript::Execute(engine::Runtime& runtime, const Action& a, ScriptFailure& failure) {
  engine::Input& input = runtime.input;
  // Parse refuses these after the script's own pause; this catches a game paused before.
  if (runtime.Paused() && !FindVerb(a.verb)->playsWhilePaused) {
    failure = {a.line, a.verb + ": the game is paused; resume it first"};
    return false;
  }
  if (a.verb == "wait") {
    // A paused game is not stepped: only the clock moves.
    if (runtime.Paused())
      AdvanceClock(a.numbers[0]);
    else
      Seconds(runtime, a.numbers[0]);
  } else if (a.verb == "tap") {
    // Down in one frame, up in the next: the event system sees a press and a click.
    const engine::Vec2 p = ToScreen(runtime, a.numbers[0], a.numbers[1]);
    input.QueuePointerMove(p);
    input.QueuePointerButton(p, true);
    Frames(runtime, 1);
    input.QueuePointerButton(p, false);
    Frames(runtime, 1);
  } else if (a.verb == "click") {
    return Click(runtime, a, failure);
  } else if (a.verb == "key" || a.verb == "hold") {
    const KeyChord chord = *KeyChordFromName(a.args[0]);
    // Shift goes down before the key and comes up after it, so the key's press and release both
    // arrive with Shift held.
    if (chord.shift) input.QueueKey(engine::Key::Shift, true);
    input.QueueKey(chord.key, true);
    if (a.verb == "key")
      Frames(runtime, 1);
    else
      Frames(runtime, std::max(1ll, std::llround(a.numbers[0] / kStep)));
    // The release is queued only after the held frames and gets a frame of its own. Even a hold of
    // 0 seconds lasts one frame, so the press is seen.
    input.QueueKey(chord.key, false);
    if (chord.shift) input.QueueKey(engine::Key::Shift, false);
    Frames(runtime, 1);
  } else if (a.verb == "drag") {
    const engine::Vec2 from = ToScreen(runtime, a.numbers[0], a.numbers[1]);
    const engine::Vec2 to = ToScreen(runtime, a.numbers[2], a.numbers[3]);
    // A drag of 0.5 s makes 30 moves with t from 1/30 to 1, so the pointer reaches the end point
    // before the release. The press and the release each add a frame, 32 in all. A duration of 0
    // still makes one move, which also avoids dividing by zero.
    const long long steps = std::max(1ll, std::llround(a.numbers[4] / kStep));
    input.QueuePointerMove(from);
    input.QueuePointerButton(from, true);
    Frames(runtime, 1);
    for (long long i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      input.QueuePointerMove(from + (to - from) * t);
      Frames(runtime, 1);
    }
    input.QueuePointerButton(to, false);
    Frames(runtime, 1);
  } else if (a.verb == "pause") {
    runtime.Pause();
  } else if (a.verb == "resume") {
    runtime.Resume();
  } else if (a.verb == "dump") {
    const std::string text = DumpUi(runtime.GetScene()).dump(2) + "\n";
    std::string why;
    // The file is the user's: never a device or a folder made on the way.
    if (!engine::Files::WriteAtomic(a.args[0], text, &why, engine::Files::Folders::MustExist)) {
      failure = {a.line, "cannot write " + Quoted(a.args[0]) + ": it " + why};
      return false;
    }
  } else if (a.verb == "advert") {
    // The outcome of the next advert the desktop's stand-in shows.
    cobbleton::BonusBreak* service = cobbleton::BonusBreak::Instance();
    if (!service) {
      failure = {a.line, "advert: the game has no advert service"};
      return false;
    }
    service->SetNextResult(*AdvertResultFromName(a.args[0]));
  } else if (a.verb == "quit") {
    stopped_ = true;
  }
  return true;
}

// Keys are written only where they apply, so a reader has to test for them. Where one object holds
// several widgets that share a key, such as text or interactable, the later test overwrites the
// earlier value.
engine::Json DumpUi(engine::Scene& scene) {
  engine::Json widgets = engine::Json::array();
  const engine::Vec2 screen = scene.GetRuntime().input.ScreenSize();
  scene.ForEachObject([&](engine::SceneObject& o) {
    auto* image = o.GetComponent<engine::Image>();
    auto* label = o.GetComponent<engine::Label>();
    auto* button = o.GetComponent<engine::Button>();
    auto* slider = o.GetComponent<engine::Slider>();
    auto* toggle = o.GetComponent<engine::Toggle>();
    auto* field = o.GetComponent<engine::InputField>();
    auto* dropdown = o.GetComponent<engine::Dropdown>();
    auto* canvas = o.GetComponent<engine::Canvas>();
    if (!image && !label && !button && !slider && !toggle && !field && !dropdown && !canvas) return;
    engine::Json w;
    w["path"] = o.Path();
    w["active"] = o.ActiveInHierarchy();
    engine::Json kinds = engine::Json::array();
    if (canvas) kinds.push_back("Canvas");
    if (image) kinds.push_back("Image");
    if (label) kinds.push_back("Label");
    if (button) kinds.push_back("Button");
    if (slider) kinds.push_back("Slider");
    if (toggle) kinds.push_back("Toggle");
    if (field) kinds.push_back("InputField");
    if (dropdown) kinds.push_back("Dropdown");
    w["widgets"] = kinds;
    if (label) w["text"] = label->text;
    if (field) w["text"] = field->text;
    if (button) w["interactable"] = button->IsInteractableInHierarchy();
    // Compared by address, so one object at most carries this key; the others lack it rather than
    // hold false.
    if (&o == engine::KeyboardFocus::Focused()) w["focused"] = true;
    if (slider) {
      w["interactable"] = slider->interactable;
      w["value"] = slider->Value();
    }
    if (toggle) {
      w["interactable"] = toggle->interactable;
      w["on"] = toggle->IsOn();
    }
    if (dropdown) w["value"] = dropdown->Value();
    if (image) {
      if (!image->sprite.empty()) w["sprite"] = image->sprite;
      if (image->fillMethod != engine::FillMethod::None) w["fill"] = image->fillAmount;
    }
    // ComputeRect can give no rectangle, and then the key is left out.
    if (auto r = engine::Ui::ComputeRect(o, screen)) w["rect"] = {r->x, r->y, r->width, r->height};
    widgets.push_back(std::move(w));
  });
  return engine::Json{{"frame", scene.GetRuntime().time.frameCount}, {"time", scene.GetRuntime().time.unscaledTime},
                      {"widgets", widgets}};
}

}  // namespace app
