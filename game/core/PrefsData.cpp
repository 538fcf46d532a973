/*
 * Passes each read and write straight to PlayerPrefs under the preference's own key.
 */
#include "game/core/PrefsData.h"

#include "engine/prefs/PlayerPrefs.h"

#include <limits>

namespace wf {

int32_t IntPref::Get() const { return PlayerPrefs::GetInt(_key, _default); }
void IntPref::Set(int32_t value) const { PlayerPrefs::SetInt(_key, value); }

int32_t PrefsData::NextLevelCount() {
    const int32_t count = GetLevelCount.Get();
    // Compared before adding, since signed overflow is undefined: 7 gives 8, 2147483647 stays.
    return count < std::numeric_limits<int32_t>::max() ? count + 1 : count;
}

void PrefsData::SetLevelProgress(int32_t levelIndex, int32_t levelCount) {
    PlayerPrefs::SetInts({{GetLevelCount.Key(), levelCount}, {GetLevelIndex.Key(), levelIndex}});
}

} // namespace wf
