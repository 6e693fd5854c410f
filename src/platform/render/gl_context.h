#pragma once
// What the renderer needs of the GL context the window made current.
#include <string>

namespace tv {

/// False with a message (the version the driver offers) below OpenGL 3.3.
bool glContextSupported(std::string* error);

}  // namespace tv
