// RenderRegistry: the render state's index of everything a front end draws. The components keep
// it up to date themselves as they are enabled and disabled (a mesh renderer, a camera, a light,
// a sky, a particle effect, a world text is listed exactly while it is active and enabled), so
// drawing a frame never walks the scene tree. The runtime holds one (Runtime::renderables); the
// renderer reads it after each Step.
//
// Mesh renderers come in two kinds (MeshRenderer::SetStill):
//   - moving, the default: the renderer reads them every frame; Moving() lists them.
//   - still: the renderer keeps what it drew for them between frames and reads them again only
//     when they are enabled or marked with MarkChanged(). A site of ten thousand blocks then
//     costs nothing per frame while its blocks wait.
// TakeChanged() hands the renderer every mesh renderer enabled or marked since its last call;
// TakeReleased() the draw handles of those that left.
#pragma once

#include <vector>

namespace engine {

class MeshRenderer;
class Camera;
class Light;
class Sky;
class ParticleEffect;
class WorldText;

class RenderRegistry {
 public:
  RenderRegistry() = default;
  RenderRegistry(const RenderRegistry&) = delete;
  RenderRegistry& operator=(const RenderRegistry&) = delete;

  // --- read by the renderer, between Steps ---
  // Moving mesh renderers, in no particular order.
  [[nodiscard]] const std::vector<MeshRenderer*>& Moving() const { return moving_; }
  // Mesh renderers (still or moving) enabled or marked changed since the last call, each once,
  // in no particular order. Empties the list.
  void TakeChanged(std::vector<MeshRenderer*>& out);
  // Draw handles (MeshRenderer::drawHandle) of the mesh renderers that left since the last call;
  // their drawHandle reads -1 again. Empties the list.
  void TakeReleased(std::vector<int>& out);
  // The rest in the order they were enabled.
  [[nodiscard]] const std::vector<Camera*>& Cameras() const { return cameras_; }
  [[nodiscard]] const std::vector<Light*>& Lights() const { return lights_; }
  [[nodiscard]] const std::vector<Sky*>& Skies() const { return skies_; }
  [[nodiscard]] const std::vector<ParticleEffect*>& Effects() const { return effects_; }
  [[nodiscard]] const std::vector<WorldText*>& Texts() const { return texts_; }
  [[nodiscard]] std::size_t MeshCount() const { return meshCount_; }

  // --- kept by the components (OnEnable, OnDisable, SetStill, MarkChanged) ---
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Restill(MeshRenderer& r);  // the kind of an enabled renderer changed
  void MarkChanged(MeshRenderer& r);
  void Add(Camera& c) { cameras_.push_back(&c); }
  void Remove(Camera& c) { Erase(cameras_, &c); }
  void Add(Light& l) { lights_.push_back(&l); }
  void Remove(Light& l) { Erase(lights_, &l); }
  void Add(Sky& s) { skies_.push_back(&s); }
  void Remove(Sky& s) { Erase(skies_, &s); }
  void Add(ParticleEffect& e) { effects_.push_back(&e); }
  void Remove(ParticleEffect& e) { Erase(effects_, &e); }
  void Add(WorldText& t) { texts_.push_back(&t); }
  void Remove(WorldText& t) { Erase(texts_, &t); }

 private:
  template <class T>
  static void Erase(std::vector<T*>& list, T* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Unmark(MeshRenderer& r);
  void StopMoving(MeshRenderer& r);

  std::vector<MeshRenderer*> moving_;
  std::vector<MeshRenderer*> changed_;
  std::vector<int> released_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Sky*> skies_;
  std::vector<ParticleEffect*> effects_;
  std::vector<WorldText*> texts_;
  std::size_t meshCount_ = 0;
};

}  // namespace engine
