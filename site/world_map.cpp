/*
 * Paints progress along a trail of steps and animates the move from one to the next. SetProgress
 * colours the reached steps at once; AdvanceProgress raises currentStep first, starts the next
 * step's dot routine and leaves the rest to FinishAdvance, which that routine calls at its end.
 * CloseMap takes the raise back while the advancing flag is still set. Buttons, labels, images and
 * particle effects are tested before use, so a scene may leave them out.
 */
#include "site/world_map.h"

#include "engine/scene/scene_object.h"
#include "site/dig_manager.h"
#include "ui/audio_manager.h"
#include "ui/effects/popup_text.h"

namespace cobbleton {

namespace {

constexpr const char* kUnknownName = "???";

void Play(const char* effect) {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(effect);
}

void Tint(engine::Ref<engine::Image>& image, engine::Colour colour) {
  if (engine::Image* i = image.Get()) i->colour = colour;
}

void SetUsable(engine::Ref<engine::Button>& button, bool usable) {
  if (engine::Button* b = button.Get()) b->interactable = usable;
}

void SetShown(engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get()) b->Owner().SetActive(shown);
}

}  // namespace

// === a step ===================================================================================

void MapStep::Setup(const BuildingInfo& info) {
  if (engine::Image* i = icon.Get()) {
    i->picture = info.iconPicture;
    i->colour = engine::Colour::Black;
  }
  if (engine::Label* l = nameLabel.Get()) l->text = kUnknownName;
  // Keeps the address, not a copy, so `info` must outlive the step; SetComplete reads the name
  // from it later.
  stepInfo = &info;
}

void MapStep::SetComplete() {
  Tint(icon, engine::Colour::White);
  if (engine::Label* l = nameLabel.Get(); l && stepInfo) l->text = stepInfo->BuildingName;
  for (auto& dot : waypoints) Tint(dot, engine::Colour::White);
}

void MapStep::Reset() {
  if (selecting_) StopRoutine(selecting_);
  selecting_ = 0;
  for (auto& dot : waypoints) Tint(dot, engine::Colour::Black);
}

// A second call starts the dots over; the stopped routine never reaches its end, so the earlier
// action is not run.
void MapStep::Select(std::function<void()> selectFinishedAction) {
  if (selecting_) StopRoutine(selecting_);
  selecting_ = StartRoutine(SelectRoutine(std::move(selectFinishedAction)));
}

// The action is taken by value because the routine outlives the call that starts it. Three dots
// light at 0.25, 0.5 and 0.75 seconds, and the action runs at 1.0, one more delay after the last
// dot.
engine::Routine MapStep::SelectRoutine(std::function<void()> selectFinishedAction) {
  co_await engine::WaitRealSeconds(kWaypointDelay);
  for (auto& dot : waypoints) {
    Tint(dot, engine::Colour::White);
    Play("MapMove");
    co_await engine::WaitRealSeconds(kWaypointDelay);
  }
  // Cleared before the action runs, so an action that calls Select or Reset does not stop the
  // routine it is running in.
  selecting_ = 0;
  if (selectFinishedAction) selectFinishedAction();
}

// === the map ==================================================================================

void WorldMap::Initialise() { Setup(); }

void WorldMap::Setup() {
  // Taken again on each call, ahead of the isReady test, so a changed progression is picked up
  // while the steps keep their state.
  if (progressionSource) {
    buildingProgression = progressionSource();
  } else if (const DigManager* site = DigManager::Instance()) {
    buildingProgression = &site->CurrentProgression();
  }
  if (isReady) return;
  if (buildingProgression) {
    for (int level = 0; level <= buildingProgression->MaxLevel(); ++level)
      if (MapStep* step = StepFor(level)) step->Setup(buildingProgression->GetBuilding(level));
  }
  isReady = true;
}

MapStep* WorldMap::StepFor(int level) const {
  // The negative test must precede the cast to an unsigned index. With five steps, levels 0 to 4
  // pass and 5 gives nullptr.
  if (level < 0 || level >= static_cast<int>(steps.size())) return nullptr;
  return steps[static_cast<std::size_t>(level)].Get();
}

void WorldMap::Show() {
  UIWindow::Show();
  // The map is not registered for window changes, so it makes itself the current window.
  currentWindow = engine::Ref<UIWindow>(this);
}

void WorldMap::SnapTo(const engine::UiRect& target) {
  // Layout is worked out when it is read; the target's anchored position is its place in the
  // content (it is a child of the content, anchored at its bottom centre).
  const float h = target.anchoredPosition.y;
  // With a height of 960, a target 700 up moves the content to 480 - 700 = -220, which brings the
  // target to 480, mid-screen.
  if (engine::UiRect* content = contentPanel.Get()) content->anchoredPosition = {0, referenceResolution.y * 0.5f - h};
}

