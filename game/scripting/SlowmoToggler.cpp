/*
 * Sets the game-wide time scale: SlowScale for true, normal speed (1) for false.
 */
#include "game/scripting/SlowmoToggler.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void SlowmoToggler::Slowmo(bool slowmo) { Time::SetTimeScale(slowmo ? SlowScale : 1.0f); }

} // namespace wf

WF_COMPONENT(wf::SlowmoToggler) {
    t.Method("Slowmo", &wf::SlowmoToggler::Slowmo);
}
