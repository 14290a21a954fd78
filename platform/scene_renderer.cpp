#include "platform/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/ui/widgets.h"
#include "engine/render/world_text.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "platform/island_meshes.h"
#include "platform/block_meshes.h"
#include "platform/meshes.h"

namespace platform {

using engine::Colour;
using engine::Lerp;
using engine::Mat4;
using engine::Vec3;

namespace {

// === shaders ===================================================================================

// How far a cloud drifts to and fro along its own x, and how far out a bird circles, in its
// own units, as kMeshVs moves them: the culling allows for it.
constexpr float kDrift = 8, kCircle = 6;

// Vertex attribute slots, shared by the mesh and the figure programs.
enum Slot : GLuint { kPos = 0, kNormal, kColour, kPart, kPaint, kRow0, kRow1, kRow2, kTint, kTool, kLegs, kArms, kPose };

// An instance: the three rows of its world matrix, then its colour; a figure's goes on with the
// tool's colour, the turns of the legs and the arms (cosine, sine: left, right), and the lean's
// turn and the bob.
constexpr int kPlainFloats = 16;
constexpr int kFigureFloats = 32;
// The slots of an instance's four-float vectors, in its order.
constexpr GLuint kInstanceSlots[] = {kRow0, kRow1, kRow2, kTint, kTool, kLegs, kArms, kPose};

// Every face is flat, so its light is the same at its corners as anywhere on it: the light is
// worked out per vertex (and the fog, nearly linear over a face), leaving the fragments little
// to do. The lighting is shared by the mesh and figure vertex stages.
const char* kLighting = R"(
uniform mat4 uViewProj;
uniform vec3 uLightDir; uniform vec3 uLightColour; uniform vec3 uAmbient;
uniform vec3 uCameraPos; uniform float uFogDensity; uniform vec3 uTint;
flat out vec3 vColour; flat out float vAlpha; out vec3 vLocal; out float vFog;
void Shade(vec3 world, vec3 normal, vec3 colour, float alpha, vec3 local) {
  gl_Position = uViewProj * vec4(world, 1.0);
  vec3 n = normalize(normal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // Faces turned to the sky take a little more of the ambient light than those turned down.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vColour = colour * uTint * (ambient + uLightColour * diffuse);
  vFog = clamp(1.0 - exp(-uFogDensity * distance(world, uCameraPos)), 0.0, 0.6);
  vAlpha = alpha;
  vLocal = local;
}
)";

// A plain shape's vertices move as platform/island_meshes.h tags them, from real time, each
// instance on a beat of its own (from where it stands): by their part, grass and leaves sway
// and wing tips beat; by their paint, a cloud drifts to and fro along its own x and a bird
// circles round where it stands, kCircle out. uWind scales the sway and the beat, and 0 holds
// everything still.
const char* kMeshVs = R"(
in vec3 aPos; in vec3 aNormal; in vec3 aColour; in float aPart; in float aPaint;
in vec4 iRow0; in vec4 iRow1; in vec4 iRow2; in vec4 iColour;
uniform float uTime; uniform float uWind;
const float kCircle = 6.0, kDrift = 8.0;
void main() {
  vec3 local = aPos, normal = aNormal;
  float beat = iRow0.w * 0.37 + iRow2.w * 0.29;
  bool moving = uWind > 0.0;
  if (moving && aPaint > 0.5) {
    if (aPaint < 1.5) {
      local.x += sin(uTime * 0.02 + beat) * kDrift;
    } else {
      float a = uTime * (0.3 + 0.15 * fract(beat)) + beat;
      vec2 cs = vec2(cos(a), sin(a));
      vec3 q = local + vec3(kCircle, 0.0, 0.0);
      local = vec3(q.x * cs.x - q.z * cs.y, q.y, q.x * cs.y + q.z * cs.x);
      normal = vec3(normal.x * cs.x - normal.z * cs.y, normal.y, normal.x * cs.y + normal.z * cs.x);
    }
  }
  vec4 p = vec4(local, 1.0);
  vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  if (moving && aPart != 0.0) {
    float size = length(iRow1.xyz);
    if (aPart > 0.0)
      w.xz += vec2(sin(uTime * 1.7 + beat), cos(uTime * 1.3 + beat * 1.3)) * (aPart * uWind * 0.05 * size);
    else
      w.y += sin(uTime * 10.0 + beat) * (-aPart * uWind * 0.3 * size);
  }
  vec3 n = vec3(dot(iRow0.xyz, normal), dot(iRow1.xyz, normal), dot(iRow2.xyz, normal));
  Shade(w, n, aColour * iColour.rgb, iColour.a, aPos);
})";

// The figure's limbs turn about x at the hips and shoulders, the upper body (arms and tools
// with it) leans from the hips. The instance brings each turn as its cosine and sine.
const char* kFigureVs = R"(
in vec3 aPos; in vec3 aNormal; in vec3 aColour; in float aPart; in float aPaint;
in vec4 iRow0; in vec4 iRow1; in vec4 iRow2; in vec4 iColour; in vec4 iTool; in vec4 iLegs; in vec4 iArms; in vec4 iPose;
const float kHipY = 0.36, kLegX = 0.09, kShoulderY = 0.69, kArmX = 0.25;
vec3 TurnX(vec3 v, vec2 cs) { return vec3(v.x, cs.x * v.y - cs.y * v.z, cs.y * v.y + cs.x * v.z); }
void main() {
  int part = int(aPart + 0.5);
  vec3 p = aPos, n = aNormal;
  if (part <= 1) {
    vec3 hip = vec3(part == 0 ? -kLegX : kLegX, kHipY, 0.0);
    vec2 turn = part == 0 ? iLegs.xy : iLegs.zw;
    p = hip + TurnX(p - hip, turn);
    n = TurnX(n, turn);
  } else {
    if (part >= 3) {
      // The left arm, or the right with the tools in its hand.
      vec3 shoulder = vec3(part == 3 ? -kArmX : kArmX, kShoulderY, 0.0);
      vec2 turn = part == 3 ? iArms.xy : iArms.zw;
      p = shoulder + TurnX(p - shoulder, turn);
      n = TurnX(n, turn);
    }
    vec3 waist = vec3(0.0, kHipY, 0.0);
    p = waist + TurnX(p - waist, iPose.xy);
    n = TurnX(n, iPose.xy);
  }
  p.y += iPose.z;
  vec4 q = vec4(p, 1.0);
  vec3 w = vec3(dot(iRow0, q), dot(iRow1, q), dot(iRow2, q));
  vec3 wn = vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n));
  Shade(w, wn, aPaint < 0.5 ? aColour : (aPaint < 1.5 ? iColour.rgb : iTool.rgb), iColour.a, aPos);
})";

// With EDGES defined, for the meshes whose edges are drawn; a software rasteriser would work
// them out for every pixel of every mesh if a uniform chose them.
const char* kMeshFs = R"(
flat in vec3 vColour; flat in float vAlpha; in vec3 vLocal; in float vFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
  vec3 colour = vColour;
#ifdef EDGES
  // Blocks read as blocks when their edges are drawn: darken towards the nearest edge, which
  // on a face is where the second largest local coordinate nears the surface.
  vec3 a = abs(vLocal) * 2.0;
  float mid = a.x + a.y + a.z - max(a.x, max(a.y, a.z)) - min(a.x, min(a.y, a.z));
  colour *= mix(1.0, 0.72, smoothstep(0.84, 0.96, mid));
#endif
  fragColour = vec4(mix(colour, uFogColour, vFog), vAlpha);
})";

