#include "platform/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "platform/meshes.h"

namespace platform {

using engine::Colour;
using engine::Mat4;
using engine::Vec3;
using engine::Lerp;

namespace {

// Points vertex attribute `index` at `components` floats of each record of `stride` bytes,
// `offset` into it; `perInstance` attributes advance once per instance, not per vertex.
void FloatAttribute(GLuint index, GLint components, GLsizei stride, const void* offset, bool perInstance) {
  gl::EnableVertexAttribArray(index);
  gl::VertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, offset);
  if (perInstance) gl::VertexAttribDivisor(index, 1);
}

const char* kMeshVs = R"(
in vec3 aPos; in vec3 aNormal; in vec3 aColour;
in vec4 iM0; in vec4 iM1; in vec4 iM2; in vec4 iM3; in vec4 iColour; in float iBevel;
uniform mat4 uViewProj;
out vec3 vNormal; out vec3 vColour; out vec3 vLocal; out vec3 vWorld; out float vAlpha; out float vBevel;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
  vNormal = mat3(m) * aNormal;
  vColour = aColour * iColour.rgb;
  vAlpha = iColour.a;
  vLocal = aPos;
  vWorld = w.xyz;
  vBevel = iBevel;
})";

const char* kMeshFs = R"(
in vec3 vNormal; in vec3 vColour; in vec3 vLocal; in vec3 vWorld; in float vAlpha; in float vBevel;
uniform vec3 uLightDir; uniform vec3 uLightColour; uniform vec3 uAmbient;
uniform vec3 uFogColour; uniform vec3 uCameraPos; uniform float uFogDensity;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // Faces turned to the sky take a little more of the ambient light than those turned down.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 colour = vColour * (ambient + uLightColour * diffuse);
  if (vBevel > 0.5) {
    // Blocks read as blocks when their edges are drawn: darken towards the nearest edge, which
    // on a face is where the second largest local coordinate nears the surface.
    vec3 a = abs(vLocal) * 2.0;
    float mid = a.x + a.y + a.z - max(a.x, max(a.y, a.z)) - min(a.x, min(a.y, a.z));
    colour *= mix(1.0, 0.72, smoothstep(0.84, 0.96, mid));
  }
  float fog = 1.0 - exp(-uFogDensity * distance(vWorld, uCameraPos));
  fragColour = vec4(mix(colour, uFogColour, clamp(fog, 0.0, 0.6)), vAlpha);
})";

const char* kSkyVs = R"(
in vec2 aPos; out float vY;
void main() { vY = aPos.y * 0.5 + 0.5; gl_Position = vec4(aPos, 0.999, 1.0); })";

const char* kSkyFs = R"(
in float vY; uniform vec3 uTop; uniform vec3 uBottom; out vec4 fragColour;
void main() { fragColour = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vY)), 1.0); })";

const char* kFlatVs = R"(
in vec2 aPos; void main() { gl_Position = vec4(aPos, 0.999, 1.0); })";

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

void SetMatrix(float out[16], const Mat4& m) { std::memcpy(out, m.m, sizeof(float) * 16); }

Vec3 Rgb(const Colour& c) { return {c.r, c.g, c.b}; }

// A smooth step from 0 to 1.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Fract(float v) { return v - std::floor(v); }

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

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (!gl::DeleteBuffers) return;
  for (auto& m : meshes_) {
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.instances);
    gl::DeleteVertexArrays(1, &m.vao);
  }
  gl::DeleteBuffers(1, &quadVbo_);
  gl::DeleteBuffers(1, &particleVbo_);
  gl::DeleteVertexArrays(1, &quadVao_);
  gl::DeleteBuffers(1, &flatVbo_);
  gl::DeleteVertexArrays(1, &flatVao_);
}

