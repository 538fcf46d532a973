#pragma once
// What the game asks of the platform that is not drawing, sound or input:
// frame rate, screen sleep, network reachability, opening links, and focus and
// pause notifications. The app fills in the platform hooks (SDL on desktop);
// headless runs and tests set the values directly.
#include <functional>
#include <string>
#include <string_view>

namespace wf {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Application {
public:
    // -1 means the platform default.
    static int GetTargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static int GetSleepTimeout();
    static void SetSleepTimeout(int value);

    static NetworkReachability GetInternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Opens an http or https link with the platform's handler; anything else
    // is refused with a warning. Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static bool IsFocused();
    static bool IsPaused();
};

} // namespace wf
