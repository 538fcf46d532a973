#pragma once
// Opens its link in the platform's browser when a designer event asks.
// Only http and https links leave the game (Application::OpenURL refuses
// the rest with a warning).
#include <string>

#include "engine/core/Component.h"

namespace wf {

class LinkAttachment : public Component {
public:
    // Designer-set.
    std::string url;

    void OpenTheLink();
};

} // namespace wf