bool SceneRenderer::Init(std::string& error) {
  if (!meshShader_.Build(kMeshVs, kMeshFs,
                         {{0, "aPos"}, {1, "aNormal"}, {2, "aColour"}, {3, "iM0"}, {4, "iM1"}, {5, "iM2"},
                          {6, "iM3"}, {7, "iColour"}, {8, "iBevel"}},
                         error) ||
      !skyShader_.Build(kSkyVs, kSkyFs, {{0, "aPos"}}, error) ||
      !flatShader_.Build(kFlatVs, kFlatFs, {{0, "aPos"}}, error) ||
      !particleShader_.Build(kParticleVs, kParticleFs, {{0, "aCorner"}, {1, "iPosSize"}, {2, "iColour"}, {3, "iShape"}},
                             error))
    return false;
  for (std::string_view name : kMeshNames) MeshSlot(std::string(name));
  boxSlot_ = MeshSlot("box");

  // The particle quad: two triangles of corners, instanced per particle.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  gl::GenVertexArrays(1, &quadVao_);
  gl::BindVertexArray(quadVao_);
  gl::GenBuffers(1, &quadVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 0, nullptr, false);
  gl::GenBuffers(1, &particleVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Particle));
  FloatAttribute(1, 4, stride, reinterpret_cast<void*>(offsetof(Particle, position)), true);
  FloatAttribute(2, 4, stride, reinterpret_cast<void*>(offsetof(Particle, colour)), true);
  FloatAttribute(3, 1, stride, reinterpret_cast<void*>(offsetof(Particle, shape)), true);

  gl::GenVertexArrays(1, &flatVao_);
  gl::BindVertexArray(flatVao_);
  gl::GenBuffers(1, &flatVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  FloatAttribute(0, 2, 0, nullptr, false);
  gl::BindVertexArray(0);
  return true;
}

int SceneRenderer::MeshSlot(const std::string& name) {
  if (auto it = meshSlots_.find(name); it != meshSlots_.end()) return it->second;
  MeshData data = BuildMesh(name);
  if (data.empty()) {
    engine::Log::Info("No mesh named \"" + name + "\"; drawing a cube");
    const int slot = MeshSlot("cube");
    meshSlots_[name] = slot;
    return slot;
  }
  GpuMesh mesh;
  mesh.vertexCount = static_cast<int>(data.size());
  gl::GenVertexArrays(1, &mesh.vao);
  gl::BindVertexArray(mesh.vao);
  gl::GenBuffers(1, &mesh.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(MeshVertex)), data.data(), GL_STATIC_DRAW);
  const auto vs = static_cast<GLsizei>(sizeof(MeshVertex));
  FloatAttribute(0, 3, vs, reinterpret_cast<void*>(offsetof(MeshVertex, position)), false);
  FloatAttribute(1, 3, vs, reinterpret_cast<void*>(offsetof(MeshVertex, normal)), false);
  FloatAttribute(2, 3, vs, reinterpret_cast<void*>(offsetof(MeshVertex, r)), false);
  gl::GenBuffers(1, &mesh.instances);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  const auto is = static_cast<GLsizei>(sizeof(Instance));
  for (int i = 0; i < 4; ++i) {
    FloatAttribute(3 + i, 4, is, reinterpret_cast<void*>(sizeof(float) * 4 * i), true);
  }
  FloatAttribute(7, 4, is, reinterpret_cast<void*>(offsetof(Instance, colour)), true);
  FloatAttribute(8, 1, is, reinterpret_cast<void*>(offsetof(Instance, bevel)), true);
  gl::BindVertexArray(0);
  const int slot = static_cast<int>(meshes_.size());
  meshes_.push_back(mesh);
  meshSlots_[name] = slot;
  return slot;
}

