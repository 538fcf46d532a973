#include "engine/haptics/Haptics.h"

#include <SDL.h>

#include "engine/haptics/RecordingHaptics.h"
#include "engine/haptics/SdlHaptics.h"

namespace wf {

namespace {
std::unique_ptr<HapticsBackend>& Current() {
    static std::unique_ptr<HapticsBackend> backend;
    return backend;
}
} // namespace

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) { Current() = std::move(backend); }

HapticsBackend& Haptics::Backend() {
    auto& backend = Current();
    if (!backend) {
        // Only a game with a platform layer up may reach for a device: a
        // headless run keeps its hands off the machine's hardware.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            auto sdl = std::make_unique<SdlHaptics>();
            if (sdl->HasDevice()) backend = std::move(sdl);
        }
        if (!backend) backend = std::make_unique<RecordingHaptics>();
    }
    return *backend;
}

void Haptics::Play(const HapticPattern& pattern) { Backend().Play(pattern); }

} // namespace wf
