#pragma once
// A fingerprint of the world a replay must reproduce bit for bit: every
// rigid body's active flag, pose and velocities (in the order the scene made
// the objects) and the stored level index and level number. Objects without
// a body (cameras, the interface, the self-player) do not count, so a run
// with the autoplay and its replay without it hash alike.
#include <cstdint>

namespace wf {
class Engine;
}

namespace wf::app {

uint64_t WorldHash(const Engine& engine);

} // namespace wf::app