// The sky lies on the far plane and is drawn after the opaque meshes, so only what they leave
// uncovered is filled. It is one triangle over the whole screen, its gradient eased per pixel
// from the screen's bottom (0) to its top (1).
const char* kSkyVs = R"(
in vec2 aPos; out float vHeight;
void main() {
  vHeight = aPos.y * 0.5 + 0.5;
  gl_Position = vec4(aPos, 1.0, 1.0);
})";

const char* kSkyFs = R"(
in float vHeight; uniform vec3 uTop; uniform vec3 uBottom; out vec4 fragColour;
void main() { fragColour = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); })";

const char* kFlatVs = R"(
in vec2 aPos; uniform float uDepth; void main() { gl_Position = vec4(aPos, uDepth * 2.0 - 1.0, 1.0); })";

const char* kFlatFs = R"(
uniform vec4 uColour; out vec4 fragColour; void main() { fragColour = uColour; })";

const char* kParticleVs = R"(
in vec2 aCorner; in vec4 iPosSize; in vec4 iColour; in float iShape;
uniform mat4 uViewProj; uniform vec3 uRight; uniform vec3 uUp;
out vec2 vUv; out vec4 vColour; out float vShape;
void main() {
  vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
  gl_Position = uViewProj * vec4(p, 1.0);
  vUv = aCorner * 2.0; vColour = iColour; vShape = iShape;
})";

const char* kParticleFs = R"(
in vec2 vUv; in vec4 vColour; in float vShape; out vec4 fragColour;
void main() {
  float r = length(vUv);
  float a;
  vec3 c = vColour.rgb;
  if (vShape < 0.5) {          // quad: a soft-cornered square
    vec2 q = abs(vUv);
    a = 1.0 - smoothstep(0.75, 1.0, max(q.x, q.y));
  } else if (vShape < 1.5) {   // coin: a disc with a darker rim
    a = 1.0 - smoothstep(0.85, 1.0, r);
    c *= mix(1.0, 0.75, smoothstep(0.6, 0.7, r));
  } else {                     // spark: a four-pointed glow
    vec2 q = abs(vUv);
    float star = max(1.0 - (q.x * 4.0 + q.y), 1.0 - (q.y * 4.0 + q.x));
    a = clamp(max(star, 1.0 - r * 1.6), 0.0, 1.0);
    c = mix(c, vec3(1.0), a * 0.5);
  }
  if (a <= 0.01) discard;
  fragColour = vec4(c, vColour.a * a);
})";

// Points vertex attribute `index` at `components` floats of each record of `stride` bytes,
// `offset` into it; `perInstance` attributes advance once per instance, not per vertex.
void FloatAttribute(GLuint index, GLint components, GLsizei stride, std::size_t offset, bool perInstance) {
  gl::EnableVertexAttribArray(index);
  gl::VertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  if (perInstance) gl::VertexAttribDivisor(index, 1);
}

Vec3 Rgb(const Colour& c) { return {c.r, c.g, c.b}; }

// A smooth step from 0 to 1.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Fract(float v) { return v - std::floor(v); }

// The face of a cube that triangle `t` (its first index) of its mesh belongs to, as a bit of
// SceneRenderer::HiddenFaces: the face's outward axis from the normal of the corner that lights
// it, the last of the triangle's.
int CubeFaceBit(const MeshData& cube, std::size_t t) {
  const Vec3 n = cube.vertices[cube.indices[t + 2]].normal;
  const float along[3] = {n.x, n.y, n.z};
  for (int k = 0; k < 3; ++k)
    if (std::abs(along[k]) > 0.5f) return 1 << (2 * k + (along[k] < 0 ? 1 : 0));
  return 0;
}

// Skyline height (0..1) of a parallax layer at horizontal position x (screen widths).
float Skyline(int seed, float x) {
  const float s = static_cast<float>(seed) * 1.618f;
  if (seed % 2) {
    // Mountains: sharp ridges.
    const float a = 1 - std::abs(std::sin(x * 2.3f + s));
    const float b = 1 - std::abs(std::sin(x * 5.1f + s * 2.1f));
    return 0.45f + 0.4f * a * a + 0.15f * b;
  }
  // Rolling hills.
  return 0.6f + 0.22f * std::sin(x * 3.1f + s) + 0.12f * std::sin(x * 7.3f + s * 1.7f) +
         0.06f * std::sin(x * 13.7f + s * 0.3f);
}

// The three rows of a world matrix, as the shaders read them.
void PutRows(float* out, const Mat4& m) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) out[row * 4 + col] = m.At(row, col);
}

void PutColour(float* out, const Colour& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

Vec3 Column(const Mat4& m, int col) { return {m.At(0, col), m.At(1, col), m.At(2, col)}; }

// A unit cube however turned: its axes are of length one and at right angles.
bool WholeCube(const Mat4& m) {
  const Vec3 x = Column(m, 0), y = Column(m, 1), z = Column(m, 2);
  auto unit = [](Vec3 v) { return std::abs(v.Dot(v) - 1) < 1e-3f; };
  return unit(x) && unit(y) && unit(z) && std::abs(x.Dot(y)) < 1e-3f && std::abs(y.Dot(z)) < 1e-3f &&
         std::abs(x.Dot(z)) < 1e-3f;
}

// Zero along an axis (a block dug out, a builder not yet grown in): nothing to see.
bool Flat(const Mat4& m) {
  for (int col = 0; col < 3; ++col) {
    if (m.At(0, col) == 0 && m.At(1, col) == 0 && m.At(2, col) == 0) return true;
  }
  return false;
}

// Where a renderer's mesh is drawn: its object's world matrix, moved by the mesh's offset in
// the object's space (the same product a child object at that offset would have).
Mat4 DrawnMatrix(const engine::MeshRenderer& r) {
  const Mat4 world = r.Owner().WorldMatrix();
  const Vec3 o = r.meshOffset;
  if (o.x == 0 && o.y == 0 && o.z == 0) return world;
  return world.AffineTimes(Mat4::Translation(o));
}

constexpr float kRadians = engine::kPi / 180.0f;

}  // namespace

// === set-up ====================================================================================

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (!gl::DeleteBuffers) return;
  for (auto& m : meshes_) {
    if (!m.shared) {
      gl::DeleteBuffers(1, &m.vbo);
      gl::DeleteBuffers(1, &m.ibo);
    }
  }
  for (auto& b : buckets_) {
    gl::DeleteBuffers(1, &b.buffer);
    gl::DeleteVertexArrays(1, &b.vao);
  }
  gl::DeleteVertexArrays(1, &modelVao_);
  gl::DeleteBuffers(1, &quadVbo_);
  gl::DeleteBuffers(1, &particleVbo_);
  gl::DeleteVertexArrays(1, &quadVao_);
  for (const Strip& strip : strips_) {
    gl::DeleteBuffers(1, &strip.vbo);
    gl::DeleteVertexArrays(1, &strip.vao);
  }
}