engine::Vec2 WorldMap::IconPosition(const MapStep& step) const {
  engine::Vec2 at;
  if (const engine::UiRect* r = step.rect.Get()) at = r->anchoredPosition;
  if (const engine::Image* i = step.icon.Get()) {
    if (const auto* iconRect = i->Owner().GetComponent<engine::UiRect>()) at = at + iconRect->anchoredPosition;
  }
  return at;
}

void WorldMap::PlaceInContent(engine::SceneObject& object, engine::Vec2 position) {
  if (engine::UiRect* content = contentPanel.Get(); content && object.Parent() != &content->Owner())
    object.SetParent(&content->Owner(), false);
  if (auto* r = object.GetComponent<engine::UiRect>()) r->anchoredPosition = position;
}

void WorldMap::PlaceIndicator(const MapStep& step) {
  engine::UiRect* marker = positionIndicator.Get();
  if (!marker) return;
  const float raise = step.rect ? step.rect->sizeDelta.y : 0;
  marker->anchoredPosition = IconPosition(step) + engine::Vec2{0, raise};
  if (auto* popup = marker->Owner().GetComponent<PopupText>()) popup->UpdateRootPosition();
  marker->Owner().SetActive(true);
}

void WorldMap::SetProgress(int currentBuildingID) {
  if (!isReady) Setup();
  currentStep = currentBuildingID;
  // The current level is included, so its step shows in colour too; later steps are not touched.
  for (int level = 0; level <= currentBuildingID; ++level)
    if (MapStep* step = StepFor(level)) step->SetComplete();
  MapStep* current = StepFor(currentStep);
  if (!current) return;
  if (engine::UiRect* r = current->rect.Get()) SnapTo(*r);
  PlaceIndicator(*current);
  if (engine::ParticleEffect* sparkle = buildingParticles.Get()) {
    PlaceInContent(sparkle->Owner(), IconPosition(*current));
    sparkle->Play();
  }
}

void WorldMap::AdvanceProgress() {
  // Set before the early return below, so CloseMap can undo the raise even when the next level has
  // no step.
  advancing = true;
  if (!isReady) Setup();
  MapStep* finished = StepFor(currentStep);
  if (finished) finished->SetComplete();
  if (engine::ParticleEffect* sparkle = buildingParticles.Get()) sparkle->Stop();
  if (engine::UiRect* marker = positionIndicator.Get()) marker->Owner().SetActive(false);
  if (engine::ParticleEffect* burst = finishedParticles.Get(); burst && finished && finished->icon) {
    // Behind the finished icon: under the icon's parent, first of its children.
    engine::SceneObject& parent = *finished->icon->Owner().Parent();
    burst->Owner().SetParent(&parent, false);
    burst->Owner().SetAsFirstSibling();
    if (auto* r = burst->Owner().GetComponent<engine::UiRect>()) {
      const auto* iconRect = finished->icon->Owner().GetComponent<engine::UiRect>();
      r->anchoredPosition = iconRect ? iconRect->anchoredPosition : engine::Vec2{};
    }
    burst->Play();
  }
  currentStep += 1;
  MapStep* next = StepFor(currentStep);
  if (!next) return;
  if (engine::UiRect* r = next->rect.Get()) SnapTo(*r);
  // The action runs several frames later, when the map or the step may be gone, so it holds
  // references and tests them instead of raw pointers.
  const engine::Ref<WorldMap> self(this);
  const engine::Ref<MapStep> nextRef(next);
  next->Select([self, nextRef] {
    if (WorldMap* map = self.Get(); map && nextRef) map->FinishAdvance(*nextRef.Get());
  });
}

void WorldMap::FinishAdvance(MapStep& step) {
  if (engine::ParticleEffect* sparkle = buildingParticles.Get()) {
    PlaceInContent(sparkle->Owner(), IconPosition(step));
    sparkle->Clear();
    sparkle->Play();
  }
  Play("Hammer");
  Play("Saw");
  SetUsable(nextButton, true);
  PlaceIndicator(step);
}

void WorldMap::ShowMap(bool levelEnd) {
  Show();
  // Must come before SetProgress, which starts the sparkle again.
  for (auto* fx : {buildingParticles.Get(), finishedParticles.Get()}) {
    if (!fx) continue;
    fx->Stop();
    fx->Clear();
  }
  if (!levelEnd) {
    SetProgress(currentStep);
    SetShown(backButton, true);
    SetShown(nextButton, false);
  } else {
    SetShown(backButton, false);
    SetShown(nextButton, true);
  }
}

void WorldMap::CloseMap() {
  SetUsable(nextButton, false);
  // A caller that has cleared the flag with SetAdvancing(false) keeps the new number. Otherwise
  // currentStep still names the step being advanced to, so that step is reset before the number
  // goes back, for example from 5 to 4.
  if (!advancing) return;
  advancing = false;
  if (MapStep* step = StepFor(currentStep)) step->Reset();
  currentStep -= 1;
}

}  // namespace cobbleton
