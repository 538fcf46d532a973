#pragma once
// Feeds the interface the primary pointer exactly as the input module
// latched it this frame, so buttons and the game's input surface see the
// same press as the rest of the game (window, headless, tests alike).
#include "engine/input/InputSystem.h"
#include "engine/ui/IPointerSource.h"

namespace wf {

class UiPointerSource final : public IPointerSource {
public:
    explicit UiPointerSource(InputSystem& input) : _input(input) {}
    PointerState GetPointerState() override {
        return {_input.GetMouseButtonDown(0), _input.GetMouseButton(0), _input.GetMouseButtonUp(0),
                _input.GetMousePosition(), true};
    }

private:
    InputSystem& _input;
};

} // namespace wf