bool SceneRenderer::Init(std::string& error) {
  // The mesh programs share their stages, each compiled once.
  const GLuint meshFs = ShaderProgram::Compile(GL_FRAGMENT_SHADER, kMeshFs, error);
  const std::string edgedSource = std::string("#define EDGES\n") + kMeshFs;
  const GLuint edgedFs = meshFs ? ShaderProgram::Compile(GL_FRAGMENT_SHADER, edgedSource.c_str(), error) : 0;
  const std::string meshSource = std::string(kLighting) + kMeshVs, figureSource = std::string(kLighting) + kFigureVs;
  const GLuint meshVs = edgedFs ? ShaderProgram::Compile(GL_VERTEX_SHADER, meshSource.c_str(), error) : 0;
  const GLuint figureVs = meshVs ? ShaderProgram::Compile(GL_VERTEX_SHADER, figureSource.c_str(), error) : 0;
  const ShaderProgram::Attributes plain = {{kPos, "aPos"},     {kNormal, "aNormal"}, {kColour, "aColour"},
                                           {kPart, "aPart"},   {kPaint, "aPaint"},   {kRow0, "iRow0"},
                                           {kRow1, "iRow1"},   {kRow2, "iRow2"},     {kTint, "iColour"}};
  const bool linked =
      figureVs && meshPrograms_[kPlainMesh].Link(meshVs, meshFs, plain, error) &&
      meshPrograms_[kEdgedMesh].Link(meshVs, edgedFs, plain, error) &&
      meshPrograms_[kFigureMesh].Link(figureVs, meshFs,
                                      {{kPos, "aPos"}, {kNormal, "aNormal"}, {kColour, "aColour"}, {kPart, "aPart"},
                                       {kPaint, "aPaint"}, {kRow0, "iRow0"}, {kRow1, "iRow1"}, {kRow2, "iRow2"},
                                       {kTint, "iColour"}, {kTool, "iTool"}, {kLegs, "iLegs"}, {kArms, "iArms"},
                                       {kPose, "iPose"}},
                                      error);
  for (GLuint s : {meshFs, edgedFs, meshVs, figureVs})
    if (s) gl::DeleteShader(s);
  if (!linked || !skyShader_.Build(kSkyVs, kSkyFs, {{0, "aPos"}}, error) ||
      !flatShader_.Build(kFlatVs, kFlatFs, {{0, "aPos"}}, error) ||
      !particleShader_.Build(kParticleVs, kParticleFs, {{0, "aCorner"}, {1, "iPosSize"}, {2, "iColour"}, {3, "iShape"}},
                             error))
    return false;
  for (int i = 0; i < kMeshPrograms; ++i) {
    const ShaderProgram* program = &meshPrograms_[i];
    MeshUniforms* u = &meshUniforms_[i];
    u->viewProj = program->Uniform("uViewProj");
    u->lightDir = program->Uniform("uLightDir");
    u->lightColour = program->Uniform("uLightColour");
    u->ambient = program->Uniform("uAmbient");
    u->fogColour = program->Uniform("uFogColour");
    u->cameraPos = program->Uniform("uCameraPos");
    u->fogDensity = program->Uniform("uFogDensity");
    u->tint = program->Uniform("uTint");
    u->time = program->Uniform("uTime");
    u->wind = program->Uniform("uWind");
  }
  skyTop_ = skyShader_.Uniform("uTop");
  skyBottom_ = skyShader_.Uniform("uBottom");
  flatColour_ = flatShader_.Uniform("uColour");
  flatDepth_ = flatShader_.Uniform("uDepth");
  particleViewProj_ = particleShader_.Uniform("uViewProj");
  particleRight_ = particleShader_.Uniform("uRight");
  particleUp_ = particleShader_.Uniform("uUp");

  for (std::string_view name : kMeshNames) {
    if (name != "cube") meshByName_[std::string(name)] = AddMesh(BuildMesh(name), false, false);
  }
  AddCube();
  for (std::string_view name : kIslandMeshNames) meshByName_[std::string(name)] = AddMesh(BuildIslandMesh(name), false, false);
  for (std::string_view name : kBlockMeshNames) meshByName_[std::string(name)] = AddMesh(BuildBlockMesh(name), BlockMeshShowsEdges(name), false);
  // The ground and the sea lie under everything else. Drawn after the other opaque meshes (the
  // sea last), most of their pixels are found hidden by the depth test and cost no shading.
  meshes_[static_cast<std::size_t>(meshByName_["island"])].pass = 1;
  meshes_[static_cast<std::size_t>(meshByName_["shore"])].pass = 1;
  meshes_[static_cast<std::size_t>(meshByName_["plane"])].pass = 2;
  // The figure with nothing, the hammer or the shovel in hand: three ranges of one mesh.
  const FigureData figure = BuildFigure();
  const int all = AddMesh(figure.mesh, false, true);
  const auto range = [&](std::size_t first, std::size_t count) {
    GpuMesh m = meshes_[static_cast<std::size_t>(all)];
    m.shared = true;
    m.firstIndex = first;
    m.indexCount = static_cast<GLsizei>(count);
    meshes_.push_back(m);
    return static_cast<int>(meshes_.size()) - 1;
  };
  figureMeshes_[0] = range(figure.hammerIndices, figure.bodyIndices);
  figureMeshes_[1] = range(0, figure.hammerIndices + figure.bodyIndices);
  figureMeshes_[2] = range(figure.hammerIndices, figure.bodyIndices + figure.shovelIndices);

  // The particle quad: two triangles of corners, instanced per particle.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  gl::GenVertexArrays(1, &quadVao_);
  gl::BindVertexArray(quadVao_);
  gl::GenBuffers(1, &quadVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 0, 0, false);
  gl::GenBuffers(1, &particleVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Particle));
  FloatAttribute(1, 4, stride, offsetof(Particle, position), true);
  FloatAttribute(2, 4, stride, offsetof(Particle, colour), true);
  FloatAttribute(3, 1, stride, offsetof(Particle, shape), true);

  gl::BindVertexArray(0);
  return true;
}

void SceneRenderer::AddCube() {
  // A solid cube is drawn without the faces its neighbours cover: after the whole cube's own
  // indices come those of the cube without each set of hidden faces, every one a range of the
  // cube's buffers.
  MeshData cube = BuildMesh("cube");
  const std::vector<std::uint16_t> whole = cube.indices;
  std::size_t firsts[kEveryFace] = {};
  for (int hidden = 1; hidden < kEveryFace; ++hidden) {
    firsts[hidden] = cube.indices.size();
    for (std::size_t t = 0; t + 3 <= whole.size(); t += 3)
      if (!(hidden & CubeFaceBit(cube, t))) cube.indices.insert(cube.indices.end(), &whole[t], &whole[t] + 3);
  }
  cubeMesh_ = meshByName_["cube"] = AddMesh(cube, true, false);
  meshes_[static_cast<std::size_t>(cubeMesh_)].indexCount = static_cast<GLsizei>(whole.size());
  cubeFaces_[0] = cubeMesh_;
  for (int hidden = 1; hidden < kEveryFace; ++hidden) {
    GpuMesh m = meshes_[static_cast<std::size_t>(cubeMesh_)];
    m.shared = true;
    m.firstIndex = firsts[hidden];
    m.indexCount = static_cast<GLsizei>((hidden + 1 < kEveryFace ? firsts[hidden + 1] : cube.indices.size()) - firsts[hidden]);
    meshes_.push_back(m);
    cubeFaces_[hidden] = static_cast<int>(meshes_.size()) - 1;
  }
}

