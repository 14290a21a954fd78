#include "app/play_script.h"

#include <cstdlib>
#include <sstream>

#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {

struct Verb {
  const char* name;
  int words;    // arguments after the verb
  int numbers;  // how many of the last arguments are numbers
};
// key NAME / hold NAME SECONDS: the name comes first; the rest are numbers.
constexpr Verb kVerbs[] = {{"wait", 1, 1}, {"tap", 2, 2},   {"click", 1, 0},  {"key", 1, 0},
                           {"hold", 2, 1}, {"drag", 5, 5},  {"pause", 0, 0},  {"resume", 0, 0},
                           {"dump", 1, 0}, {"quit", 0, 0}};

bool ParseNumber(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size();
}

}  // namespace

bool PlayScript::Parse(std::string_view text, ScriptFailure& failure) {
  actions_.clear();
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    Action a;
    a.line = lineNo;
    if (!(words >> a.verb)) continue;
    for (std::string w; words >> w;) a.args.push_back(w);
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (a.verb == v.name) verb = &v;
    if (!verb) {
      failure = {lineNo, "unknown action \"" + a.verb + "\""};
      return false;
    }
    if (static_cast<int>(a.args.size()) != verb->words) {
      failure = {lineNo, a.verb + " takes " + std::to_string(verb->words) + " argument" + (verb->words == 1 ? "" : "s") +
                             ", not " + std::to_string(a.args.size())};
      return false;
    }
    for (std::size_t i = a.args.size() - static_cast<std::size_t>(verb->numbers); i < a.args.size(); ++i) {
      double v = 0;
      if (!ParseNumber(a.args[i], v)) {
        failure = {lineNo, a.verb + ": \"" + a.args[i] + "\" is not a number"};
        return false;
      }
      a.numbers.push_back(v);
    }
    if ((a.verb == "wait" || a.verb == "hold" || a.verb == "drag") && a.numbers.back() < 0) {
      failure = {lineNo, a.verb + ": seconds cannot be negative"};
      return false;
    }
    if ((a.verb == "key" || a.verb == "hold") && !engine::KeyFromName(a.args[0])) {
      failure = {lineNo, "no key named \"" + a.args[0] + "\""};
      return false;
    }
    actions_.push_back(std::move(a));
  }
  return true;
}

void PlayScript::Frames(engine::Runtime& runtime, int frames) {
  for (int i = 0; i < frames && !runtime.QuitRequested(); ++i) runtime.Step(kStep);
}

void PlayScript::Seconds(engine::Runtime& runtime, double seconds) {
  Frames(runtime, static_cast<int>(seconds / kStep + 0.5));
}

engine::Vec2 PlayScript::ToScreen(engine::Runtime& runtime, double x, double y) {
  const engine::Vec2 screen = runtime.input.ScreenSize();
  return {static_cast<float>(x) * screen.x / kReference.x, static_cast<float>(y) * screen.y / kReference.y};
}

bool PlayScript::Run(engine::Runtime& runtime, ScriptFailure& failure) {
  stopped_ = false;
  for (const Action& a : actions_) {
    if (!Execute(runtime, a, failure)) return false;
    if (stopped_ || runtime.QuitRequested()) break;
  }
  return true;
}

bool PlayScript::Execute(engine::Runtime& runtime, const Action& a, ScriptFailure& failure) {
  engine::Input& input = runtime.input;
  if (a.verb == "wait") {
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
    if (!found) {
      failure = {a.line, hidden ? "the button \"" + a.args[0] + "\" is hidden"
                                : "there is no button named \"" + a.args[0] + "\""};
      return false;
    }
    if (!found->Click()) {
      failure = {a.line, "the button \"" + a.args[0] + "\" is not interactable"};
      return false;
    }
    Frames(runtime, 1);
  } else if (a.verb == "key" || a.verb == "hold") {
    const engine::Key key = *engine::KeyFromName(a.args[0]);
    input.QueueKey(key, true);
    if (a.verb == "key")
      Frames(runtime, 1);
    else
      Frames(runtime, std::max(1, static_cast<int>(a.numbers[0] / kStep + 0.5)));
    input.QueueKey(key, false);
    Frames(runtime, 1);
  } else if (a.verb == "drag") {
    const engine::Vec2 from = ToScreen(runtime, a.numbers[0], a.numbers[1]);
    const engine::Vec2 to = ToScreen(runtime, a.numbers[2], a.numbers[3]);
    const int steps = std::max(1, static_cast<int>(a.numbers[4] / kStep + 0.5));
    input.QueuePointerMove(from);
    input.QueuePointerButton(from, true);
    Frames(runtime, 1);
    for (int i = 1; i <= steps; ++i) {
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
    if (!engine::Files::WriteAtomic(a.args[0], text)) {
      failure = {a.line, "cannot write " + a.args[0]};
      return false;
    }
  } else if (a.verb == "quit") {
    stopped_ = true;
  }
  return true;
}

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
    if (auto r = engine::Ui::ComputeRect(o, screen)) w["rect"] = {r->x, r->y, r->width, r->height};
    widgets.push_back(std::move(w));
  });
  return engine::Json{{"frame", scene.GetRuntime().time.frameCount}, {"time", scene.GetRuntime().time.unscaledTime},
                      {"widgets", widgets}};
}

}  // namespace app
