/*
 * Enters renderers, cameras, lights, skies, texts and effects in the runtime's render registry
 * while they are enabled, converts between world and viewport, and simulates particles. A particle
 * is stored once as a launch record with birth and death times on the effect's own clock_. Update
 * only emits, advances that clock and drops dead records; Particles works out positions from the
 * records when asked. An idle effect pauses its updates, and Play or an emission wakes it.
 */
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

#include "engine/math/random.h"
#include "engine/render/world_text.h"
#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace engine {

// --- listing in the render registry --------------------------------------------------------

void MeshRenderer::OnEnable() { GetRuntime().renderables.Add(*this); }
void MeshRenderer::OnDisable() { GetRuntime().renderables.Remove(*this); }

// The flag is stored before the registry is told, so Restill sees the new value. An unlisted
// renderer just keeps it.
void MeshRenderer::SetStill(bool still) {
  if (still_ == still) return;
  still_ = still;
  if (listed_) GetRuntime().renderables.Restill(*this);
}

void MeshRenderer::MarkChanged() {
  if (listed_) GetRuntime().renderables.MarkChanged(*this);
}

// Walks the whole subtree, because moving an object also moves the renderers below it.
void MarkRenderersChanged(SceneObject& object) {
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    if (auto* r = dynamic_cast<MeshRenderer*>(object.ComponentAt(i))) r->MarkChanged();
  }
  for (std::size_t i = 0; i < object.ChildCount(); ++i) MarkRenderersChanged(*object.Child(i));
}

void Camera::OnEnable() {
  ++changes_;
  GetRuntime().renderables.Add(*this);
}
void Camera::OnDisable() {
  ++changes_;
  GetRuntime().renderables.Remove(*this);
}
void Light::OnEnable() { GetRuntime().renderables.Add(*this); }
void Light::OnDisable() { GetRuntime().renderables.Remove(*this); }
void Sky::OnEnable() { GetRuntime().renderables.Add(*this); }
void Sky::OnDisable() { GetRuntime().renderables.Remove(*this); }
void WorldText::OnEnable() { GetRuntime().renderables.Add(*this); }
void WorldText::OnDisable() { GetRuntime().renderables.Remove(*this); }

void ParticleEffect::OnEnable() {
  GetRuntime().renderables.Add(*this);
  if (playOnEnable) Play();
}

// Launch records and clock_ stay as they are, so particles that were alive are still in the list
// at the next enable.
void ParticleEffect::OnDisable() { GetRuntime().renderables.Remove(*this); }

// --- cameras, lights, effects --------------------------------------------------------------

Mat4 Camera::ViewMatrix() const { return Owner().WorldToLocalMatrix(); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // orthographicSize is half the height of the view, not the whole.
  return orthographic ? Mat4::Orthographic(orthographicSize, aspect, nearClip, farClip)
                      : Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToViewport(Vec3 world, float aspect) const {
  // TransformPoint divides by w, giving -1 to 1 across the view, which is then mapped to 0 to 1; z
  // stays in the -1 to 1 range. With perspective, a point behind the camera comes out mirrored and
  // with z above 1, so check z before using x and y.
  const Vec3 ndc = (ProjectionMatrix(aspect) * ViewMatrix()).TransformPoint(world);
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, ndc.z};
}

void Camera::ViewportRay(Vec2 viewport, float aspect, Vec3& origin, Vec3& direction) const {
  const Mat4 world = Owner().WorldMatrix();
  const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  if (orthographic) {
    // Parallel rays differ in origin, not direction. They start on the camera's own plane, not at
    // the near clip.
    origin = world.TransformPoint({nx * orthographicSize * aspect, ny * orthographicSize, 0});
    direction = world.TransformDirection({0, 0, -1}).Normalized();
    return;
  }
  // Half the view's height at distance 1. With a 90 degree field of view this is 1, so the middle
  // of the top edge looks along (0, 1, -1) before normalising.
  const float t = std::tan(fieldOfView * kDegToRad * 0.5f);
  origin = Owner().WorldPosition();
  direction = world.TransformDirection({nx * t * aspect, ny * t, -1}).Normalized();
}

Vec3 Light::Direction() const { return Owner().WorldMatrix().TransformDirection({0, 0, -1}).Normalized(); }

// Restarts the timing but keeps particles already in flight; the opening burst is added to them.
void ParticleEffect::Play() {
  PauseUpdates(false);
  playing_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
  Emit(burstCount, true);
}