int SceneRenderer::AddMesh(const MeshData& data, bool bevel, bool figure) {
  GpuMesh mesh;
  mesh.bevel = bevel;
  mesh.figure = figure;
  // How far from its origin the mesh can reach wherever the vertex stage moves it: a drifting
  // cloud or a circling bird by the whole drift or circle, a figure's limbs as they turn about
  // hips and shoulders (within twice its size), leaves by their sway.
  float far = 0;
  for (const MeshVertex& v : data.vertices) {
    float reach = v.position.Length();
    if (!figure && v.paint > 0.5f) reach += v.paint < 1.5f ? kDrift : kCircle;
    far = std::max(far, reach);
    if (!figure) mesh.sway = std::max(mesh.sway, std::abs(v.part));
  }
  mesh.reach = figure ? 2 * far + 0.25f : far;
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  gl::GenBuffers(1, &mesh.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
  // Filled through the array binding: the element binding belongs to a vertex array, and the
  // buckets' arrays take it up.
  gl::GenBuffers(1, &mesh.ibo);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.ibo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  meshes_.push_back(mesh);
  return static_cast<int>(meshes_.size()) - 1;
}

// === keeping instances =========================================================================

void SceneRenderer::Resolve(engine::MeshRenderer& renderer) {
  int handle = renderer.drawHandle;
  if (handle < 0) {
    if (freeProxies_.empty()) {
      handle = static_cast<int>(proxies_.size());
      proxies_.emplace_back();
    } else {
      handle = freeProxies_.back();
      freeProxies_.pop_back();
    }
    renderer.drawHandle = handle;
    proxies_[static_cast<std::size_t>(handle)].renderer = &renderer;
  }
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  // The names are read here, when a renderer arrives or is marked changed, never per frame.
  const std::string& name = renderer.mesh;
  if (name == "builder") {
    p.kind = Kind::Figure;
    p.mesh = figureMeshes_[0];
    p.animator = engine::Ref<engine::Animator>(renderer.Owner().GetComponent<engine::Animator>());
  } else if (name == "hat") {
    // The figure's own helmet stands for it; a builder's hat colour is not drawn yet.
    p.kind = Kind::Hat;
  } else if (name == "hammer" || name == "shovel") {
    // Drawn in the figure's hand (RefreshTool), not on their own.
    p.kind = Kind::Tool;
    p.tool = name == "hammer" ? 1 : 2;
    p.figure = -1;
  } else {
    p.kind = Kind::Plain;
    const auto it = meshByName_.find(name);
    if (it != meshByName_.end()) {
      p.mesh = it->second;
    } else {
      engine::Log::Info("No mesh named \"" + name + "\"; drawing a cube");
      p.mesh = meshByName_[name] = cubeMesh_;
    }
  }
  if (renderer.IsStill()) Refresh(handle);
}

void SceneRenderer::Release(int handle) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  LeaveCell(handle);
  Hide(p);
  p.renderer = nullptr;
  p.animator.Reset();
  ++p.generation;
  freeProxies_.push_back(handle);
}

void SceneRenderer::Refresh(int handle) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  if (p.kind == Kind::Tool) {
    RefreshTool(p);
    return;
  }
  if (p.kind == Kind::Hat) {
    Hide(p);
    return;
  }
  if (p.kind == Kind::Figure) {
    RefreshFigure(handle);
    return;
  }
  const engine::MeshRenderer& r = *p.renderer;
  const Mat4 world = r.visible ? DrawnMatrix(r) : Mat4{};
  const bool solid = r.visible && r.IsStill() && p.mesh == cubeMesh_ && r.colour.a >= 0.999f && WholeCube(world);
  const CellKey cell = solid ? CellOf(Column(world, 3)) : CellKey{};
  if (p.solid && (!solid || !(cell == p.cell))) LeaveCell(handle);
  if (solid && !p.solid) TakeCell(handle, cell, world);
  const int hidden = p.solid ? HiddenFaces(p) : 0;
  if (!r.visible || Flat(world) || hidden == kEveryFace) {
    Hide(p);
    return;
  }
  float instance[kPlainFloats];
  PutRows(instance, world);
  PutColour(instance + 12, r.colour);
  Place(handle, {r.renderLayer, r.colour.a < 0.999f, hidden ? cubeFaces_[hidden] : p.mesh}, instance);
}

// === cubes out of sight ========================================================================
// A face of a still, opaque, whole cube that lies against another such cube cannot be seen, and
// neither can a cube whose six neighbours are all such cubes: inside a mound or a wall most
// blocks are. Such faces are not drawn (the cube is drawn with a range of indices without them)
// and such cubes are kept out of the buckets. Whenever a cube takes or leaves its cell, its
// neighbours are looked at again once the frame's changes are in (a block dug out bares the
// faces around it).

SceneRenderer::CellKey SceneRenderer::CellOf(Vec3 centre) {
  // Neighbours' centres lie a whole unit apart; a 64th is far finer than that and far coarser
  // than the rounding in their world matrices.
  return {static_cast<int>(std::lround(centre.x * 64)), static_cast<int>(std::lround(centre.y * 64)),
          static_cast<int>(std::lround(centre.z * 64))};
}

void SceneRenderer::TakeCell(int handle, const CellKey& cell, const Mat4& world) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  if (!solidCells_.emplace(cell, handle).second) return;  // another cube is there: drawn as it is
  p.solid = true;
  p.cell = cell;
  p.centre = Column(world, 3);
  for (int k = 0; k < 3; ++k) p.axes[k] = Column(world, k);
  LookAround(p);
}

void SceneRenderer::LeaveCell(int handle) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  if (!p.solid) return;
  p.solid = false;
  solidCells_.erase(p.cell);
  LookAround(p);
}

int SceneRenderer::HiddenFaces(const Proxy& p) const {
  // Bit 2k is the face its own axis k points out of, bit 2k + 1 the face opposite.
  int hidden = 0;
  for (int k = 0; k < 3; ++k)
    for (int side = 0; side < 2; ++side)
      if (solidCells_.contains(CellOf(p.centre + p.axes[k] * (side ? -1.0f : 1.0f)))) hidden |= 1 << (2 * k + side);
  return hidden;
}

void SceneRenderer::LookAround(const Proxy& p) {
  for (int k = 0; k < 3; ++k) {
    for (float side : {-1.0f, 1.0f}) {
      const auto it = solidCells_.find(CellOf(p.centre + p.axes[k] * side));
      if (it != solidCells_.end()) bared_.push_back(it->second);
    }
  }
}

void SceneRenderer::RefreshBared() {
  // Their cells are unchanged, so this only shows or hides them or faces of them; one that left
  // too is not looked at (its own leaving looked around), nor one that is no longer solid.
  std::sort(bared_.begin(), bared_.end());
  bared_.erase(std::unique(bared_.begin(), bared_.end()), bared_.end());
  for (int handle : bared_) {
    const Proxy& n = proxies_[static_cast<std::size_t>(handle)];
    if (n.renderer && n.solid) Refresh(handle);
  }
  bared_.clear();
}

void SceneRenderer::RefreshTool(Proxy& tool) {
  const engine::MeshRenderer& r = *tool.renderer;
  if (!r.visible) return;
  // The figure holding the tool is its parent's renderer; found once, kept while it lasts.
  const bool linked = tool.figure >= 0 &&
                      proxies_[static_cast<std::size_t>(tool.figure)].generation == tool.figureGeneration &&
                      proxies_[static_cast<std::size_t>(tool.figure)].renderer;
  if (!linked) {
    tool.figure = -1;
    const engine::SceneObject* parent = r.Owner().Parent();
    const auto* figure = parent ? parent->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!figure || figure->drawHandle < 0) return;
    if (proxies_[static_cast<std::size_t>(figure->drawHandle)].kind != Kind::Figure) return;
    tool.figure = figure->drawHandle;
    tool.figureGeneration = proxies_[static_cast<std::size_t>(figure->drawHandle)].generation;
  }
  Proxy& figure = proxies_[static_cast<std::size_t>(tool.figure)];
  if (figure.tool == 0) {
    figure.tool = tool.tool;
    figure.toolColour = r.colour;
  }
}

// === posing figures ============================================================================

