#pragma once
// Turns an animation event carrying an index into the designer-bound event
// at that index.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class AnimationEventTrigger : public Component {
public:
    // ---- designer-set ----
    std::vector<DesignerEvent> animationEvents;

    // An index outside the list is a level fault: warned about and ignored.
    void InvokeAnimationEvent(int eventIndex);
    // For the authoring tools: index at or past the end appends one new empty
    // event (only one, however far past) and returns the event at index, or
    // the new last one when index was further out.
    DesignerEvent& GetAnimationEvent(int index);
    void RegisterAnimationEvent(int index);
};

} // namespace wf
