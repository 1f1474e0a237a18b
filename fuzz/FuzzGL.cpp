#include "FuzzGL.h"

#include "GLContext.h"

namespace velmora::fuzz {

bool EnsureGLContext()
{
    // Never destroyed: Mesa's state at exit is the driver's business.
    static velmora::test::GLContext* s_context = new velmora::test::GLContext(64, 64);
    return s_context->valid();
}

}  // namespace velmora::fuzz
