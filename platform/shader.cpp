/*
 * Turns GLSL source into linked programs and reports the driver's log when a step fails. Build
 * compiles both stages and hands them to Link, then deletes the stage objects whether or not
 * linking worked. Link alone serves callers that share one compiled stage between programs.
 */
#include "platform/shader.h"

#include <vector>

namespace platform {

GLuint ShaderProgram::Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = gl::CreateShader(kind);
  const char* sources[] = {"#version 330 core\n", source};
  gl::ShaderSource(shader, 2, sources, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::vector<char> log(4096);
    gl::GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = log.data();
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

ShaderProgram::~ShaderProgram() {
  // The entry point is tested as a pointer, since a program may be destroyed where the GL
  // functions were not loaded.
  if (id_ && gl::DeleteProgram) gl::DeleteProgram(id_);
}

bool ShaderProgram::Build(const char* vertex, const char* fragment, Attributes attributes, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return false;
  }
  const bool ok = Link(vs, fs, attributes, error);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  return ok;
}

bool ShaderProgram::Link(GLuint vertex, GLuint fragment, Attributes attributes, std::string& error) {
  id_ = gl::CreateProgram();
  gl::AttachShader(id_, vertex);
  gl::AttachShader(id_, fragment);
  // GL applies these bindings at the next link, so they must come before LinkProgram.
  for (const auto& [slot, name] : attributes) gl::BindAttribLocation(id_, slot, name);
  gl::LinkProgram(id_);
  // A stage still attached would outlive the caller's DeleteShader.
  gl::DetachShader(id_, vertex);
  gl::DetachShader(id_, fragment);
  GLint ok = 0;
  gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::vector<char> log(4096);
    gl::GetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = log.data();
    return false;
  }
  return true;
}

}  // namespace platform
