// Flying rewards: from time to time a reward crosses the screen from one edge to the other and
// pays out when tapped (XP, gems, or gold worked out as a building's gold reward is).
//
// FlyingRewardSpawner sends the first one 45 seconds (real time) after it starts and then one
// every spawnInterval seconds, none while a finished building waits for the next one. Its edge
// points are children of the camera, so the rewards cross the picture whatever the site's turn.
// FlyingRewardBehaviour flies one from its start to its end over `duration` seconds of real
// time, bobbing on Perlin noise, and is gone unclaimed at the end.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "site/building_data.h"

namespace cobbleton {

class DigManager;

class FlyingRewardBehaviour : public engine::Component {
 public:
  FlyingRewardBehaviour() { WantsUpdate(); }

  // Screen pixels around the reward's point that catch a tap.
  static constexpr float kTapRadius = 60;

  // --- template settings ---
  RewardType type = RewardType::GoldAmount;
  double amount = 1;
  float duration = 8;
  float verticalOffset = 1;

  // Raised when a tap caught a flying reward (after it paid).
  static inline engine::Event<const FlyingRewardBehaviour&> OnCaught;

  void Launch(engine::Vec3 from, engine::Vec3 to);
  // The tap: pays, bursts and goes. Nothing when it is already gone.
  void Tap();
  [[nodiscard]] bool Running() const { return running; }
  [[nodiscard]] float Elapsed() const { return t; }

 protected:
  void Update() override;

 private:
  engine::Vec3 start, end;
  float t = 0;
  bool running = false;
};

class FlyingRewardSpawner : public engine::Component {
 public:
  FlyingRewardSpawner() { WantsUpdate(); }

  static constexpr float kFirstSpawn = 45;

  // --- scene-set ---
  std::vector<engine::Ref<engine::SceneObject>> leftTransforms, rightTransforms;
  engine::Ref<engine::SceneObject> rewardParent;
  float spawnInterval = 90;
  std::vector<engine::Template> rewards;  // each holds a FlyingRewardBehaviour
  engine::Ref<DigManager> site;

  // Sends one across now.
  FlyingRewardBehaviour* Spawn();
  // A tap at a screen point: the flying reward under it is caught. True when one was.
  bool TapAt(engine::Vec2 screenPoint);
  [[nodiscard]] double NextSpawnTime() const { return nextSpawnTime; }
  // The flying rewards on their way.
  [[nodiscard]] std::vector<FlyingRewardBehaviour*> Flying() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  double startTime = 0;
  double nextSpawnTime = kFirstSpawn;
};

}  // namespace cobbleton
