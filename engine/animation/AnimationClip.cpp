/*
 * Registers a clip's fields as a data asset and maps running time to a position inside the clip.
 * WrapTime relies on GetLength, which falls back to the latest curve end or event when no positive
 * length is set.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

WF_DATA_ASSET(wf::AnimationClip) {
    t.Field("length", &wf::AnimationClip::length);
    t.Field("loop", &wf::AnimationClip::loop);
    t.Field("curves", &wf::AnimationClip::curves);
    t.Field("events", &wf::AnimationClip::events);
}

namespace wf {

float AnimationClip::GetLength() const {
    if (length > 0) return length;
    float end = 0;
    for (const AnimationCurve& c : curves) end = std::max(end, c.GetEndTime());
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

float AnimationClip::WrapTime(double seconds, bool looping) const {
    const double len = GetLength();
    // Written as negations so that NaN also lands on 0, along with empty clips and times not above
    // zero. For a length of 2, 5 seconds gives 1 when looping and 2 when not.
    if (!(len > 0) || !(seconds > 0)) return 0.0f;
    if (!looping) return static_cast<float>(std::min(seconds, len));
    double wrapped = std::fmod(seconds, len);
    // fmod of a value a hair under a whole number of loops can round to len.
    if (wrapped >= len) wrapped = 0;
    return static_cast<float>(wrapped);
}

std::string AnimationClip::Describe() const {
    return GetResourcePath().empty() ? std::string("(a clip made in code)") : "\"" + GetResourcePath() + "\"";
}

void AnimationClip::WarnAboutProblemsOnce() const {
    if (_checked) return;
    // Set before the checks, so later edits to this clip object are not checked again.
    _checked = true;
    if (length < 0)
        Log::Warning("animation clip ", Describe(), ": field \"length\": ", length,
                     " s is below zero; the clip plays up to its last key instead");
    // Without a positive length the clip stretches to its last event, so none can come too late.
    if (!(length > 0)) return;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].time > length)
            Log::Warning("animation clip ", Describe(), ": field \"events[", i, "].time\": ", events[i].time,
                         " s is after the clip's length of ", length, " s, so \"", events[i].function,
                         "\" never fires");
}

} // namespace wf
