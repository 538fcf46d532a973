#pragma once
// The small marker shown on the body part the web holds. Without a marker
// object of its own, the component's object is the marker (and is kept as
// grabVisual from then on).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class GameObject;

class GrabbingVisual : public Component {
public:
    // Designer-set.
    Ref<GameObject> grabVisual;

    void Awake() override;
    void ShowVisual();
    void HideVisual();

private:
    GameObject& Marker();
};

} // namespace wf
