// Render state: what the renderer reads and the game only sets. Meshes are named procedural
// shapes ("cube", "builder", "coin", ...); the desktop renderer knows how to draw each name and
// falls back to a cube. Each component here lists itself in the runtime's RenderRegistry while
// it is active and enabled; the renderer finds them there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class SceneObject;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::string mesh_, Colour colour_) : mesh(std::move(mesh_)), colour(colour_) {}
  // Read when the renderer is enabled and after MarkChanged(); not watched in between.
  std::string mesh = "cube";
  Colour colour = Colour::White;  // the material colour; alpha below 1 draws translucent
  // Drawn in increasing layer order; within a layer opaque meshes first, then the translucent
  // ones from the farthest to the nearest.
  int renderLayer = 0;
  bool visible = true;
  // Where the mesh's middle sits in the object's own space (scaled and turned with it): a block
  // whose origin is its bottom face draws its cube half a cell up without an object of its own.
  Vec3 meshOffset;

  // A still renderer is drawn from what the renderer kept when it was enabled or last marked
  // changed (see RenderRegistry). Make a renderer still when its object and every parent keep
  // their place, turn and scale, and it keeps its colour, layer and visibility, except where a
  // MarkChanged() (or MarkRenderersChanged on an ancestor) follows each change. Moving renderers
  // (the default) are read every frame.
  void SetStill(bool still);
  [[nodiscard]] bool IsStill() const { return still_; }
  // Has the renderer read this one again before it next draws. Allocation-free; nothing while
  // the renderer is disabled (it is read when enabled anyway).
  void MarkChanged();

  // The renderer's handle for what it drew for this one, -1 until drawn. Only the renderer
  // sets it; the registry hands it back when this one leaves.
  int drawHandle = -1;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  bool still_ = false;
  bool listed_ = false;
  int movingIndex_ = -1, changedIndex_ = -1;
};

// Marks every mesh renderer on `object` and below it changed: call after moving, turning,
// scaling or recolouring an object whose renderers stand still. Allocation-free.
void MarkRenderersChanged(SceneObject& object);

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  float nearClip = 0.1f, farClip = 500;
  Colour background{0.5f, 0.7f, 0.9f, 1};
  int depth = 0;  // cameras draw in increasing depth

  // World-to-view and projection for a viewport of the given aspect (width / height).
  [[nodiscard]] Mat4 ViewMatrix() const;
  [[nodiscard]] Mat4 ProjectionMatrix(float aspect) const;
  // The viewport point (0..1, origin bottom left) of a world point.
  [[nodiscard]] Vec3 WorldToViewport(Vec3 world, float aspect) const;
  // The world ray through a viewport point.
  void ViewportRay(Vec2 viewport, float aspect, Vec3& origin, Vec3& direction) const;

  // Counts every camera of the process switched on or off, destroyed ones included: a camera
  // look-up that was kept is still the right one while this count has not moved.
  [[nodiscard]] static std::uint64_t Changes() { return changes_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::uint64_t changes_ = 0;
};

class Light : public Component {
 public:
  Colour colour = Colour::White;
  float intensity = 1;
  // The light shines along the object's forward (-z turned by its Euler angles).
  [[nodiscard]] Vec3 Direction() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The environment the renderer draws behind and around the site: a vertical sky gradient, the
// ambient light, and parallax layers (rows of distant shapes) that drift as the camera turns.
struct ParallaxLayer {
  Colour colour;
  float height = 0.2f;    // fraction of the screen height the layer's shapes reach
  float drift = 0.0f;     // how far the layer moves per unit of camera turn
  float offset = 0.0f;    // set by the game each frame
  int seed = 0;           // shape of the skyline
};

class Sky : public Component {
 public:
  Colour top{0.45f, 0.7f, 1, 1};
  Colour bottom{0.85f, 0.93f, 1, 1};
  Colour ambient{0.55f, 0.55f, 0.6f, 1};
  std::vector<ParallaxLayer> layers;
  // How far grass and leaves sway and wings beat, drawn from real time; 0 holds them still
  // (for players who want less motion).
  float wind = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A burst or stream of simple camera-facing quads. The engine simulates the particles (so
// headless runs see the same "playing"), the renderer draws them.
//
// A particle flies from where it was emitted with its first velocity under gravity; where it
// is at a moment follows from its age, so a frame costs nothing per particle: only reading the
// particles (Particles(), the renderer once a frame) works their places out. Particles move in
// the world, or, with localSpace, in the effect object's own space, so that they go where the
// object goes (the builders' dust moves with the site, not with the builder that raised it).
// Particles() gives world positions either way.
class ParticleEffect : public Component {
 public:
  ParticleEffect() { WantsUpdate(); }
  struct Particle {
    Vec3 position, velocity;
    float age = 0, life = 1, size = 0.2f;
  };
  // Settings.
  int burstCount = 12;        // particles emitted at Play
  float ratePerSecond = 0;    // particles per second while playing (0: burst only)
  float duration = 1;         // emission time; the effect stops when its particles are gone
  bool loop = false;
  float lifetime = 0.8f, speed = 3, size = 0.2f, gravity = -9;
  Colour colour{1, 0.85f, 0.2f, 1};
  std::string shape = "quad";  // what each particle is drawn as: "quad", "coin", "spark"
  bool playOnEnable = false;
  bool localSpace = false;
  // On an interface object: the interface draws it over its rect, in canvas units (with
  // localSpace, positions from the rect's centre, y up); the 3D picture leaves it out.
  bool interfaceSpace = false;

  void Play();
  void Stop();   // stops emitting; live particles finish
  void Clear();  // removes live particles
  // A burst of burstCount particles from `origin` (in the space the particles move in), as
  // Play's burst but without moving the object or starting an emission: one effect can serve
  // bursts at many places.
  void BurstAt(Vec3 origin);
  [[nodiscard]] bool IsPlaying() const { return playing_ || lastDeath_ > clock_; }
  // The live particles as they are now, positions in the world.
  [[nodiscard]] const std::vector<Particle>& Particles() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // A particle as emitted: where and when (on the effect's clock) it began, how it set off.
  struct Launch {
    Vec3 origin, velocity;
    double born = 0, dies = 0;
    float size = 0;
  };
  // `count` particles from the object's position; nothing at all for none.
  // `burst`: the burstCount at Play, at a loop's restart or BurstAt, which reduced motion
  // (engine/scene/motion.h) keeps from showing; the random draws are the same either way.
  void Emit(int count, bool burst = false);
  void EmitFrom(Vec3 origin, int count, bool burst = false);
  // In the order emitted, from first_ on; a particle that dies before an older one stays
  // (unseen) until that one has gone too.
  std::vector<Launch> particles_;
  std::size_t first_ = 0;
  mutable std::vector<Particle> shown_;  // what Particles() answers
  // Seconds of game time this effect has run, and when its last particle dies.
  double clock_ = 0, lastDeath_ = 0;
  bool playing_ = false;
  float elapsed_ = 0, emitCarry_ = 0;
};

// Animation state flags the renderer poses figures from ("Walk", "Dig", "Build", "Cheer").
class Animator : public Component {
 public:
  float speed = 1;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  [[nodiscard]] bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  [[nodiscard]] bool GetTrigger(const std::string& name) const { return triggers_.count(name) > 0; }
  // The renderer consumes a trigger when it starts the matching pose.
  bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) > 0; }
  [[nodiscard]] const std::map<std::string, bool>& Bools() const { return bools_; }
  // Seconds of animation played, in game time scaled by `speed` (advanced by the renderer).
  float phase = 0;

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
};

}  // namespace engine
