/*
 * Ties the test types' members to the text names that level data and calls by name use to reach
 * them, and holds the body of the one routine among them. Each registration block hands its type's
 * members to `t`, pairing a string with a member pointer or enum value. The tests look these
 * strings up, so renaming one breaks lookups that the compiler cannot check.
 */
#include "tests/engine/reflect/ReflectTestTypes.h"

#include "engine/reflect/Reflect.h"

namespace wf::test {

// Split by a frame wait so a test can tell starting a routine from resuming it: the first entry
// appears in the tick that starts it, the second in the following tick.
Routine Recorder::Blink() {
    Calls().push_back(id + ".Blink start");
    co_await NextFrame{};
    Calls().push_back(id + ".Blink end");
}

WF_ENUM(DragAxis) {
    t.Value("All", DragAxis::All);
    t.Value("Horizontal", DragAxis::Horizontal);
    t.Value("Vertical", DragAxis::Vertical);
    t.Value("Directional", DragAxis::Directional);
}

WF_RECORD(SoundSlot) {
    t.Field("name", &SoundSlot::name);
    t.Field("volume", &SoundSlot::volume);
    t.Field("loop", &SoundSlot::loop);
}

WF_COMPONENT(Gadget) {
    t.Field("flag", &Gadget::flag);
    t.Field("count", &Gadget::count);
    t.Field("speed", &Gadget::speed);
    t.Field("precise", &Gadget::precise);
    t.Field("label", &Gadget::label);
    t.Field("axis", &Gadget::axis);
    t.Field("v2", &Gadget::v2);
    t.Field("v3", &Gadget::v3);
    t.Field("v4", &Gadget::v4);
    t.Field("rotation", &Gadget::rotation);
    t.Field("tint", &Gadget::tint);
    t.Field("layer", &Gadget::layer);
    t.Field("mask", &Gadget::mask);
    t.Field("target", &Gadget::target);
    t.Field("pivot", &Gadget::pivot);
    t.Field("partner", &Gadget::partner);
    t.Field("draggable", &Gadget::draggable);
    t.Field("clip", &Gadget::clip);
    t.Field("numbers", &Gadget::numbers);
    t.Field("sounds", &Gadget::sounds);
    t.Field("objects", &Gadget::objects);
    t.Field("onUse", &Gadget::onUse);
}

WF_COMPONENT(Recorder) {
    t.Field("id", &Recorder::id);
    t.Method("Ping", &Recorder::Ping);
    t.Method("Count", &Recorder::Count);
    t.Method("Scale", &Recorder::Scale);
    t.Method("Say", &Recorder::Say);
    t.Method("Toggle", &Recorder::Toggle);
    t.Method("Meet", &Recorder::Meet);
    t.Method("Blink", &Recorder::Blink);
}

} // namespace wf::test

namespace wf::test {

// Just the method is registered; the event pointer has to be set from code before ClearIt runs,
// since it is dereferenced without a check.
WF_COMPONENT(Clearer) { t.Method("ClearIt", &Clearer::ClearIt); }

} // namespace wf::test
