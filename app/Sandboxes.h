#pragma once
// The scenes the window shows until the game's own scenes exist: "render"
// (the renderer's sandbox with the interface's sample panel over it) and
// "ragdoll" (three puppets standing, going limp and thrown, drawn with the
// puppet's body skinned to the physics).
#include <filesystem>
#include <string>

namespace wf::app {

// False, with the reason logged, for a name that is not a sandbox.
bool BuildSandbox(const std::string& name, const std::filesystem::path& builtInAssets);

} // namespace wf::app
