// Draws the 3D half of a scene: the sky and its parallax layers, every visible MeshRenderer
// through each active Camera (in depth order) with the first active Light and the sky's ambient
// light, builder figures posed from their Animator, and particle effects as camera-facing quads.
// Meshes are batched by render layer and shape and drawn instanced.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/vec.h"
#include "platform/gl.h"
#include "platform/shader.h"

namespace engine {
class WorldText;
class Runtime;
class SceneObject;
class Camera;
class Sky;
class Light;
class ParticleEffect;
class Animator;
class MeshRenderer;
}  // namespace engine

namespace platform {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();

  bool Init(std::string& error);
  // Renders into the current framebuffer of `width` x `height` pixels.
  void Render(engine::Runtime& runtime, int width, int height);

  // Per frame, for measurements.
  [[nodiscard]] int InstancesDrawn() const { return instancesDrawn_; }
  [[nodiscard]] int DrawCalls() const { return drawCalls_; }
  // What the last Render found, valid until the next: the camera the picture was drawn
  // through (nullptr when none) and the world texts to letter over it.
  [[nodiscard]] const engine::Camera* MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
  [[nodiscard]] const std::vector<engine::WorldText*>& WorldTexts() const { return worldTexts_; }

  struct Instance {
    float model[16];
    float colour[4];
    float bevel;
  };

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, instances = 0;
    int vertexCount = 0;
    std::size_t instanceCapacity = 0;
  };
  struct Particle {
    float position[4];  // xyz, size
    float colour[4];
    float shape;
  };
  // Drawn in key order: layer, then opaque before translucent, then shape.
  using BucketKey = std::tuple<int, bool, int>;

  int MeshSlot(const std::string& name);
  void Gather(engine::SceneObject& object);
  void AddBuilder(const engine::MeshRenderer& renderer, engine::Animator* animator, float dt);
  void DrawSky(const engine::Sky* sky);
  void DrawMeshes(const engine::Camera& camera, float aspect);
  void DrawParticles(const engine::Camera& camera, float aspect);

  ShaderProgram meshShader_, skyShader_, flatShader_, particleShader_;
  std::vector<GpuMesh> meshes_;
  std::map<std::string, int> meshSlots_;
  std::map<BucketKey, std::vector<Instance>> buckets_;
  GLuint quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
  GLuint flatVao_ = 0, flatVbo_ = 0;
  std::vector<Particle> particles_;
  std::vector<float> flatVertices_;

  // Gathered each frame.
  std::vector<engine::Camera*> cameras_;
  std::vector<engine::ParticleEffect*> effects_;
  std::vector<engine::WorldText*> worldTexts_;
  const engine::Sky* sky_ = nullptr;
  const engine::Light* light_ = nullptr;
  float frameDt_ = 0;
  int boxSlot_ = 0;
  int instancesDrawn_ = 0, drawCalls_ = 0;
};

}  // namespace platform
