#pragma once
// A display-less Mesa GL context for the harnesses whose code makes
// textures, made once per process and kept current.

namespace velmora::fuzz {

// False when no context can be had (the harness then stops).
bool EnsureGLContext();

}  // namespace velmora::fuzz
