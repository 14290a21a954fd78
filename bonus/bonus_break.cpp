/*
 * Plays a timed pause in place of a rewarded advert and reports its outcome to one listener. Show
 * opens the panel and starts the countdown, which Update runs down; Skip or the countdown's end
 * closes it. Close and a refused Show only store the outcome in pending_, and Update hands it to
 * the listener. Initialize must have supplied that listener before a break can open.
 */
#include "bonus/bonus_break.h"

#include <cmath>

#include "builders/builder_widgets.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

void BonusBreak::Awake() {
  RegisterInstance(this);
  if (engine::SceneObject* p = panel.Get()) p->SetActive(false);
  if (engine::Button* b = skipButton.Get()) {
    // The handler holds a Ref instead of this, so a click after the component is gone finds null
    // and does nothing.
    const engine::Ref<BonusBreak> self(this);
    b->onClick.AddListener([self] {
      if (BonusBreak* s = self.Get()) s->Skip();
    });
  }
}

void BonusBreak::Initialize(const std::string& /*gameId*/, IAdvertListener& listener) { listener_ = &listener; }

bool BonusBreak::IsReady(const std::string& /*placementId*/) const { return listener_ && available && !showing; }

void BonusBreak::Show(const std::string& placementId) {
  placement_ = placementId;
  const std::optional<ShowResult> forced = nextResult;
  // Cleared before the checks, so a forced result applies to one Show only, even a refused one.
  nextResult.reset();
  if (!IsReady(placementId) || forced == ShowResult::Failed) {
    pending_ = ShowResult::Failed;
    return;
  }
  showing = true;
  left_ = length;
  if (engine::SceneObject* p = panel.Get()) p->SetActive(true);
  if (listener_) listener_->OnAdvertStarted(placement_);
  // The break is opened and reported as started first, so the listener still gets a start before
  // the skipped outcome.
  if (forced == ShowResult::Skipped) Skip();
}

void BonusBreak::Skip() {
  if (showing) Close(ShowResult::Skipped);
}

void BonusBreak::Close(ShowResult result) {
  showing = false;
  if (engine::SceneObject* p = panel.Get()) p->SetActive(false);
  pending_ = result;
}

void BonusBreak::Update() {
  if (listener_ && !readyReported_ && available) {
    readyReported_ = true;
    listener_->OnAdvertReady("rewardedVideo");
  }
  // Outcomes reach the game a frame after they happen, as a service's callbacks would.
  if (pending_) {
    const ShowResult result = *pending_;
    // Cleared before the callback, so a Show made by the listener can store a new outcome without
    // losing it here.
    pending_.reset();
    if (listener_) listener_->OnAdvertFinished(placement_, result);
    return;
  }
  if (!showing) return;
  left_ -= GetTime().unscaledDeltaTime;
  // Rounded up and held at zero: 4.2 seconds left reads 5, and an overshoot to -0.01 reads 0.
  if (engine::Label* l = countdownLabel.Get())
    l->text = "Your bonus is on its way in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left_))));
  if (left_ <= 0) Close(ShowResult::Finished);
}

BonusBreak& CreateBonusBreak(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("BonusBreak");
  // Awake reads panel and skipButton, so the root stays inactive until both are assigned below.
  root.SetActive(false);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortOrder = 100;
  auto& service = root.AddComponent<BonusBreak>();

  engine::SceneObject& panel = root.CreateChild("BonusBreakPanel");
  panel.AddComponent<engine::UiRect>().Stretch();
  auto& shade = panel.AddComponent<engine::Image>();
  shade.colour = {0.05f, 0.06f, 0.1f, 0.94f};
  engine::SceneObject& card = widgets::Box(panel, "Card", {0.5f, 0.5f}, {0, 0}, {420, 300}, {0.13f, 0.16f, 0.24f, 1});
  engine::Label& title = widgets::TextAt(card, "Title", "Bonus break", 40, {0.5f, 1}, {0, -50}, {400, 56});
  title.bold = true;
  title.colour = {1, 0.82f, 0.25f, 1};
  widgets::TextAt(card, "Note", "A short pause for your bonus.\nNo real advert is shown on this computer.", 18,
                  {0.5f, 1}, {0, -118}, {400, 60});
  engine::Label& count = widgets::TextAt(card, "Countdown", "", 22, {0.5f, 0}, {0, 118}, {400, 36});
  engine::SceneObject& skip = widgets::Box(card, "BonusBreakSkip", {0.5f, 0}, {0, 50}, {180, 52}, {0.36f, 0.42f, 0.55f, 1});
  auto& skipButton = skip.AddComponent<engine::Button>();
  widgets::Text(skip, "Text", "Skip", 24).bold = true;

  service.panel = engine::Ref<engine::SceneObject>(&panel);
  service.countdownLabel = engine::Ref<engine::Label>(&count);
  service.skipButton = engine::Ref<engine::Button>(&skipButton);
  root.SetActive(true);
  return service;
}

}  // namespace cobbleton
