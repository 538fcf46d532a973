#include "game/core/PrefsData.h"

#include "engine/prefs/PlayerPrefs.h"

namespace wf {

int32_t IntPref::Get() const { return PlayerPrefs::GetInt(_key, _default); }
void IntPref::Set(int32_t value) const { PlayerPrefs::SetInt(_key, value); }

} // namespace wf
