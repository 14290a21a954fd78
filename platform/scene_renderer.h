// Draws the 3D half of a scene from its render registry: the sky and its parallax layers, every
// drawn MeshRenderer through each active Camera (in depth order) with the first Light and the
// sky's ambient light, builder figures posed from their Animator, and particle effects as
// camera-facing quads.
//
// What it keeps between frames: for each mesh renderer a drawn copy, an instance in a GPU buffer
// per render layer, translucency and shape (a bucket, drawn in one instanced call). Still
// renderers are read only when the registry hands them over as changed, moving ones every
// frame, and an instance goes to the GPU only when what it holds changed: a frame in which the
// site's blocks wait uploads none of them. Cubes closed in on all six sides by other still,
// opaque cubes are not drawn at all (the inside of a mound). Every builder is one instance of the figure mesh,
// posed by the figure shader. Back faces are culled; within a layer the opaque meshes are drawn
// first, then the translucent ones from the farthest to the nearest (as the first camera sees
// them). Objects are expected not to be mirrored (no negative scale).
//
// Section index (scene_renderer.cpp): shaders; set-up; keeping instances; posing figures;
// a frame; drawing.
#pragma once

#include <compare>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "platform/gl.h"
#include "platform/shader.h"

namespace engine {
class WorldText;
class Runtime;
class Camera;
class Sky;
struct ParallaxLayer;
class Light;
class Animator;
class MeshRenderer;
class UiModel;
}  // namespace engine

namespace platform {

struct MeshData;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and builds the meshes; needs the GL context current.
  bool Init(std::string& error);
  // Renders into the current framebuffer of `width` x `height` pixels.
  void Render(engine::Runtime& runtime, int width, int height);

  // A box of the framebuffer in pixels, origin bottom left.
  struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // A figure of the interface (engine::UiModel) drawn with the site's figure mesh into `box`,
  // nothing of it outside `clip`; leaves depth testing, culling and blending off and the
  // viewport on `box` (the interface's renderer sets its own state again).
  void DrawModel(const engine::UiModel& model, const PixelBox& box, const PixelBox& clip);

  // What the last Render did, for measurements: instances drawn, draw calls, and instances
  // written to the GPU.
  [[nodiscard]] int InstancesDrawn() const { return instancesDrawn_; }
  [[nodiscard]] int DrawCalls() const { return drawCalls_; }
  [[nodiscard]] int InstanceUploads() const { return uploads_; }
  // Opaque instances the last Render left undrawn, being wholly out of the camera's view.
  [[nodiscard]] int InstancesOutOfSight() const { return instancesOutOfSight_; }
  // What the last Render found, valid until the next: the camera the picture was drawn
  // through (nullptr when none) and the world texts to letter over it.
  [[nodiscard]] const engine::Camera* MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
  [[nodiscard]] const std::vector<engine::WorldText*>& WorldTexts() const { return worldTexts_; }

