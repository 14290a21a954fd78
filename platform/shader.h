// A linked GLSL program with its attribute slots bound by name before linking, so the sources
// need no layout qualifiers.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/gl.h"

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure `error` holds the driver's log.
  bool Build(const char* vertex, const char* fragment,
             std::initializer_list<std::pair<GLuint, const char*>> attributes, std::string& error);
  void Use() const { gl::UseProgram(id_); }
  [[nodiscard]] GLint Uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
