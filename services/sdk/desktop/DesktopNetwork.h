#pragma once
// Whether the simulated services can reach their servers: the device's
// network reachability, as the game reads it (--offline turns it off). Like
// the real SDKs, the stand-ins fail what needs a server while it is down
// (ad loads, the consent-information update, the remote-configuration
// fetch) and never block.
#include "engine/core/Application.h"

namespace wf {

inline bool DesktopNetworkIsUp() {
    return Application::GetInternetReachability() != NetworkReachability::NotReachable;
}

} // namespace wf
