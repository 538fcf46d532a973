#pragma once
// Draws a frame's UiDrawList over whatever is already on screen. The UI
// system calls it in its render phase, after the 3D cameras. With no renderer
// set the list is still built each frame (headless runs, tests).
#include "engine/ui/UiDrawList.h"

namespace wf {

class UiRenderer {
public:
    virtual ~UiRenderer() = default;
    // screenWidth/Height: the framebuffer in pixels.
    virtual void Render(const UiDrawList& list, int screenWidth, int screenHeight) = 0;
};

} // namespace wf
