// The OpenGL 3.3 core functions the renderer uses, loaded at run time through SDL. Only
// platform/ includes this. Calls read as gl::DrawArrays(...), so they never clash with a system
// GL header's prototypes.
#pragma once

#include <GL/glcorearb.h>

namespace platform::gl {

// One table drives both the pointer declarations below and the lookups in Load, so the two cannot
// drift apart. A row gives the pointer type, the name used inside platform::gl and the exact
// symbol to look up. For example, the Clear row becomes a variable Clear of type PFNGLCLEARPROC,
// which Load fills by asking for "glClear". Load casts with reinterpret_cast, so a type that does
// not match its symbol still compiles and then calls with the wrong signature. Every row is
// required, because Load fails on a null result; an optional function needs its own handling
// elsewhere.
#define COBBLETON_GL_FUNCTIONS(X)                                          \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)                               \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                         \
  X(PFNGLCLEARPROC, Clear, glClear)                                        \
  X(PFNGLENABLEPROC, Enable, glEnable)                                     \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                  \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)    \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                            \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                            \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                               \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                            \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                \
  X(PFNGLSCISSORPROC, Scissor, glScissor)                                  \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)          \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)          \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays) \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                         \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                         \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                         \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor) \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv, glVertexAttrib4fv)          \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                   \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                   \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                      \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)       \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                   \
  X(PFNGLDETACHSHADERPROC, DetachShader, glDetachShader)                   \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation) \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                      \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                   \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)    \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                         \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                            \
  X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                            \
  X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                            \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                            \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                            \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)       \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                         \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced, glDrawArraysInstanced) \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced) \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)          \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)          \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers) \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus) \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer) \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)       \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)       \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers) \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)          \
  X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                      \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                      \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)             \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                      \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                         \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                      \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                         \
  X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                         \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                            \
  X(PFNGLGETERRORPROC, GetError, glGetError)                               \
  X(PFNGLFINISHPROC, Finish, glFinish)                             \
  X(PFNGLFLUSHPROC, Flush, glFlush)

// The pointers are inline so that the sources including this header share one variable for each
// function. Without it each of them would define its own and the link would fail, while static
// would give each a private copy and Load would fill only the one in gl.cpp. The symbol argument
// is unused here, but the macro must accept the same three arguments as a table row. The semicolon
// belongs to the macro because the rows have no separator between them. Starting at nullptr means
// that a call made before Load goes through a null pointer, which is undefined behaviour.
#define COBBLETON_GL_DECLARE(type, name, symbol) inline type name = nullptr;
// Expanded inside the namespace, this creates the pointers as plain mutable globals with no
// locking, so Load has to finish before another thread draws. It also needs a current context and
// must succeed before the first gl:: call. After a failure the table is only partly filled: if
// glClear were absent, Viewport and ClearColor would be set, Clear would be null, and Enable and
// the rows after it would keep their earlier value, nullptr on a first load. Some platforms tie
// these addresses to the context they came from, so a new context calls for another Load.
COBBLETON_GL_FUNCTIONS(COBBLETON_GL_DECLARE)
#undef COBBLETON_GL_DECLARE

// Loads every function through the current context's loader; false (with the first missing
// name in `missing`) when one is absent.
bool Load(void* (*getProcAddress)(const char*), const char*& missing);

}  // namespace platform::gl
