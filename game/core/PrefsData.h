#pragma once
// The player's progress and settings as typed integers over the preference
// store. Nothing is cached: every read goes to the store, every write is on
// disk when it returns. The three switches are stored inverted: 1 means off,
// any other value on (so a fresh install has everything on).
#include <cstdint>

namespace wf {

// One integer preference: its key and the value read when the key is absent.
class IntPref {
public:
    constexpr IntPref(const char* key, int32_t defaultValue) : _key(key), _default(defaultValue) {}
    int32_t Get() const;
    void Set(int32_t value) const;
    const char* Key() const { return _key; }
    int32_t Default() const { return _default; }

private:
    const char* _key;
    int32_t _default;
};

class PrefsData {
public:
    static constexpr IntPref GetLevelIndex{"curLevelIndex", 0};
    static constexpr IntPref GetLevelCount{"levelCount", 1};
    static constexpr IntPref IsSoundOn{"Sound", 0};
    static constexpr IntPref IsMusicOn{"Music", 0};
    static constexpr IntPref IsVibrationOn{"Vibrations", 0};
    static constexpr IntPref IsFirstLaunch{"FirstLaunch", 0};
    static constexpr IntPref HasShowTutorial{"HasShowTut", 0};
    // The last "UseHeavyMass" fetched from remote configuration, kept for the
    // next launch: 1 heavy bodies, 0 not (not a settings switch: not inverted).
    static constexpr IntPref FetchedDataToUseHeavyRb{"UseHeavyMass", 1};

    // The catalogue index and the shown level number move together: one
    // write carries both, so a kill never leaves them a step apart.
    static void SetLevelProgress(int32_t levelIndex, int32_t levelCount);
    // The stored level number plus one; it stops at the largest int rather
    // than wrapping to a negative level.
    static int32_t NextLevelCount();

    // A switch reads as on exactly when its stored value is not 1.
    static bool SwitchIsOn(const IntPref& pref) { return pref.Get() != 1; }
    // Stores the switch's state inverted: off stores 1, on stores 0.
    static void SetSwitch(const IntPref& pref, bool on) { pref.Set(on ? 0 : 1); }
};

} // namespace wf
