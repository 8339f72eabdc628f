#pragma once

// The GL entry points the renderer uses; libGL exports them directly, so no loader is needed.
// Only calls that GLES 3.0 also has are used, so the same code runs on WebGL 2 in a browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
