// A linked GLSL program with its attribute slots bound by name before linking, so the sources
// need no layout qualifiers. Look uniforms up once after building (Uniform) and keep the
// locations; nothing here runs per frame but Use.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/gl.h"

namespace platform {

class ShaderProgram {
 public:
  using Attributes = std::initializer_list<std::pair<GLuint, const char*>>;

  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure `error` holds the driver's log.
  bool Build(const char* vertex, const char* fragment, Attributes attributes, std::string& error);
  // Links stages compiled with Compile (one stage may serve several programs); the caller
  // deletes them afterwards.
  bool Link(GLuint vertex, GLuint fragment, Attributes attributes, std::string& error);
  // One stage of `kind` (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER), or 0 with the log in `error`.
  static GLuint Compile(GLenum kind, const char* source, std::string& error);

  void Use() const { gl::UseProgram(id_); }
  // A uniform's location, looked up by name: call once after building.
  [[nodiscard]] GLint Uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
