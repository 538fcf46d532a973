/*
 * Simulates playback without a device by keeping a clip, a state and an offset for each voice.
 * Play, Pause, Resume and Stop change the state, and only Advance moves the offset, so a caller
 * that never advances sees no voice finish. Unknown voice ids are ignored or answered with
 * defaults.
 */
#include "engine/audio/SilentBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace wf {

// The pointer stays valid until that voice is erased; adding other voices does not move it.
SilentBackend::Voice* SilentBackend::Find(VoiceId voice) {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

VoiceId SilentBackend::CreateVoice() {
    // Counts up instead of reusing freed ids, so a stale id does not reach a newer voice.
    const VoiceId id = _nextId++;
    _voices.emplace(id, Voice{});
    return id;
}

void SilentBackend::DestroyVoice(VoiceId voice) { _voices.erase(voice); }

void SilentBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = Find(voice)) {
        v->clip = std::move(clip);
        v->state = VoiceState::Stopped;
        v->offset = 0;
    }
}

void SilentBackend::SetParams(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = params;
}

VoiceParams SilentBackend::GetParams(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? VoiceParams{} : it->second.params;
}

void SilentBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->offset = 0;
    // Advance relies on this: a playing voice has a clip with at least one frame, so its length is
    // not zero.
    v->state = (v->clip && v->clip->GetSampleFrames() > 0) ? VoiceState::Playing : VoiceState::Stopped;
}

void SilentBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void SilentBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void SilentBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = VoiceState::Stopped;
        v->offset = 0;
    }
}

VoiceState SilentBackend::GetState(VoiceId voice) {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

double SilentBackend::GetOffset(VoiceId voice) {
    const Voice* v = Find(voice);
    return v ? v->offset : 0;
}

void SilentBackend::SetOffset(VoiceId voice, double seconds) {
    Voice* v = Find(voice);
    // Past this test the clip has frames, since only Play leaves the stopped state.
    if (!v || !v->clip || v->state == VoiceState::Stopped) return;
    // A seek to the very end would end the clip; keep it on the last frame.
    const double last = double(v->clip->GetSampleFrames() - 1) / v->clip->GetFrequency();
    v->offset = std::clamp(seconds, 0.0, last);
}

void SilentBackend::Advance(float seconds) {
    // Written this way round so that NaN is refused too.
    if (!(seconds > 0)) return;
    for (auto& [id, v] : _voices) {
        if (v.state != VoiceState::Playing) continue;
        const double length = v.clip->GetLength();
        // A negative pitch counts as 0 and holds the position.
        v.offset += double(seconds) * std::max(0.0f, v.params.pitch);
        if (v.offset < length) continue;
        if (v.params.loop) {
            // Wraps over any number of passes. For a 2-second clip, 1.5 plus 0.5 seconds at pitch
            // 2 gives 2.5, which becomes 0.5; without looping the voice stops at 0.
            v.offset = std::fmod(v.offset, length);
        } else {
            v.state = VoiceState::Stopped;
            v.offset = 0;
        }
    }
}

} // namespace wf
