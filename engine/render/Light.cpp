/*
 * Registers the light with the render system while it is enabled, and derives its direction from
 * the object's transform.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace wf {

Vec3 Light::GetDirection() const { return glm::normalize(GetTransform().GetForward()); }

void Light::OnEnable() { Engine::Current().GetSystem<RenderSystem>().Register(*this); }
void Light::OnDisable() {
    // Does nothing when no render system is found.
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
}

} // namespace wf
