/*
 * Runs the reveal of a card box: the display builds the box and its hidden cards, then shows one
 * card per step. Setup starts a box, or queues it while `opening` is set; NextCard takes a card
 * off currentBoxCards and, once none is left, destroys the box and passes the next queued one to
 * Setup or hides the view. A tap on the box reaches NextCard through LootBoxObject's onClick, and
 * Hide also leads there while anything remains. The rattle and the stars animate themselves in
 * their own Update, on unscaled time.
 */
#include "builders/loot_box_display.h"

#include <cmath>

#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "ui/ui_manager.h"

namespace cobbleton {

// === sparkles ================================================================================

void UiSparkles::Play() {
  // A burst of stars is left out with reduced motion; a twinkle stays.
  if (!loop && !engine::Motion::Bursts()) {
    Stop();
    return;
  }
  playing_ = true;
  age_ = 0;
  for (auto& star : stars)
    if (engine::Image* s = star.Get()) s->Owner().SetActive(true);
  // Puts the stars at their starting places at once, so they don't appear where the last run left
  // them.
  Place(0);
}

void UiSparkles::Stop() {
  playing_ = false;
  for (auto& star : stars)
    if (engine::Image* s = star.Get()) s->Owner().SetActive(false);
}

void UiSparkles::Update() {
  if (!playing_) return;
  age_ += GetTime().unscaledDeltaTime;
  // Ending before Place keeps a burst's share of its lifetime below 1, so its alpha can't go
  // negative.
  if (!loop && age_ >= lifetime) return Stop();
  Place(age_);
}

void UiSparkles::Place(float age) {
  const auto count = static_cast<float>(stars.size());
  for (std::size_t i = 0; i < stars.size(); ++i) {
    engine::Image* star = stars[i].Get();
    auto* r = star ? star->Owner().GetComponent<engine::UiRect>() : nullptr;
    if (!r) continue;
    // Spaces the stars evenly round a circle: 12 stars stand 30 degrees apart. With no stars the
    // loop is not entered, so the division by `count` never happens.
    const float turn = 6.2831853f * static_cast<float>(i) / count;
    if (loop) {
      // Each star twinkles in its own time at its place round the box.
      const float phase = std::fmod(age / lifetime + static_cast<float>(i) / count, 1.0f);
      r->anchoredPosition = {std::cos(turn) * reach, std::sin(turn) * reach * 0.8f};
      star->colour.a = std::sin(phase * 3.1415927f);
    } else {
      const float share = age / lifetime;
      // Eases out, fast at first and slowing to the edge: halfway through its life a star has gone
      // 1 - 0.5 * 0.5 = 0.75 of `reach`, at alpha 0.5.
      const float distance = reach * (1 - (1 - share) * (1 - share));
      r->anchoredPosition = {std::cos(turn) * distance, std::sin(turn) * distance};
      star->colour.a = 1 - share;
    }
  }
}

// === the box =================================================================================

void LootBoxObject::Setup(LootBoxDisplay& display) {
  // Starts from an empty list, so setting the box up again can't leave two listeners that each
  // advance a card.
  onClick = engine::ActionList();
  const engine::Ref<LootBoxDisplay> target(&display);
  onClick.AddListener([target] {
    if (LootBoxDisplay* d = target.Get()) d->NextCard();
  });
  start_ = GetTime().unscaledTime;
  if (UiSparkles* s = sparkleParticles.Get()) s->Play();
}

void LootBoxObject::Update() { Rattle(rattleAnimation.Evaluate(static_cast<float>(GetTime().unscaledTime - start_))); }

void LootBoxObject::Rattle(float degrees) {
  degrees = engine::Motion::Offset(degrees);
  angle_ = degrees;
  Owner().transform.SetLocalEulerAngles({0, 0, degrees});
  // The interface draws no turned rectangles: the box shakes sideways with its rattle instead.
  if (engine::UiRect* r = shaker.Get()) r->anchoredPosition.x = degrees * shakeReach;
}

void LootBoxObject::Tap() {
  if (!Enabled()) return;
  onClick.Invoke();
  // Disabling makes the check at the top turn further taps away; Rattle(0) below then brings the
  // box back to rest, as it would otherwise stay at its last angle.
  SetEnabled(false);
  if (UiSparkles* s = sparkleParticles.Get()) s->Stop();
  Rattle(0);
}

void LootBoxObject::PlayOpen() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger("Open");
  // PlayOpen runs for every card, but the lid may rise only once; without `opened_` it would climb
  // another 46 units each time.
  if (engine::UiRect* r = lid.Get(); r && !opened_) r->anchoredPosition.y += 46;
  opened_ = true;
  if (UiSparkles* s = openParticles.Get()) s->Play();
}

// === the display =============================================================================