void SceneRenderer::Gather(engine::SceneObject& object) {
  if (!object.ActiveInHierarchy()) return;
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    engine::Component* c = object.ComponentAt(i);
    if (!c->Enabled()) continue;
    if (auto* mr = dynamic_cast<engine::MeshRenderer*>(c)) {
      if (!mr->visible) continue;
      if (mr->mesh == "builder") {
        AddBuilder(*mr, object.GetComponent<engine::Animator>(), frameDt_);
        continue;
      }
      // A figure's tools are drawn in its hand, posed with the arm, and its hat on its head
      // (AddBuilder).
      if (mr->mesh == "hammer" || mr->mesh == "shovel" || mr->mesh == "hat") continue;
      const int slot = MeshSlot(mr->mesh);
      Instance inst;
      SetMatrix(inst.model, object.WorldMatrix());
      inst.colour[0] = mr->colour.r;
      inst.colour[1] = mr->colour.g;
      inst.colour[2] = mr->colour.b;
      inst.colour[3] = mr->colour.a;
      inst.bevel = mr->mesh == "cube" ? 1.0f : 0.0f;
      buckets_[{mr->renderLayer, mr->colour.a < 0.999f, slot}].push_back(inst);
    } else if (auto* cam = dynamic_cast<engine::Camera*>(c)) {
      cameras_.push_back(cam);
    } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(c)) {
      effects_.push_back(fx);
    } else if (auto* text = dynamic_cast<engine::WorldText*>(c)) {
      if (text->visible && !text->text.empty()) worldTexts_.push_back(text);
    } else if (auto* sky = dynamic_cast<engine::Sky*>(c)) {
      if (!sky_) sky_ = sky;
    } else if (auto* light = dynamic_cast<engine::Light*>(c)) {
      if (!light_) light_ = light;
    }
  }
  for (std::size_t i = 0; i < object.ChildCount(); ++i) Gather(*object.Child(i));
}

