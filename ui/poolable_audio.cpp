/*
 * Checks the audio source on each update and, once it is missing or no longer playing, hands the
 * object to the pool, or deactivates it when there is no pool.
 */
#include "ui/poolable_audio.h"

#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"

namespace cobbleton {

void PoolableAudio::Find() {
  if (!audio) audio = Owner().GetComponent<engine::AudioSource>();
}

void PoolableAudio::Update() {
  Find();
  engine::AudioSource* source = audio.Get();
  if (source && source->IsPlaying()) return;
  if (ObjectPool* pool = ObjectPool::Instance()) {
    pool->ReturnToPool(Owner());
  } else {
    Owner().SetActive(false);
  }
}

}  // namespace cobbleton
