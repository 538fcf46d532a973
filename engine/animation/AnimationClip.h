#pragma once
// A keyframed motion of a bone hierarchy: curves of local rotations and
// positions by bone path, and events at times. A data asset (under
// "Animations/"), shared by every animator that plays it, so it holds no
// playback state: the time is the player's.
//
// Data form:
//   {"type": "AnimationClip", "fields": {
//     "length": 3.6, "loop": true,
//     "curves": [ ...AnimationCurve... ],
//     "events": [ ...AnimationEvent... ]}}
// "length" in seconds; left out (or 0), the clip lasts until its last key or
// event. Keys after the length shape the curve up to the end but are never
// reached; an event after it never fires (the first animator to play the
// clip says so).
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/reflect/DataAsset.h"

namespace wf {

class AnimationClip : public DataAsset {
public:
    float length = 0; // seconds, >= 0; 0: up to the last key or event
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    // The playing length in seconds; 0 only for a clip with nothing after its
    // start (a still pose).
    float GetLength() const;
    // The clip time for a state that has played `seconds` (from its start,
    // not wrapped): wrapped into [0, length) when looping, held at the end
    // otherwise.
    float WrapTime(double seconds, bool looping) const;

    // "Animations/ArmShoot", or a note that it was made in code.
    std::string Describe() const;
    // Faults only visible with the whole clip read (events past the end);
    // logged once per clip, by the first animator that plays it.
    void WarnAboutProblemsOnce() const;

private:
    mutable bool _checked = false;
};

} // namespace wf
