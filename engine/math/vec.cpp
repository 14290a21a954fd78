/*
 * Inverts a matrix made of a 3x3 part and a translation, ignoring its bottom row.
 */
#include "engine/math/vec.h"

namespace engine {

Mat4 Mat4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
  const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
  const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Mat4 r;
  // A scale of zero on an axis has no inverse; the caller then gets the identity.
  if (det == 0) return r;
  const float inv = 1.0f / det;
  r.At(0, 0) = A * inv;
  r.At(1, 0) = B * inv;
  r.At(2, 0) = C * inv;
  r.At(0, 1) = -(b * i - c * h) * inv;
  r.At(1, 1) = (a * i - c * g) * inv;
  r.At(2, 1) = -(a * h - b * g) * inv;
  r.At(0, 2) = (b * f - c * e) * inv;
  r.At(1, 2) = -(a * f - c * d) * inv;
  r.At(2, 2) = (a * e - b * d) * inv;
  const Vec3 t{At(0, 3), At(1, 3), At(2, 3)};
  // The inverse must undo the move after the turn and scale: scale 2 with x offset 6 gives -3.
  const Vec3 it = r.TransformDirection(t);
  r.At(0, 3) = -it.x;
  r.At(1, 3) = -it.y;
  r.At(2, 3) = -it.z;
  return r;
}

}  // namespace engine
