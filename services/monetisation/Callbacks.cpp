/*
 * Keeps this component's object alive across scene changes, starting from Start.
 */
#include "services/monetisation/Callbacks.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace wf {

WF_COMPONENT(Callbacks) {}

void Callbacks::Start() { DontDestroyOnLoad(GetGameObject()); }

} // namespace wf
