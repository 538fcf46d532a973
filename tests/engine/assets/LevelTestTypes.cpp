/*
 * Registers the test types' members under the names that level files, copies and saves use for
 * them; a member without a t.Field line, such as Hinge's pokes, stays out of copies.
 */
#include "tests/engine/assets/LevelTestTypes.h"

#include "engine/reflect/Reflect.h"

namespace wf::test {

WF_DATA_ASSET(Palette) {
    t.Field("skyColor", &Palette::skyColor);
    t.Field("groundColor", &Palette::groundColor);
}

WF_DATA_ASSET(LookConfig) {
    t.Field("colors", &LookConfig::colors);
    t.Field("fallback", &LookConfig::fallback);
    t.Field("topOffset", &LookConfig::topOffset);
    t.Field("dontShowFog", &LookConfig::dontShowFog);
}

WF_COMPONENT(Counter) {
    t.Field("target", &Counter::target);
    t.Field("count", &Counter::count);
    t.Field("onDone", &Counter::onDone);
    t.Method("Increment", &Counter::Increment);
}

WF_COMPONENT(Hinge) {
    t.Field("angle", &Hinge::angle);
    t.Field("weight", &Hinge::weight);
    t.Field("pivot", &Hinge::pivot);
    t.Field("counter", &Hinge::counter);
    t.Field("partner", &Hinge::partner);
    t.Field("linked", &Hinge::linked);
    t.Field("deadLayer", &Hinge::deadLayer);
    // Designer events bind to an operation by this name, as in AddCall(hinge, "Poke"), so renaming
    // it breaks the bindings in tests and fixtures.
    t.Method("Poke", &Hinge::Poke);
}

WF_COMPONENT(LevelLook) {
    t.Field("config", &LevelLook::config);
    t.Field("title", &LevelLook::title);
}

} // namespace wf::test