void LootBoxDisplay::Initialise() {
  // Setup calls this too, so a box can arrive before the display has woken. The test keeps an
  // existing queue, and the boxes in it, in place.
  if (!queue_) queue_ = std::make_unique<std::deque<BoxQueueItem>>();
}

void LootBoxDisplay::Show() {
  UIWindow::Show();
  currentWindow = engine::Ref<UIWindow>(this);
}

void LootBoxDisplay::Setup(std::vector<BuilderData> rewards, const engine::Template& boxTemplate) {
  Initialise();
  if (engine::SceneObject* collection = cardCollection.Get()) collection->SetActive(false);
  if (opening) {
    queue_->push_back({std::move(rewards), boxTemplate});
    return;
  }
  opening = true;
  if (boxTemplate) {
    engine::SceneObject& box = GetScene().Instantiate(boxTemplate, boxParent.Get());
    currentBoxObject = engine::Ref<LootBoxObject>(box.GetComponent<LootBoxObject>());
    if (LootBoxObject* object = currentBoxObject.Get()) object->Setup(*this);
  }
  for (const BuilderData& reward : rewards) {
    if (!cardTemplate) break;
    auto* card = GetScene().Instantiate(cardTemplate, cardParent.Get()).GetComponent<LootBoxCard>();
    if (!card) continue;
    card->Setup(reward, 1);
    // The cards are all made up front and stay hidden until NextCard reaches them.
    card->Owner().SetActive(false);
    currentBoxCards.emplace_back(card);
  }
  if (engine::Label* instruction = instructionLabel.Get()) {
    instruction->text = "Tap to open...";
    instruction->Owner().SetActive(true);
  }
  if (engine::Label* count = countLabel.Get()) count->Owner().SetActive(false);
  openedCount = 0;
  totalCardCount = static_cast<int>(rewards.size());
  Show();
  if (UIManager* ui = UIManager::Instance()) ui->SwitchView(View::Loot);
  if (engine::Button* next = nextButton.Get()) next->Owner().SetActive(false);
}

void LootBoxDisplay::NextCard() {
  if (engine::Button* next = nextButton.Get()) next->Owner().SetActive(true);
  if (engine::Label* count = countLabel.Get()) count->Owner().SetActive(true);
  if (engine::Label* instruction = instructionLabel.Get()) instruction->Owner().SetActive(false);
  if (LootBoxCard* shown = currentlyDisplayed.Get()) shown->Remove();
  currentlyDisplayed.Reset();
  while (!currentBoxCards.empty() && !currentBoxCards.front()) currentBoxCards.pop_front();
  if (currentBoxCards.empty()) {
    if (LootBoxObject* box = currentBoxObject.Get()) GetScene().Destroy(box->Owner());
    currentBoxObject.Reset();
    // Must be cleared before Setup or Hide below: Setup would put the box back in the queue, and
    // Hide would call NextCard again.
    opening = false;
    if (queue_->empty()) return Hide();
    // Moved into a local before the pop, because Setup takes the template by reference and the
    // queue's element is gone by then.
    BoxQueueItem item = std::move(queue_->front());
    queue_->pop_front();
    Setup(std::move(item.rewards), item.boxTemplate);
    return;
  }
  LootBoxCard* card = currentBoxCards.front().Get();
  currentBoxCards.pop_front();
  currentlyDisplayed = engine::Ref<LootBoxCard>(card);
  if (LootBoxObject* box = currentBoxObject.Get()) box->PlayOpen();
  card->Show();
  // A box of 3 cards reads "1 / 3" to "3 / 3"; the fourth call finds no card left and ends the
  // box.
  openedCount += 1;
  if (engine::Label* count = countLabel.Get())
    count->text = std::to_string(openedCount) + " / " + std::to_string(totalCardCount);
}

void LootBoxDisplay::Hide() {
  // A box still open (its last card on show) ends first, so the next box is not kept waiting
  // behind it.
  if (opening || (queue_ && !queue_->empty())) return NextCard();
  // Read before the base class hides the window, so that closing can't change the answer. The view
  // goes back to gameplay only if this window was the current one.
  const bool current = CurrentWindow() == this;
  UIWindow::Hide();
  if (current)
    if (UIManager* ui = UIManager::Instance()) ui->SwitchView(View::Gameplay);
}

void LootBoxDisplay::Close() {
  if (LootBoxObject* box = currentBoxObject.Get()) GetScene().Destroy(box->Owner());
  currentBoxObject.Reset();
  for (auto& ref : currentBoxCards)
    if (LootBoxCard* card = ref.Get()) card->Remove();
  currentBoxCards.clear();
  if (LootBoxCard* shown = currentlyDisplayed.Get()) shown->Remove();
  currentlyDisplayed.Reset();
  // Emptied rather than replaced, so a reference from Queue() stays valid.
  if (queue_) queue_->clear();
  opening = false;
}

}  // namespace cobbleton
