/*
 * Resolves the listed OpenGL entry points in order through the caller's lookup function, stopping
 * at the first null result and keeping the pointers found before it.
 */
#include "platform/gl.h"

namespace platform::gl {

bool Load(void* (*getProcAddress)(const char*), const char*& missing) {
#define COBBLETON_GL_LOAD(type, name, symbol)                   \
  name = reinterpret_cast<type>(getProcAddress(#symbol));       \
  if (!name) {                                                  \
    missing = #symbol;                                          \
    return false;                                               \
  }
  COBBLETON_GL_FUNCTIONS(COBBLETON_GL_LOAD)
#undef COBBLETON_GL_LOAD
  return true;
}

}  // namespace platform::gl
