#include "engine/core/Application.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

ApplicationState& A() { return Engine::Current().GetApplication(); }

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
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps <= 0 ? -1 : fps; }
int Application::GetSleepTimeout() { return A().sleepTimeout; }
void Application::SetSleepTimeout(int value) { A().sleepTimeout = value; }
NetworkReachability Application::GetInternetReachability() { return A().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { A().reachability = r; }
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