 private:
  enum class Kind { Plain, Figure, Tool, Hat };
  struct GpuMesh {
    GLuint vbo = 0, ibo = 0;
    std::size_t firstIndex = 0;
    GLsizei indexCount = 0;
    bool bevel = false;  // edges darkened, so that blocks read as blocks
    bool figure = false;
    bool shared = false;  // a range of another mesh's buffers
    int pass = 0;         // opaque meshes are drawn by pass, in their layer
    float reach = 0;      // the radius round its origin that holds it wherever it is moved
    float sway = 0;       // how much its vertices sway with the wind, at most
  };
  static constexpr int kOpaquePasses = 3;
  struct BucketKey {
    int layer = 0;
    bool translucent = false;
    int mesh = 0;
    auto operator<=>(const BucketKey&) const = default;
  };
  // The instances of one shape in one layer, kept between frames in the same order on the CPU
  // and the GPU; `dirty` lists those rewritten since the last upload.
  struct Bucket {
    BucketKey key;
    int stride = 0;  // floats an instance
    GLuint vao = 0, buffer = 0;
    std::size_t capacity = 0;
    std::vector<float> data;
    std::vector<int> owners;  // the proxy of each instance
    std::vector<int> dirty;
    [[nodiscard]] std::size_t Count() const { return owners.size(); }
  };
  struct CellKey {
    int x = 0, y = 0, z = 0;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& c) const {
      return (static_cast<std::size_t>(c.x) * 73856093u) ^ (static_cast<std::size_t>(c.y) * 19349663u) ^
             (static_cast<std::size_t>(c.z) * 83492791u);
    }
  };
  // The renderer's side of one listed MeshRenderer (its drawHandle).
  struct Proxy {
    engine::MeshRenderer* renderer = nullptr;  // nullptr: free
    unsigned generation = 0;
    Kind kind = Kind::Plain;
    int mesh = 0;
    int bucket = -1, index = -1;  // the instance, if drawn
    engine::Ref<engine::Animator> animator;  // figures
    int figure = -1;                          // tools: the figure they are held by
    unsigned figureGeneration = 0;
    int tool = 0;  // figures: the tool seen this frame (0 none, 1 hammer, 2 shovel)
    engine::Colour toolColour;
    // A still, opaque, whole cube fills its cell for its neighbours (see HiddenFaces).
    bool solid = false;
    CellKey cell;
    engine::Vec3 centre, axes[3];
  };
  struct MeshUniforms {
    GLint viewProj = -1, lightDir = -1, lightColour = -1, ambient = -1, fogColour = -1, cameraPos = -1,
          fogDensity = -1, tint = -1, time = -1, wind = -1;
  };
  struct Translucent {
    float depth;
    int bucket, index, owner;
  };

  int AddMesh(const MeshData& data, bool bevel, bool figure);
  // The mesh's vertex attributes (and its indices) on the bound vertex array.
  void MeshVertices(const GpuMesh& mesh);
  // The instance attributes of records of `floats` floats from byte `base` of the bound buffer.
  void InstanceAttributes(int floats, std::size_t base);
  void Resolve(engine::MeshRenderer& renderer);
  void Release(int handle);
  void Refresh(int handle);
  void RefreshTool(Proxy& p);
  void RefreshFigure(int handle);
  static CellKey CellOf(engine::Vec3 centre);
  void TakeCell(int handle, const CellKey& cell, const engine::Mat4& world);
  void LeaveCell(int handle);
  // The faces of a solid cube that solid neighbours cover, a bit each (kEveryFace: all six).
  [[nodiscard]] int HiddenFaces(const Proxy& p) const;
  static constexpr int kEveryFace = 63;
  // Lists the solid neighbours of a cube that takes or leaves its cell, for RefreshBared.
  void LookAround(const Proxy& p);
  void RefreshBared();
  // The cube, and the ranges of it drawn without each set of hidden faces.
  void AddCube();
  void Place(int handle, const BucketKey& key, const float* instance);
  void Hide(Proxy& p);
  int BucketFor(const BucketKey& key);
  void GatherTranslucent(int layer, const engine::Camera& camera);
  void SortTranslucent(const engine::Camera& camera);
  void Reorder(int bucket);
  void Upload(Bucket& b);
  void BindInstances(const Bucket& b, std::size_t first);
  void DrawSky(const engine::Sky* sky);
  // Parallax layer `index` of the sky.
  void DrawLayer(const engine::ParallaxLayer& layer, std::size_t index, float depth);
  // Draws flatVertices_ as a triangle strip from strip `index` (0 the sky's gradient, then one
  // a parallax layer).
  void DrawStrip(std::size_t index);
  void DrawMeshes(const engine::Camera& camera, float aspect, bool translucent);
  void DrawRun(Bucket& b, std::size_t first, std::size_t count);
  // Draws the instances of an opaque bucket that may be in sight (runs of them), and hands the
  // GL what it was given once that comes to kTrianglesAFlush triangles.
  void DrawOpaque(Bucket& b);
  // Whether instance `i` of `b` may be in sight: its reach is not wholly outside a side of the
  // view (sight_, set by DrawMeshes).
  [[nodiscard]] bool InSight(const Bucket& b, std::size_t i) const;
  float sight_[6][4] = {};  // the view's six sides, as planes facing in
  float wind_ = 1;
  static constexpr std::size_t kTrianglesAFlush = 2000;
  // About what a software rasteriser's set-up of one more draw costs, in triangles.
  static constexpr std::size_t kTrianglesADraw = 64;
  void Flush();
  void DrawParticles(const engine::Camera& camera, float aspect);
  void SetLights(const MeshUniforms& u, const engine::Camera& camera, float aspect);

  // The plain meshes, those with their edges drawn, the figures.
  enum MeshProgram { kPlainMesh, kEdgedMesh, kFigureMesh, kMeshPrograms };
  ShaderProgram meshPrograms_[kMeshPrograms], skyShader_, flatShader_, particleShader_;
  MeshUniforms meshUniforms_[kMeshPrograms];
  GLint skyTop_ = -1, skyBottom_ = -1, flatColour_ = -1, flatDepth_ = -1;
  GLint particleViewProj_ = -1, particleRight_ = -1, particleUp_ = -1;

  std::vector<GpuMesh> meshes_;
  std::unordered_map<std::string, int> meshByName_;
  int cubeMesh_ = 0;
  int cubeFaces_[kEveryFace] = {};  // the cube without the faces of each HiddenFaces value
  int figureMeshes_[3] = {};  // the figure holding nothing, the hammer, the shovel
  GLuint modelVao_ = 0;  // the interface's figures (DrawModel)
  std::vector<Bucket> buckets_;
  std::map<BucketKey, int> bucketOrder_;  // drawn in key order
  std::vector<Proxy> proxies_;
  std::vector<int> freeProxies_;
  std::unordered_map<CellKey, int, CellHash> solidCells_;

  struct Particle {
    float position[4];  // xyz, size
    float colour[4];
    float shape;
  };
  GLuint quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
  struct Strip {
    GLuint vao = 0, vbo = 0;
    std::vector<float> vertices;  // as last written
  };
  std::vector<Strip> strips_;
  std::vector<Particle> particles_;
  std::vector<float> flatVertices_;
  std::vector<float> tops_;  // a parallax layer's skyline, in clip space

  // Gathered each frame.
  std::vector<engine::MeshRenderer*> changed_;
  std::vector<int> released_, figures_, order_, bared_;
  std::vector<Translucent> translucent_;
  std::vector<engine::Camera*> cameras_;
  std::vector<engine::WorldText*> worldTexts_;
  const engine::Sky* sky_ = nullptr;
  const engine::Light* light_ = nullptr;
  engine::Runtime* runtime_ = nullptr;
  float frameDt_ = 0;
  int instancesDrawn_ = 0, drawCalls_ = 0, uploads_ = 0;
  std::size_t unflushed_ = 0;  // triangles of opaque meshes drawn since the last flush
  int instancesOutOfSight_ = 0;
};

}  // namespace platform
