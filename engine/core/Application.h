#pragma once
// What the game asks of the platform that is not drawing, sound or input:
// frame rate, screen sleep, network reachability, opening links, and focus and
// pause notifications. The app fills in the platform hooks (SDL and the
// desktop's network interfaces on desktop); headless runs and tests set the
// values directly.
//
// The screen-sleep and reachability hooks are the platform's, so they are
// process-wide: the app installs them around its run and clears them (an
// empty function) before it ends. The values set are the current engine's.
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
    // SleepTimeout::NeverSleep keeps the screen on while the app runs; any
    // other value hands the screen back to the system's setting. Passed to
    // the platform at once.
    static void SetSleepTimeout(int value);
    // The platform's screen-sleep switch; it is given the current value at
    // once when an engine is running.
    static void SetSleepTimeoutApplier(std::function<void(int sleepTimeout)> applier);

    // The platform's answer when it has a reachability query installed,
    // otherwise the value set on the engine (NotReachable until set).
    static NetworkReachability GetInternetReachability();
    // The answer of an engine with no platform query: tests, headless runs.
    static void SetInternetReachability(NetworkReachability reachability);
    static void SetReachabilityQuery(std::function<NetworkReachability()> query);
    // The desktop's answer: reachable by local network when an interface
    // other than loopback is up and has an address, else not reachable. Says
    // nothing of whether a server beyond answers, as phones do not either.
    static NetworkReachability DesktopReachability();

    // Opens an http or https link with the platform's handler; anything else
    // is refused with a warning. Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static bool IsFocused();
    static bool IsPaused();
};

} // namespace wf
