#pragma once
// The game is a portrait phone picture: in a window of any other shape it is
// drawn in the largest centred rectangle of the phone's shape, with black bars
// on the two other sides (letterboxing); SdlInputTranslator::SetFrameOrigin
// maps a pointer into the same rectangle.
#include <algorithm>

#include "engine/render/RenderBackend.h"

namespace wf {

struct FrameFit {
    static constexpr int AspectWidth = 9, AspectHeight = 16; // the phone held upright

    // The rectangle, in drawable pixels from the bottom-left, that the game
    // draws into inside a drawable of `width` x `height` pixels.
    static PixelRect Fit(int width, int height) {
        if (width <= 0 || height <= 0) return {};
        // Whichever side is the tighter one sets the size; the other gets bars.
        const long long w = width, h = height;
        if (w * AspectHeight > h * AspectWidth) {
            const int fitted = std::max(1, static_cast<int>(h * AspectWidth / AspectHeight));
            return {(width - fitted) / 2, 0, fitted, height};
        }
        const int fitted = std::max(1, static_cast<int>(w * AspectHeight / AspectWidth));
        return {0, (height - fitted) / 2, width, fitted};
    }
};

} // namespace wf
