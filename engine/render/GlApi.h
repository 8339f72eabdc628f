#pragma once

// The GL entry points the renderer uses; libGL exports them directly, so no loader is needed.
// Only calls that GLES 3.0 also has are used, so the same code can run on a device.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
