/*
 * Opens SDL's haptic device 0 for rumble at construction and plays patterns on it. Any step that
 * fails leaves _device null, which turns Play into a no-op.
 */
#include "engine/haptics/SdlHaptics.h"

#include <SDL.h>
#include <algorithm>

#include "engine/core/Log.h"

namespace wf {

SdlHaptics::SdlHaptics() {
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Info("Haptics: no haptic subsystem (", SDL_GetError(), "); vibration is silent");
            return;
        }
        // Set just when this object started the subsystem, so the destructor leaves running one
        // that was up before.
        _ownsSubsystem = true;
    }
    if (SDL_NumHaptics() < 1) {
        Log::Info("Haptics: no vibration device; vibration is silent");
        return;
    }
    _device = SDL_HapticOpen(0);
    if (_device && SDL_HapticRumbleInit(_device) != 0) {
        Log::Warning("Haptics: ", SDL_HapticName(0), " cannot rumble (", SDL_GetError(), "); vibration is silent");
        SDL_HapticClose(_device);
        _device = nullptr;
    }
}

SdlHaptics::~SdlHaptics() {
    // The device has to close before its subsystem quits.
    if (_device) SDL_HapticClose(_device);
    if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(const HapticPattern& pattern) {
    if (!_device) return;
    SDL_HapticRumblePlay(_device, std::clamp(pattern.strength, 0.0f, 1.0f), pattern.milliseconds);
}

} // namespace wf
