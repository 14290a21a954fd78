// The behaviour of the pooled "Audio Source" sound player: once its clip has finished it puts
// its object back into the pool, so every play has a player of its own and the pool grows only
// to the peak number of overlapping sounds.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace cobbleton {

class PoolableAudio : public engine::Component {
 public:
  PoolableAudio() { WantsUpdate(); }

  [[nodiscard]] engine::AudioSource* Source() const { return audio.Get(); }

 protected:
  void Start() override { Find(); }
  void Update() override;

 private:
  void Find();
  engine::Ref<engine::AudioSource> audio;
};

}  // namespace cobbleton