void SceneRenderer::RefreshFigure(int handle) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  const engine::MeshRenderer& r = *p.renderer;
  const int tool = p.tool;
  const Colour toolColour = p.toolColour;
  p.tool = 0;  // the tools tell again next frame
  // The animation plays on while the figure is hidden or grows in.
  engine::Animator* animator = p.animator.Get();
  float t = 0;
  if (animator) {
    animator->phase += frameDt_ * animator->speed;
    t = animator->phase;
  }
  const Mat4 world = r.Owner().WorldMatrix();
  if (!r.visible || Flat(world)) {
    Hide(p);
    return;
  }
  // Angles about x: negative swings a limb forward.
  float legL = 0, legR = 0, armL = 0, armR = 0, lean = 0, bob = 0;
  auto flag = [&](const char* name) { return animator && animator->GetBool(name); };
  if (flag("Cheer")) {
    armL = -165 + 12 * std::sin(t * 9);
    armR = -165 - 12 * std::sin(t * 9);
    bob = std::abs(std::sin(t * 6)) * 0.12f;
  } else if (flag("Dig")) {
    const float f = Fract(t * 1.4f);
    armR = f < 0.7f ? Lerp(-50.0f, -165.0f, Ease(f / 0.7f)) : Lerp(-165.0f, -35.0f, Ease((f - 0.7f) / 0.3f));
    armL = armR * 0.8f;
    lean = f < 0.7f ? -4 : Lerp(-4.0f, 14.0f, Ease((f - 0.7f) / 0.3f));
  } else if (flag("Build")) {
    const float f = Fract(t * 2.2f);
    armR = f < 0.6f ? Lerp(-55.0f, -125.0f, Ease(f / 0.6f)) : Lerp(-125.0f, -30.0f, Ease((f - 0.6f) / 0.4f));
    armL = -60;
    lean = 6;
  } else if (flag("Walk")) {
    const float s = std::sin(t * 11);
    legL = 32 * s;
    legR = -32 * s;
    armL = -26 * s;
    armR = 26 * s - 20;
    bob = std::abs(s) * 0.035f;
  } else {
    armL = 3 * std::sin(t * 2);
    armR = -15 - 3 * std::sin(t * 2);
    bob = 0.006f * std::sin(t * 2.5f);
  }
  float instance[kFigureFloats];
  PutRows(instance, world);
  PutColour(instance + 12, r.colour);
  PutColour(instance + 16, tool ? toolColour : Colour::White);
  float* turns = instance + 20;
  for (float degrees : {legL, legR, armL, armR, lean}) {
    *turns++ = std::cos(degrees * kRadians);
    *turns++ = std::sin(degrees * kRadians);
  }
  turns[0] = bob;
  turns[1] = 0;
  p.mesh = figureMeshes_[static_cast<std::size_t>(tool)];
  Place(handle, {r.renderLayer, r.colour.a < 0.999f, p.mesh}, instance);
}

// === a frame's instances =======================================================================

void SceneRenderer::Place(int handle, const BucketKey& key, const float* instance) {
  Proxy& p = proxies_[static_cast<std::size_t>(handle)];
  if (p.bucket >= 0 && buckets_[static_cast<std::size_t>(p.bucket)].key == key) {
    Bucket& b = buckets_[static_cast<std::size_t>(p.bucket)];
    float* at = &b.data[static_cast<std::size_t>(p.index) * static_cast<std::size_t>(b.stride)];
    const auto bytes = sizeof(float) * static_cast<std::size_t>(b.stride);
    if (std::memcmp(at, instance, bytes) != 0) {
      std::memcpy(at, instance, bytes);
      b.dirty.push_back(p.index);
    }
    return;
  }
  Hide(p);
  const int bucket = BucketFor(key);
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  p.bucket = bucket;
  p.index = static_cast<int>(b.Count());
  b.data.insert(b.data.end(), instance, instance + b.stride);
  b.owners.push_back(handle);
  b.dirty.push_back(p.index);
}

void SceneRenderer::Hide(Proxy& p) {
  if (p.bucket < 0) return;
  Bucket& b = buckets_[static_cast<std::size_t>(p.bucket)];
  // The last instance takes the place of the one that goes.
  const std::size_t last = b.Count() - 1, at = static_cast<std::size_t>(p.index);
  const auto stride = static_cast<std::size_t>(b.stride);
  if (at != last) {
    std::memcpy(&b.data[at * stride], &b.data[last * stride], sizeof(float) * stride);
    b.owners[at] = b.owners[last];
    proxies_[static_cast<std::size_t>(b.owners[at])].index = p.index;
    b.dirty.push_back(p.index);
  }
  b.owners.pop_back();
  b.data.resize(last * stride);
  p.bucket = p.index = -1;
}

void SceneRenderer::MeshVertices(const GpuMesh& mesh) {
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  const auto vs = static_cast<GLsizei>(sizeof(MeshVertex));
  FloatAttribute(kPos, 3, vs, offsetof(MeshVertex, position), false);
  FloatAttribute(kNormal, 3, vs, offsetof(MeshVertex, normal), false);
  FloatAttribute(kColour, 3, vs, offsetof(MeshVertex, r), false);
  FloatAttribute(kPart, 1, vs, offsetof(MeshVertex, part), false);
  FloatAttribute(kPaint, 1, vs, offsetof(MeshVertex, paint), false);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
}

int SceneRenderer::BucketFor(const BucketKey& key) {
  if (auto it = bucketOrder_.find(key); it != bucketOrder_.end()) return it->second;
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(key.mesh)];
  Bucket b;
  b.key = key;
  b.stride = mesh.figure ? kFigureFloats : kPlainFloats;
  gl::GenVertexArrays(1, &b.vao);
  gl::BindVertexArray(b.vao);
  MeshVertices(mesh);
  gl::GenBuffers(1, &b.buffer);
  gl::BindVertexArray(0);
  const int index = static_cast<int>(buckets_.size());
  buckets_.push_back(std::move(b));
  bucketOrder_[key] = index;
  BindInstances(buckets_.back(), 0);
  return index;
}

void SceneRenderer::BindInstances(const Bucket& b, std::size_t first) {
  // GL 3.3 has no base instance: a run from the middle of a bucket starts its attributes there.
  gl::BindVertexArray(b.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, b.buffer);
  InstanceAttributes(b.stride, first * sizeof(float) * static_cast<std::size_t>(b.stride));
}

void SceneRenderer::InstanceAttributes(int floats, std::size_t base) {
  const auto stride = static_cast<GLsizei>(sizeof(float) * static_cast<std::size_t>(floats));
  const int vectors = floats / 4;
  for (int i = 0; i < vectors; ++i)
    FloatAttribute(kInstanceSlots[i], 4, stride, base + sizeof(float) * 4 * static_cast<std::size_t>(i), true);
}

void SceneRenderer::Upload(Bucket& b) {
  const auto bytes = sizeof(float) * static_cast<std::size_t>(b.stride);
  if (b.Count() > b.capacity) {
    b.capacity = std::max<std::size_t>(64, b.Count() * 3 / 2);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.buffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * bytes), nullptr, GL_DYNAMIC_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.Count() * bytes), b.data.data());
    uploads_ += static_cast<int>(b.Count());
    b.dirty.clear();
    return;
  }
  if (b.dirty.empty()) return;
  std::sort(b.dirty.begin(), b.dirty.end());
  b.dirty.erase(std::unique(b.dirty.begin(), b.dirty.end()), b.dirty.end());
  gl::BindBuffer(GL_ARRAY_BUFFER, b.buffer);
  // Neighbouring instances go up together.
  for (std::size_t i = 0; i < b.dirty.size();) {
    const int first = b.dirty[i];
    if (static_cast<std::size_t>(first) >= b.Count()) break;
    int last = first;
    while (i + 1 < b.dirty.size() && b.dirty[i + 1] == last + 1 && static_cast<std::size_t>(last + 1) < b.Count()) {
      ++i;
      ++last;
    }
    ++i;
    const auto count = static_cast<std::size_t>(last - first + 1);
    gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(static_cast<std::size_t>(first) * bytes),
                      static_cast<GLsizeiptr>(count * bytes), &b.data[static_cast<std::size_t>(first) * static_cast<std::size_t>(b.stride)]);
    uploads_ += static_cast<int>(count);
  }
  b.dirty.clear();
}

