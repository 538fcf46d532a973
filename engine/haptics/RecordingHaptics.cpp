/*
 * Appends a copy of each pattern with its strength unclamped, in call order.
 */
#include "engine/haptics/RecordingHaptics.h"

namespace wf {

void RecordingHaptics::Play(const HapticPattern& pattern) { _requests.push_back(pattern); }

} // namespace wf
