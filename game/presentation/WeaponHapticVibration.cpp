/*
 * Only registers the component type; there is no behaviour to run.
 */
#include "game/presentation/WeaponHapticVibration.h"

#include "engine/reflect/Reflect.h"

WF_COMPONENT(wf::WeaponHapticVibration) {}