void SceneRenderer::GatherTranslucent(int layer, const engine::Camera& camera) {
  // Farthest first; equal depths in a fixed order, so that the order only changes when the
  // camera or the instances move.
  const Mat4 view = camera.Owner().WorldMatrix();
  const Vec3 eye = view.TransformPoint({0, 0, 0});
  const Vec3 forward = view.TransformDirection({0, 0, -1}).Normalized();
  translucent_.clear();
  for (auto it = bucketOrder_.lower_bound({layer, true, 0}); it != bucketOrder_.end() && it->first.layer == layer; ++it) {
    const Bucket& b = buckets_[static_cast<std::size_t>(it->second)];
    for (std::size_t i = 0; i < b.Count(); ++i) {
      const float* m = &b.data[i * static_cast<std::size_t>(b.stride)];
      translucent_.push_back({(Vec3{m[3], m[7], m[11]} - eye).Dot(forward), it->second, static_cast<int>(i), b.owners[i]});
    }
  }
  std::sort(translucent_.begin(), translucent_.end(), [](const Translucent& a, const Translucent& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.owner < b.owner;
  });
}

void SceneRenderer::SortTranslucent(const engine::Camera& camera) {
  // Each translucent bucket keeps its instances in the order the first camera draws them, so
  // that a run of one bucket in that order is one draw; the order changes (and is uploaded) only
  // when the camera or the instances move.
  for (auto it = bucketOrder_.begin(); it != bucketOrder_.end(); ++it) {
    if (!it->first.translucent || (it != bucketOrder_.begin() && std::prev(it)->first.layer == it->first.layer &&
                                   std::prev(it)->first.translucent))
      continue;  // once a layer, at its first translucent bucket
    const int layer = it->first.layer;
    GatherTranslucent(layer, camera);
    for (auto b = it; b != bucketOrder_.end() && b->first.layer == layer; ++b) Reorder(b->second);
  }
}

void SceneRenderer::Reorder(int bucket) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  order_.clear();
  for (const Translucent& e : translucent_)
    if (e.bucket == bucket) order_.push_back(e.index);
  bool same = true;
  for (std::size_t i = 0; i < order_.size() && same; ++i) same = order_[i] == static_cast<int>(i);
  if (same) return;
  const auto stride = static_cast<std::size_t>(b.stride);
  std::vector<float> data(b.data.size());
  std::vector<int> owners(b.owners.size());
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const auto from = static_cast<std::size_t>(order_[i]);
    std::memcpy(&data[i * stride], &b.data[from * stride], sizeof(float) * stride);
    owners[i] = b.owners[from];
    proxies_[static_cast<std::size_t>(owners[i])].index = static_cast<int>(i);
    b.dirty.push_back(static_cast<int>(i));
  }
  b.data.swap(data);
  b.owners.swap(owners);
  // The sequence now names the new places.
  for (Translucent& e : translucent_)
    if (e.bucket == bucket) e.index = proxies_[static_cast<std::size_t>(e.owner)].index;
}

// === a frame ===================================================================================

void SceneRenderer::Render(engine::Runtime& runtime, int width, int height) {
  instancesDrawn_ = drawCalls_ = uploads_ = instancesOutOfSight_ = 0;
  runtime_ = &runtime;
  engine::RenderRegistry& registry = runtime.renderables;
  frameDt_ = runtime.time.deltaTime;

  registry.TakeReleased(released_);
  // Their renderers may be gone already: none of them is read while the others leave.
  for (int handle : released_) proxies_[static_cast<std::size_t>(handle)].renderer = nullptr;
  for (int handle : released_) Release(handle);
  registry.TakeChanged(changed_);
  for (engine::MeshRenderer* r : changed_) Resolve(*r);
  // Tools tell their figures what they hold before the figures are posed.
  figures_.clear();
  for (engine::MeshRenderer* r : registry.Moving()) {
    if (r->drawHandle < 0) Resolve(*r);
    if (proxies_[static_cast<std::size_t>(r->drawHandle)].kind == Kind::Figure)
      figures_.push_back(r->drawHandle);
    else
      Refresh(r->drawHandle);
  }
  for (int handle : figures_) Refresh(handle);
  RefreshBared();

  cameras_.assign(registry.Cameras().begin(), registry.Cameras().end());
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  worldTexts_.clear();
  for (engine::WorldText* t : registry.Texts())
    if (t->visible && !t->text.empty()) worldTexts_.push_back(t);
  sky_ = registry.Skies().empty() ? nullptr : registry.Skies().front();
  light_ = registry.Lights().empty() ? nullptr : registry.Lights().front();

  if (!cameras_.empty()) SortTranslucent(*cameras_.front());
  for (Bucket& b : buckets_) Upload(b);

  gl::Viewport(0, 0, width, height);
  gl::DepthMask(GL_TRUE);
  if (cameras_.empty()) {
    const Colour bg = sky_ ? sky_->bottom : Colour{0.1f, 0.1f, 0.12f, 1};
    gl::ClearColor(bg.r, bg.g, bg.b, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sky_) DrawSky(sky_);
    return;
  }
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  bool first = true;
  for (engine::Camera* camera : cameras_) {
    if (first) {
      // The sky fills every pixel the opaque meshes leave, so under a sky only the depth is
      // cleared: a software rasteriser would write the whole picture's colour once more.
      const Colour bg = camera->background;
      gl::ClearColor(bg.r, bg.g, bg.b, 1);
      gl::Clear(sky_ ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    DrawMeshes(*camera, aspect, false);
    // The rest of the opaque meshes, now: a software rasteriser's threads draw them while this
    // thread goes on with the sky, what is seen through and the interface, which go with the
    // interface's own drawing when the picture is shown.
    Flush();
    // Behind everything but under what is seen through.
    if (first && sky_) DrawSky(sky_);
    first = false;
    DrawMeshes(*camera, aspect, true);
    DrawParticles(*camera, aspect);
  }
}

// === drawing ===================================================================================

void SceneRenderer::DrawSky(const engine::Sky* sky) {
  // Where the depth is still clear: the sky and its layers lie on the far plane. Opaque layers
  // go first, the nearest in front (a hair nearer each), so that every pixel of the sky is filled
  // once; the gradient then fills what they leave. A layer seen through is laid over the
  // gradient instead, farthest first.
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Disable(GL_BLEND);
  const auto& layers = sky->layers;
  const bool opaque = std::all_of(layers.begin(), layers.end(), [](const auto& l) { return l.colour.a >= 0.999f; });
  if (opaque) {
    gl::DepthMask(GL_TRUE);
    for (std::size_t i = layers.size(); i-- > 0;) DrawLayer(layers[i], i, 1.0f - 1e-5f * static_cast<float>(i + 1));
  }
  gl::DepthMask(GL_FALSE);
  skyShader_.Use();
  gl::Uniform3f(skyTop_, sky->top.r, sky->top.g, sky->top.b);
  gl::Uniform3f(skyBottom_, sky->bottom.r, sky->bottom.g, sky->bottom.b);
  flatVertices_.assign({-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f});
  DrawStrip(0);
  if (!opaque) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (std::size_t i = 0; i < layers.size(); ++i) DrawLayer(layers[i], i, 1.0f);
  }
  gl::DepthMask(GL_TRUE);
}

void SceneRenderer::DrawStrip(std::size_t index) {
  // Each strip has a buffer of its own, written only when its vertices change: a software
  // rasteriser that is asked to rewrite a buffer an earlier draw of the frame reads first
  // finishes drawing everything so far, and waits for it.
  while (strips_.size() <= index) {
    Strip strip;
    gl::GenVertexArrays(1, &strip.vao);
    gl::BindVertexArray(strip.vao);
    gl::GenBuffers(1, &strip.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, strip.vbo);
    FloatAttribute(0, 2, 0, 0, false);
    strips_.push_back(strip);
  }
  Strip& strip = strips_[index];
  gl::BindVertexArray(strip.vao);
  if (strip.vertices != flatVertices_) {
    gl::BindBuffer(GL_ARRAY_BUFFER, strip.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices_.size() * sizeof(float)), flatVertices_.data(),
                   GL_STREAM_DRAW);
    strip.vertices = flatVertices_;
  }
  gl::DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(flatVertices_.size() / 2));
  ++drawCalls_;
}

