#ifndef CC_GL_H
#define CC_GL_H

// The one place the engine pulls in the desktop GL headers. The engine links
// libGL directly, so the GL 2+ entry points come from the prototypes.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#endif // CC_GL_H