// Only emission ends here; live particles go on ageing in Update until they die.
void ParticleEffect::Stop() { playing_ = false; }
void ParticleEffect::Clear() {
  particles_.clear();
  first_ = 0;
  lastDeath_ = clock_;
}

void ParticleEffect::BurstAt(Vec3 origin) { EmitFrom(origin, burstCount, true); }

// The returned list is a shared buffer that the next call overwrites.
const std::vector<ParticleEffect::Particle>& ParticleEffect::Particles() const {
  shown_.clear();
  if (!IsPlaying()) return shown_;
  const Mat4 world = localSpace ? Owner().WorldMatrix() : Mat4{};
  for (std::size_t i = first_; i < particles_.size(); ++i) {
    const Launch& l = particles_[i];
    // Lifetimes vary, so a later launch may die first, and dead records can sit between living
    // ones.
    if (l.dies <= clock_) continue;
    Particle& p = shown_.emplace_back();
    p.age = static_cast<float>(clock_ - l.born);
    p.life = static_cast<float>(l.dies - l.born);
    p.size = l.size;
    p.velocity = l.velocity + Vec3{0, gravity * p.age, 0};
    // Position comes straight from age, with no error building up over frames. With gravity -10
    // and an upward speed of 5, a particle of age 1 is back at its starting height, falling at 5.
    p.position = l.origin + l.velocity * p.age + Vec3{0, 0.5f * gravity * p.age * p.age, 0};
    if (localSpace) p.position = world.TransformPoint(p.position);
  }
  return shown_;
}

void ParticleEffect::Emit(int count, bool burst) {
  // A stream often has no particle due this frame (weather at a slow rate): then the object's
  // place is not needed either.
  if (count <= 0) return;
  EmitFrom(localSpace ? Vec3{} : Owner().WorldPosition(), count, burst);
}

void ParticleEffect::EmitFrom(Vec3 origin, int count, bool burst) {
  // BurstAt arrives here without Play, so a sleeping effect has to be woken at this point or its
  // particles would never age.
  if (count > 0) PauseUpdates(false);
  Random& rng = GetRandom();
  // Drawn all the same, so that the game's random numbers do not follow the player's motion.
  const bool shown = !burst || Motion::Bursts();
  for (int i = 0; i < count; ++i) {
    // A cone upwards: particle effects here are bursts of coins, dust and sparkles.
    const float angle = rng.Range(0.0f, 2 * kPi);
    const float spread = rng.Range(0.2f, 1.0f);
    Launch l;
    l.origin = origin;
    // The upward part is 1 to 2 and the sideways part 0.2 to 1, so with a positive speed the
    // launch is never flatter than 45 degrees.
    l.velocity = Vec3{std::cos(angle) * spread, 1.0f + rng.Value(), std::sin(angle) * spread} * speed;
    l.born = clock_;
    l.dies = clock_ + lifetime * rng.Range(0.7f, 1.0f);
    l.size = size;
    if (!shown) continue;
    lastDeath_ = std::max(lastDeath_, l.dies);
    particles_.push_back(l);
  }
}

void ParticleEffect::Update() {
  // Most effects wait: every builder carries one. One with nothing to do leaves the frame's
  // updates until it plays or bursts again (and then comes last in their order).
  if (!playing_ && particles_.empty()) {
    // clock_ stands still during the pause, which is harmless as no record is left to compare with
    // it.
    PauseUpdates(true);
    return;
  }
  const float dt = GetTime().deltaTime;
  if (playing_) {
    elapsed_ += dt;
    if (ratePerSecond > 0) {
      // The fraction carries over: 25 a second at 0.1 s gives 2.5, so 2 now and 3 next frame.
      emitCarry_ += ratePerSecond * dt;
      const int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (elapsed_ >= duration) {
      if (loop) {
        elapsed_ = 0;
        Emit(burstCount, true);
      } else {
        playing_ = false;
      }
    }
  }
  // Particles emitted above age with this frame too.
  clock_ += dt;
  while (first_ < particles_.size() && particles_[first_].dies <= clock_) ++first_;
  // Only the leading run of dead records is skipped. Erasing waits for at least 64 that make up
  // half the list, so it never moves more records than it removes.
  if (first_ == particles_.size()) {
    particles_.clear();
    first_ = 0;
  } else if (first_ >= 64 && 2 * first_ >= particles_.size()) {
    // Keeps the list short without giving its room back.
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
}

// A name that was never set reads as false and is not added.
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

}  // namespace engine