void SceneRenderer::DrawLayer(const engine::ParallaxLayer& layer, std::size_t index, float depth) {
  // A skyline from the bottom of the screen up to the layer's height, shifted sideways by
  // offset x drift screen widths. Below its lowest point it is one quad, and the skyline a band
  // of columns above that: a rasteriser sorts each triangle into every tile it spans, and tall
  // thin columns down to the bottom would span a whole column of tiles each.
  const int columns = 96;
  const float shift = layer.offset * layer.drift;
  tops_.resize(columns + 1);
  float lowest = 1;
  for (int i = 0; i <= columns; ++i) {
    tops_[static_cast<std::size_t>(i)] = layer.height * Skyline(layer.seed, static_cast<float>(i) / columns + shift) * 2 - 1;
    lowest = std::min(lowest, tops_[static_cast<std::size_t>(i)]);
  }
  // The quad, then (through triangles of no area, which are dropped unseen) the band.
  flatVertices_.assign({-1.0f, -1.0f, -1.0f, lowest, 1.0f, -1.0f, 1.0f, lowest, 1.0f, lowest, -1.0f, lowest});
  for (int i = 0; i <= columns; ++i) {
    const float x = static_cast<float>(i) / columns * 2 - 1;
    flatVertices_.insert(flatVertices_.end(), {x, lowest, x, tops_[static_cast<std::size_t>(i)]});
  }
  flatShader_.Use();
  gl::Uniform1f(flatDepth_, depth);
  gl::Uniform4f(flatColour_, layer.colour.r, layer.colour.g, layer.colour.b, layer.colour.a);
  DrawStrip(index + 1);
}

void SceneRenderer::SetLights(const MeshUniforms& u, const engine::Camera& camera, float aspect) {
  const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  gl::UniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
  const Vec3 lightDir = light_ ? light_->Direction() : Vec3{-0.4f, -0.8f, -0.45f}.Normalized();
  const Vec3 lightColour = light_ ? Rgb(light_->colour) * light_->intensity : Vec3{0.75f, 0.72f, 0.65f};
  const Vec3 ambient = sky_ ? Rgb(sky_->ambient) : Vec3{0.5f, 0.5f, 0.55f};
  const Vec3 fog = sky_ ? Rgb(sky_->bottom) : Rgb(camera.background);
  const Vec3 eye = camera.Owner().WorldPosition();
  gl::Uniform3f(u.lightDir, lightDir.x, lightDir.y, lightDir.z);
  gl::Uniform3f(u.lightColour, lightColour.x, lightColour.y, lightColour.z);
  gl::Uniform3f(u.ambient, ambient.x, ambient.y, ambient.z);
  gl::Uniform3f(u.fogColour, fog.x, fog.y, fog.z);
  gl::Uniform3f(u.cameraPos, eye.x, eye.y, eye.z);
  gl::Uniform1f(u.fogDensity, 0.008f);
  gl::Uniform3f(u.tint, 1, 1, 1);
  // Real time, wrapped (after a whole number of the sway's and the drift's periods) well before
  // a float loses the beat's precision.
  gl::Uniform1f(u.time,
                runtime_ ? static_cast<float>(std::fmod(runtime_->time.unscaledTime, 1000 * engine::kPi)) : 0.0f);
  gl::Uniform1f(u.wind, sky_ ? sky_->wind : 1.0f);
}

void SceneRenderer::DrawRun(Bucket& b, std::size_t first, std::size_t count) {
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.key.mesh)];
  meshPrograms_[mesh.figure ? kFigureMesh : mesh.bevel ? kEdgedMesh : kPlainMesh].Use();
  if (b.key.translucent) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
  } else {
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
  }
  BindInstances(b, first);
  const void* indices = reinterpret_cast<const void*>(mesh.firstIndex * sizeof(std::uint16_t));
  if (b.key.translucent) {
    // Seen through, the far side first: the back faces, then the front ones over them. A face
    // of glass lying on a face of the block beside it is drawn over it, whichever way the two
    // faces' triangles round their depths.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1, -1);
    gl::CullFace(GL_FRONT);
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, indices, static_cast<GLsizei>(count));
    gl::CullFace(GL_BACK);
    ++drawCalls_;
  }
  gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, indices, static_cast<GLsizei>(count));
  if (b.key.translucent) gl::Disable(GL_POLYGON_OFFSET_FILL);
  instancesDrawn_ += static_cast<int>(count);
  ++drawCalls_;
}

bool SceneRenderer::InSight(const Bucket& b, std::size_t i) const {
  const float* m = &b.data[i * static_cast<std::size_t>(b.stride)];
  const Vec3 centre{m[3], m[7], m[11]};
  const float scale = std::max({Vec3{m[0], m[4], m[8]}.Length(), Vec3{m[1], m[5], m[9]}.Length(), Vec3{m[2], m[6], m[10]}.Length()});
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.key.mesh)];
  const float reach = scale * (mesh.reach + mesh.sway * 0.3f * wind_);
  for (const auto& side : sight_)
    if (side[0] * centre.x + side[1] * centre.y + side[2] * centre.z + side[3] < -reach) return false;
  return true;
}

void SceneRenderer::DrawOpaque(Bucket& b) {
  // Runs of instances in sight: one draw for a bucket wholly in view, as most are. Those out of
  // sight at either end of a run are left out; a gap between two runs only when it holds more
  // triangles than a draw of its own costs.
  const auto triangles = static_cast<std::size_t>(meshes_[static_cast<std::size_t>(b.key.mesh)].indexCount / 3);
  std::size_t first = 0, end = 0;  // the run so far
  for (std::size_t i = 0; i < b.Count();) {
    if (InSight(b, i)) {
      if (end == first) first = i;
      end = ++i;
      continue;
    }
    std::size_t gap = i + 1;
    while (gap < b.Count() && !InSight(b, gap)) ++gap;
    if (end > first && gap < b.Count() && (gap - i) * triangles < kTrianglesADraw) {
      i = gap;  // drawn through
      continue;
    }
    instancesOutOfSight_ += static_cast<int>(gap - i);
    if (end > first) DrawRun(b, first, end - first);
    unflushed_ += (end - first) * triangles;
    first = end = i = gap;
  }
  if (end > first) DrawRun(b, first, end - first);
  unflushed_ += (end - first) * triangles;
  // A software rasteriser draws what it is handed in one go after this thread has set up all
  // of it: handed the opaque meshes a few thousand triangles at a time, its threads draw the
  // first while this one sets up the next. A GPU takes no harm.
  if (unflushed_ >= kTrianglesAFlush) Flush();
}

