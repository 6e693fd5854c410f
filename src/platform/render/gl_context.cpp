/*
 * Compares the current context's version, given by epoxy as ten times major plus minor, so 3.2
 * arrives as 32 and fails.
 */
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

namespace tv {

bool glContextSupported(std::string* error) {
    const int version = epoxy_gl_version();
    if (version >= 33) return true;
    if (error) {
        *error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(version / 10) + "." +
                 std::to_string(version % 10);
    }
    return false;
}

}  // namespace tv
