/*
 * Keeps the settings a game reads and changes on the current engine's ApplicationState, and the
 * platform's sleep and reachability callbacks in one process-wide PlatformHooks. The settings are
 * reached through A(), so they need an engine, while the two callbacks outlast any engine. Such a
 * callback is copied out under the mutex and called after the lock is released, so it may itself
 * call back into these functions without deadlocking. OpenURL filters a link before the engine's
 * urlOpener gets it.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

ApplicationState& A() { return Engine::Current().GetApplication(); }

// The platform's hooks. Reachability may be asked from any thread (ad
// callbacks check the network), so the hooks are read under a lock.
struct PlatformHooks {
    std::mutex mutex;
    std::function<void(int)> sleepApplier;
    std::function<NetworkReachability()> reachabilityQuery;
};

// Built on first use, so a hook can be installed before an engine exists. C++ runs that
// construction once even when several threads arrive together.
PlatformHooks& Hooks() {
    static PlatformHooks hooks;
    return hooks;
}

void ApplySleepTimeout(int value) {
    std::function<void(int)> applier;
    {
        std::lock_guard lock(Hooks().mutex);
        applier = Hooks().sleepApplier;
    }
    if (applier) applier(value);
}

bool HasWebScheme(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

int Application::GetTargetFrameRate() { return A().targetFrameRate; }
// Zero and negative rates are all stored as -1, so 0 and -30 both read back as the platform
// default.
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps <= 0 ? -1 : fps; }
int Application::GetSleepTimeout() { return A().sleepTimeout; }
void Application::SetSleepTimeout(int value) {
    A().sleepTimeout = value;
    ApplySleepTimeout(value);
}

void Application::SetSleepTimeoutApplier(std::function<void(int)> applier) {
    {
        std::lock_guard lock(Hooks().mutex);
        Hooks().sleepApplier = std::move(applier);
    }
    // TryCurrent instead of A(), since having no engine yet is allowed here; a timeout set later
    // reaches the applier through SetSleepTimeout.
    if (Engine* engine = Engine::TryCurrent()) ApplySleepTimeout(engine->GetApplication().sleepTimeout);
}

NetworkReachability Application::GetInternetReachability() {
    std::function<NetworkReachability()> query;
    {
        std::lock_guard lock(Hooks().mutex);
        query = Hooks().reachabilityQuery;
    }
    return query ? query() : A().reachability;
}

void Application::SetInternetReachability(NetworkReachability r) { A().reachability = r; }

void Application::SetReachabilityQuery(std::function<NetworkReachability()> query) {
    std::lock_guard lock(Hooks().mutex);
    Hooks().reachabilityQuery = std::move(query);
}

NetworkReachability Application::DesktopReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // An entry may carry no address, so ifa_addr is tested before its family is read.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const bool running = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        const int family = i->ifa_addr->sa_family;
        up = running && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
bool Application::IsFocused() { return A().focused; }
bool Application::IsPaused() { return A().paused; }

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { A().urlOpener = std::move(opener); }

bool Application::OpenURL(std::string_view url) {
    // A link is data from outside (level data, remote values): only web
    // links reach the platform, never files, intents or other schemes. Control
    // characters would let a link smuggle in more than one.
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (!clean || !HasWebScheme(url)) {
        Log::Warning("OpenURL refused \"", url.substr(0, 200), "\": only http and https links are opened");
        return false;
    }
    if (!A().urlOpener) {
        Log::Warning("OpenURL: this platform cannot open links; not opened: ", url.substr(0, 200));
        return false;
    }
    return A().urlOpener(std::string(url));
}

} // namespace wf
