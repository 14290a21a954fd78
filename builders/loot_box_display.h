// The loot view: a card box opened one card at a time.
//
// LootBoxDisplay is a window of its own kind: it keeps a queue of boxes that arrive while one is
// shown, made once when the display wakes and never replaced, and it does not register for
// window changes, so showing another window does not hide it (showing it still hides the
// others and makes it the current window). A box goes: set up (the box rattles, "Tap to
// open..."), then a card per tap on the box or press of the next button (the count reads
// "shown / total"), then the box goes and the next queued box is set up, or the view returns to
// the site. The back key advances instead of closing while cards or boxes remain, so no drawn
// card is skipped; on the last card it ends the box and closes.
//
// LootBoxObject is the box: it rattles by its curve in real time until tapped, then opens (its
// lid lifts and it bursts) at every card. UiSparkles is a little burst or twinkle of stars drawn
// by the interface around it.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "builders/builder_card.h"
#include "builders/builder_manager.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "ui/ui_window.h"

namespace cobbleton {

class LootBoxDisplay;

// Stars around a point of the interface: a burst flying out and fading (Play), or, looping, a
// slow twinkle until stopped.
class UiSparkles : public engine::Component {
 public:
  UiSparkles() { WantsUpdate(); }
  bool loop = false;
  float lifetime = 0.7f, reach = 120;  // seconds a star lives; how far a burst's stars fly
  std::vector<engine::Ref<engine::Image>> stars;

  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const { return playing_; }

 protected:
  void Update() override;

 private:
  void Place(float age);
  float age_ = 0;
  bool playing_ = false;
};

class LootBoxObject : public engine::Component {
 public:
  LootBoxObject() { WantsUpdate(); }
  engine::Ref<engine::Animator> animator;  // takes the trigger "Open"
  engine::Ref<UiSparkles> openParticles, sparkleParticles;
  // Degrees over real time since set-up (it loops).
  engine::Curve rattleAnimation;
  engine::ActionList onClick;
  engine::Ref<engine::UiRect> shaker;  // the part of the box drawn as it rattles
  engine::Ref<engine::UiRect> lid;
  float shakeReach = 0.9f;  // canvas units of sideways shake per degree of rattle

  void Setup(LootBoxDisplay& display);
  // At every card: the trigger "Open", the lid up, a burst.
  void PlayOpen();
  // The box's tap: runs onClick once; the rattle stops and further taps do nothing.
  void Tap();
  [[nodiscard]] float Angle() const { return angle_; }
  [[nodiscard]] bool Opened() const { return opened_; }

 protected:
  void Update() override;

 private:
  void Rattle(float degrees);
  double start_ = 0;
  float angle_ = 0;
  bool opened_ = false;
};

// A box waiting its turn: the copies of its cards' records and the box to show.
struct BoxQueueItem {
  std::vector<BuilderData> rewards;
  engine::Template boxTemplate;
};

class LootBoxDisplay : public UIWindow {
 public:
  engine::Ref<engine::SceneObject> cardCollection;  // hidden whenever a box is set up
  engine::Ref<LootBoxObject> currentBoxObject;
  engine::Ref<engine::SceneObject> boxParent;
  std::deque<engine::Ref<LootBoxCard>> currentBoxCards;  // not yet shown
  engine::Template cardTemplate;
  engine::Ref<engine::SceneObject> cardParent;
  engine::Ref<engine::Label> instructionLabel, countLabel;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<LootBoxCard> currentlyDisplayed;
  int openedCount = 0, totalCardCount = 0;
  bool opening = false;

  // Shows a box of these cards, or queues it while another is shown.
  void Setup(std::vector<BuilderData> rewards, const engine::Template& boxTemplate);
  // The next card, or the box's end (the next queued box, or back to the site).
  void NextCard();
  // Advances while anything is left to show; closes otherwise.
  void Hide() override;
  void Show() override;
  // Drops the box, its cards and the queue at once (for scene wiring).
  void Close();

  // The boxes waiting; the same queue from wake to destruction.
  [[nodiscard]] const std::deque<BoxQueueItem>& Queue() const { return *queue_; }

 protected:
  // Makes the queue, and nothing else: the display never registers for window changes.
  void Initialise() override;
  void TearDown() override {}

 private:
  std::unique_ptr<std::deque<BoxQueueItem>> queue_;
};

}  // namespace cobbleton
