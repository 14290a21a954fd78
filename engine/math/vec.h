// Small vector and matrix types: positions, scales, screen points, and the one rotation the game
// needs most, a turn about the vertical (y) axis. Right-handed world, y up; the site's grid maps
// x to x, its layers to y and its depth to z.
#pragma once

#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;
  [[nodiscard]] constexpr Vec3 Scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  [[nodiscard]] constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  [[nodiscard]] constexpr Vec3 Cross(Vec3 o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  [[nodiscard]] float Length() const { return std::sqrt(Dot(*this)); }
  [[nodiscard]] Vec3 Normalized() const {
    const float l = Length();
    return l > 0 ? *this / l : Vec3{};
  }
};

inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Turns a vector about the vertical axis by `degrees` (positive turns x towards -z, as seen from
// above with y up: the usual left-handed-looking yaw of a y-up engine).
inline Vec3 TurnAboutY(Vec3 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// Normalises an angle in degrees into [0, 360).
inline float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

// Column-major 4x4 matrix, as OpenGL reads it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  float& At(int row, int col) { return m[col * 4 + row]; }
  [[nodiscard]] float At(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Translation(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
  }
  static Mat4 Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
  }
  // Rotation from Euler angles in degrees, applied as z, then x, then y (yaw last), so a pure
  // yaw is the turn about the vertical axis of TurnAboutY. Written out term by term; it is the
  // product Ry * Rx * Rz of the three turns, to the last bit.
  static Mat4 RotationEuler(Vec3 degrees) {
    const float x = degrees.x * kDegToRad, y = degrees.y * kDegToRad, z = degrees.z * kDegToRad;
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    const float sysx = sy * sx, cysx = cy * sx;
    Mat4 r;
    r.At(0, 0) = cy * cz + sysx * sz;
    r.At(0, 1) = cy * -sz + sysx * cz;
    r.At(0, 2) = sy * cx;
    r.At(1, 0) = cx * sz;
    r.At(1, 1) = cx * cz;
    r.At(1, 2) = -sx;
    r.At(2, 0) = -sy * cz + cysx * sz;
    r.At(2, 1) = -sy * -sz + cysx * cz;
    r.At(2, 2) = cy * cx;
    return r;
  }
  // Translation(t) * rotation * Scale(s) without the products: each rotation column scaled.
  static Mat4 TranslationRotationScale(Vec3 t, const Mat4& rotation, Vec3 s) {
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
      r.At(row, 0) = rotation.At(row, 0) * s.x;
      r.At(row, 1) = rotation.At(row, 1) * s.y;
      r.At(row, 2) = rotation.At(row, 2) * s.z;
    }
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
  }
  static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    Mat4 r;
    const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.At(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    r.At(3, 2) = -1;
    r.At(3, 3) = 0;
    return r;
  }
  static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar) {
    Mat4 r;
    r.At(0, 0) = 1.0f / (halfHeight * aspect);
    r.At(1, 1) = 1.0f / halfHeight;
    r.At(2, 2) = -2.0f / (zFar - zNear);
    r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
        r.At(row, col) = s;
      }
    return r;
  }
  // The product of two affine matrices (bottom rows 0 0 0 1): the same values as operator*,
  // without the terms that are known to be zero.
  [[nodiscard]] Mat4 AffineTimes(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col)
        r.At(row, col) = At(row, 0) * o.At(0, col) + At(row, 1) * o.At(1, col) + At(row, 2) * o.At(2, col);
      r.At(row, 3) += At(row, 3);
    }
    return r;
  }
  [[nodiscard]] Vec3 TranslationPart() const { return {At(0, 3), At(1, 3), At(2, 3)}; }
  [[nodiscard]] Vec3 TransformPoint(Vec3 p) const {
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    Vec3 r{At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
           At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
           At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    return (w != 0 && w != 1) ? r / w : r;
  }
  [[nodiscard]] Vec3 TransformDirection(Vec3 d) const {
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
            At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
  }
  // Inverse of a rigid transform with scale (rotation * scale + translation); enough for views.
  [[nodiscard]] Mat4 InverseAffine() const;
};

}  // namespace engine