void SceneRenderer::AddBuilder(const engine::MeshRenderer& renderer, engine::Animator* animator, float dt) {
  // A boxy figure about one unit tall, feet at the object's origin, facing +z. The tint is the
  // shirt; the rest keeps its work clothes. Angles about x: negative swings a limb forward.
  float legL = 0, legR = 0, armL = 0, armR = 0, lean = 0, bob = 0;
  // The tool in hand is whichever tool child the game shows (none while walking or cheering);
  // its colour carries the boost look.
  const engine::MeshRenderer* tool = nullptr;
  const engine::SceneObject& figure = renderer.Owner();
  Colour helmet{1.0f, 0.78f, 0.1f, 1};
  for (std::size_t i = 0; i < figure.ChildCount(); ++i)
    if (auto* hat = figure.Child(i)->GetComponent<engine::MeshRenderer>(); hat && hat->mesh == "hat") helmet = hat->colour;
  for (std::size_t i = 0; i < figure.ChildCount() && !tool; ++i) {
    const engine::SceneObject& child = *figure.Child(i);
    if (!child.ActiveInHierarchy()) continue;
    if (auto* mr = child.GetComponent<engine::MeshRenderer>();
        mr && mr->visible && mr->Enabled() && (mr->mesh == "hammer" || mr->mesh == "shovel"))
      tool = mr;
  }
  const bool hammer = tool && tool->mesh == "hammer";
  float t = 0;
  if (animator) {
    animator->phase += dt * animator->speed;
    t = animator->phase;
  }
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

  const Mat4 root = renderer.Owner().WorldMatrix() * Mat4::Translation({0, bob, 0});
  const Colour shirt = renderer.colour;
  const Colour skin{1.0f, 0.8f, 0.62f, 1}, trousers{0.24f, 0.3f, 0.5f, 1};
  const Colour boots{0.3f, 0.2f, 0.14f, 1}, dark{0.12f, 0.1f, 0.1f, 1}, wood{0.55f, 0.36f, 0.2f, 1};
  auto& bucket = buckets_[{renderer.renderLayer, shirt.a < 0.999f, boxSlot_}];
  auto add = [&](const Mat4& local, Vec3 centre, Vec3 size, Colour colour) {
    Instance inst;
    SetMatrix(inst.model, root * local * Mat4::Translation(centre) * Mat4::Scale(size));
    inst.colour[0] = colour.r;
    inst.colour[1] = colour.g;
    inst.colour[2] = colour.b;
    inst.colour[3] = shirt.a;
    inst.bevel = 0;
    bucket.push_back(inst);
  };
  auto pivot = [](Vec3 at, float degrees) {
    return Mat4::Translation(at) * Mat4::RotationEuler({degrees, 0, 0});
  };
  // Legs swing from the hips.
  add(pivot({-0.09f, 0.36f, 0}, legL), {0, -0.15f, 0}, {0.14f, 0.3f, 0.16f}, trousers);
  add(pivot({-0.09f, 0.36f, 0}, legL), {0, -0.32f, 0.02f}, {0.15f, 0.08f, 0.2f}, boots);
  add(pivot({0.09f, 0.36f, 0}, legR), {0, -0.15f, 0}, {0.14f, 0.3f, 0.16f}, trousers);
  add(pivot({0.09f, 0.36f, 0}, legR), {0, -0.32f, 0.02f}, {0.15f, 0.08f, 0.2f}, boots);
  // The upper body leans from the hips.
  const Mat4 upper = pivot({0, 0.36f, 0}, lean) * Mat4::Translation({0, -0.36f, 0});
  add(upper, {0, 0.55f, 0}, {0.38f, 0.36f, 0.22f}, shirt);
  add(upper, {0, 0.39f, 0}, {0.39f, 0.05f, 0.23f}, dark);
  add(upper, {0, 0.87f, 0}, {0.3f, 0.28f, 0.27f}, skin);
  add(upper, {-0.07f, 0.89f, 0.136f}, {0.045f, 0.06f, 0.01f}, dark);
  add(upper, {0.07f, 0.89f, 0.136f}, {0.045f, 0.06f, 0.01f}, dark);
  add(upper, {0, 1.03f, 0}, {0.33f, 0.1f, 0.31f}, helmet);
  add(upper, {0, 0.985f, 0.03f}, {0.36f, 0.03f, 0.38f}, helmet);
  // Arms swing from the shoulders; the tool is in the right hand, pointing forward.
  const Mat4 leftArm = upper * pivot({-0.25f, 0.69f, 0}, armL);
  const Mat4 rightArm = upper * pivot({0.25f, 0.69f, 0}, armR);
  add(leftArm, {0, -0.13f, 0}, {0.11f, 0.28f, 0.12f}, shirt);
  add(leftArm, {0, -0.3f, 0}, {0.1f, 0.08f, 0.1f}, skin);
  add(rightArm, {0, -0.13f, 0}, {0.11f, 0.28f, 0.12f}, shirt);
  add(rightArm, {0, -0.3f, 0}, {0.1f, 0.08f, 0.1f}, skin);
  if (hammer) {
    add(rightArm, {0, -0.3f, 0.14f}, {0.04f, 0.04f, 0.3f}, wood);
    add(rightArm, {0, -0.3f, 0.3f}, {0.09f, 0.16f, 0.09f}, tool->colour);
  } else if (tool) {
    // A shovel: a long handle with the blade at its end.
    add(rightArm, {0, -0.3f, 0.2f}, {0.04f, 0.04f, 0.46f}, wood);
    add(rightArm, {0, -0.3f, 0.47f}, {0.16f, 0.03f, 0.14f}, tool->colour);
  }
}

void SceneRenderer::Render(engine::Runtime& runtime, int width, int height) {
  instancesDrawn_ = drawCalls_ = 0;
  for (auto& [key, list] : buckets_) list.clear();
  cameras_.clear();
  effects_.clear();
  worldTexts_.clear();
  sky_ = nullptr;
  light_ = nullptr;
  frameDt_ = runtime.time.deltaTime;
  engine::Scene& scene = runtime.GetScene();
  for (std::size_t i = 0; i < scene.RootCount(); ++i) Gather(*scene.Root(i));
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });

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
      const Colour bg = camera->background;
      gl::ClearColor(bg.r, bg.g, bg.b, 1);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (sky_) DrawSky(sky_);
      first = false;
    } else {
      gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    DrawMeshes(*camera, aspect);
    DrawParticles(*camera, aspect);
  }
}