void SceneRenderer::Flush() {
  gl::Flush();
  unflushed_ = 0;
}

void SceneRenderer::DrawMeshes(const engine::Camera& camera, float aspect, bool translucent) {
  for (int i = 0; i < kMeshPrograms; ++i) {
    meshPrograms_[i].Use();
    SetLights(meshUniforms_[i], camera, aspect);
  }
  // The view's sides from its matrix: a point p is inside where row 3 + row k and row 3 - row k
  // (k = 0, 1, 2) give p a positive distance; each plane normalised, so distances are in world units.
  const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  for (int k = 0; k < 3; ++k)
    for (int sign = 0; sign < 2; ++sign) {
      float* side = sight_[2 * k + sign];
      for (int col = 0; col < 4; ++col)
        side[col] = viewProj.At(3, col) + (sign ? -1.0f : 1.0f) * viewProj.At(k, col);
      const float length = Vec3{side[0], side[1], side[2]}.Length();
      for (int col = 0; col < 4 && length > 0; ++col) side[col] /= length;
    }
  wind_ = sky_ ? sky_->wind : 1.0f;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CCW);
  for (auto it = bucketOrder_.begin(); it != bucketOrder_.end();) {
    const int layer = it->first.layer;
    auto end = it;
    while (end != bucketOrder_.end() && end->first.layer == layer) ++end;
    if (!translucent) {
      for (int pass = 0; pass < kOpaquePasses; ++pass)
        for (auto b = it; b != end; ++b) {
          Bucket& bucket = buckets_[static_cast<std::size_t>(b->second)];
          if (!b->first.translucent && bucket.Count() > 0 && meshes_[static_cast<std::size_t>(b->first.mesh)].pass == pass)
            DrawOpaque(bucket);
        }
      it = end;
      continue;
    }
    it = end;
    if (bucketOrder_.lower_bound({layer, true, 0}) == end) continue;
    // Any camera sorts for itself; where its order matches the kept one, a run is one draw.
    GatherTranslucent(layer, camera);
    int runBucket = -1;
    std::size_t runFirst = 0, runCount = 0;
    for (const Translucent& e : translucent_) {
      if (e.bucket == runBucket && static_cast<std::size_t>(e.index) == runFirst + runCount) {
        ++runCount;
        continue;
      }
      if (runCount) DrawRun(buckets_[static_cast<std::size_t>(runBucket)], runFirst, runCount);
      runBucket = e.bucket;
      runFirst = static_cast<std::size_t>(e.index);
      runCount = 1;
    }
    if (runCount) DrawRun(buckets_[static_cast<std::size_t>(runBucket)], runFirst, runCount);
  }
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

void SceneRenderer::DrawParticles(const engine::Camera& camera, float aspect) {
  particles_.clear();
  for (engine::ParticleEffect* fx : runtime_->renderables.Effects()) {
    if (fx->interfaceSpace || fx->Particles().empty()) continue;
    const float shape = fx->shape == "coin" ? 1.0f : (fx->shape == "spark" ? 2.0f : 0.0f);
    for (const auto& p : fx->Particles()) {
      const float left = p.life > 0 ? 1 - p.age / p.life : 0;
      Particle q;
      q.position[0] = p.position.x;
      q.position[1] = p.position.y;
      q.position[2] = p.position.z;
      q.position[3] = p.size * (0.6f + 0.4f * left);
      q.colour[0] = fx->colour.r;
      q.colour[1] = fx->colour.g;
      q.colour[2] = fx->colour.b;
      q.colour[3] = fx->colour.a * std::min(1.0f, left * 2.5f);
      q.shape = shape;
      particles_.push_back(q);
    }
  }
  if (particles_.empty()) return;
  const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  const Mat4 world = camera.Owner().WorldMatrix();
  const Vec3 right = world.TransformDirection({1, 0, 0}).Normalized();
  const Vec3 up = world.TransformDirection({0, 1, 0}).Normalized();
  particleShader_.Use();
  gl::UniformMatrix4fv(particleViewProj_, 1, GL_FALSE, viewProj.m);
  gl::Uniform3f(particleRight_, right.x, right.y, right.z);
  gl::Uniform3f(particleUp_, up.x, up.y, up.z);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::BindVertexArray(quadVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(Particle)), particles_.data(),
                 GL_STREAM_DRAW);
  gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles_.size()));
  ++drawCalls_;
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

// === figures in the interface =================================================================

void SceneRenderer::DrawModel(const engine::UiModel& model, const PixelBox& box, const PixelBox& clip) {
  if (model.mesh != "builder" || box.w <= 0 || box.h <= 0) return;
  const int x0 = std::max(box.x, clip.x), y0 = std::max(box.y, clip.y);
  const int x1 = std::min(box.x + box.w, clip.x + clip.w), y1 = std::min(box.y + box.h, clip.y + clip.h);
  if (x1 <= x0 || y1 <= y0) return;
  const int tool = std::clamp(model.tool, 0, 2);
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(figureMeshes_[tool])];
  if (!modelVao_) {
    // The three ranges of the figure share its buffers. The one instance is given as constant
    // attributes, not from a buffer: a buffer rewritten for each figure of a frame would make a
    // software rasteriser finish drawing the frame so far each time.
    gl::GenVertexArrays(1, &modelVao_);
    gl::BindVertexArray(modelVao_);
    MeshVertices(mesh);
  }
  gl::BindVertexArray(modelVao_);
  // Standing at ease, turned about its upright axis.
  float instance[kFigureFloats] = {};
  PutRows(instance, Mat4::RotationEuler({0, model.yaw, 0}));
  PutColour(instance + 12, model.colour);
  PutColour(instance + 16, tool ? model.toolColour : Colour::White);
  float* turns = instance + 20;
  for (float degrees : {0.0f, 0.0f, 3.0f, -15.0f, 0.0f}) {
    *turns++ = std::cos(degrees * kRadians);
    *turns++ = std::sin(degrees * kRadians);
  }
  for (int i = 0; i < kFigureFloats / 4; ++i) gl::VertexAttrib4fv(kInstanceSlots[i], instance + 4 * i);

  gl::Viewport(box.x, box.y, box.w, box.h);
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(x0, y0, x1 - x0, y1 - y0);
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CCW);
  gl::Disable(GL_BLEND);
  meshPrograms_[kFigureMesh].Use();
  const MeshUniforms& u = meshUniforms_[kFigureMesh];
  // Seen from the front, a little more than its height in view, lit from the upper left.
  const float aspect = static_cast<float>(box.w) / static_cast<float>(box.h);
  const Mat4 viewProj = Mat4::Orthographic(0.56f, aspect, 0.1f, 10) * Mat4::Translation({0, -0.52f, -3});
  gl::UniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
  const Vec3 light = Vec3{-0.45f, -0.5f, -0.75f}.Normalized();
  gl::Uniform3f(u.lightDir, light.x, light.y, light.z);
  gl::Uniform3f(u.lightColour, 0.62f, 0.6f, 0.56f);
  gl::Uniform3f(u.ambient, 0.55f, 0.55f, 0.6f);
  gl::Uniform3f(u.fogColour, 0, 0, 0);
  gl::Uniform3f(u.cameraPos, 0, 0.52f, 3);
  gl::Uniform1f(u.fogDensity, 0);
  gl::Uniform3f(u.tint, model.tint.r, model.tint.g, model.tint.b);
  const void* indices = reinterpret_cast<const void*>(mesh.firstIndex * sizeof(std::uint16_t));
  gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, indices, 1);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
  gl::BindVertexArray(0);
}

}  // namespace platform