void SceneRenderer::DrawSky(const engine::Sky* sky) {
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  skyShader_.Use();
  gl::Uniform3f(skyShader_.Uniform("uTop"), sky->top.r, sky->top.g, sky->top.b);
  gl::Uniform3f(skyShader_.Uniform("uBottom"), sky->bottom.r, sky->bottom.g, sky->bottom.b);
  const float full[] = {-1, -1, 3, -1, -1, 3};
  gl::BindVertexArray(flatVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof(full), full, GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  // Parallax layers, farthest first: skylines from the bottom of the screen up to their height,
  // shifted sideways by offset x drift screen widths.
  flatShader_.Use();
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const int columns = 96;
  for (const engine::ParallaxLayer& layer : sky->layers) {
    flatVertices_.clear();
    const float shift = layer.offset * layer.drift;
    for (int i = 0; i <= columns; ++i) {
      const float u = static_cast<float>(i) / columns;
      const float h = layer.height * Skyline(layer.seed, u + shift);
      const float x = u * 2 - 1;
      flatVertices_.insert(flatVertices_.end(), {x, -1.0f, x, h * 2 - 1});
    }
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices_.size() * sizeof(float)),
                   flatVertices_.data(), GL_STREAM_DRAW);
    gl::Uniform4f(flatShader_.Uniform("uColour"), layer.colour.r, layer.colour.g, layer.colour.b, layer.colour.a);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(flatVertices_.size() / 2));
    ++drawCalls_;
  }
}

void SceneRenderer::DrawMeshes(const engine::Camera& camera, float aspect) {
  const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  meshShader_.Use();
  gl::UniformMatrix4fv(meshShader_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  Vec3 lightDir = light_ ? light_->Direction() : Vec3{-0.4f, -0.8f, -0.45f}.Normalized();
  Vec3 lightColour = light_ ? Rgb(light_->colour) * light_->intensity : Vec3{0.75f, 0.72f, 0.65f};
  Vec3 ambient = sky_ ? Rgb(sky_->ambient) : Vec3{0.5f, 0.5f, 0.55f};
  Vec3 fog = sky_ ? Rgb(sky_->bottom) : Rgb(camera.background);
  const Vec3 eye = camera.Owner().WorldPosition();
  gl::Uniform3f(meshShader_.Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
  gl::Uniform3f(meshShader_.Uniform("uLightColour"), lightColour.x, lightColour.y, lightColour.z);
  gl::Uniform3f(meshShader_.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
  gl::Uniform3f(meshShader_.Uniform("uFogColour"), fog.x, fog.y, fog.z);
  gl::Uniform3f(meshShader_.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
  gl::Uniform1f(meshShader_.Uniform("uFogDensity"), 0.008f);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  for (auto& [key, list] : buckets_) {
    if (list.empty()) continue;
    const bool translucent = std::get<1>(key);
    GpuMesh& mesh = meshes_[static_cast<std::size_t>(std::get<2>(key))];
    if (translucent) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
    } else {
      gl::Disable(GL_BLEND);
      gl::DepthMask(GL_TRUE);
    }
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    if (list.size() > mesh.instanceCapacity) mesh.instanceCapacity = list.size() * 2;
    // Orphan and refill: the driver need not wait for last frame's draw.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.instanceCapacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data());
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, static_cast<GLsizei>(list.size()));
    instancesDrawn_ += static_cast<int>(list.size());
    ++drawCalls_;
  }
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

void SceneRenderer::DrawParticles(const engine::Camera& camera, float aspect) {
  particles_.clear();
  for (engine::ParticleEffect* fx : effects_) {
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
  gl::UniformMatrix4fv(particleShader_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  gl::Uniform3f(particleShader_.Uniform("uRight"), right.x, right.y, right.z);
  gl::Uniform3f(particleShader_.Uniform("uUp"), up.x, up.y, up.z);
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

}  // namespace platform
