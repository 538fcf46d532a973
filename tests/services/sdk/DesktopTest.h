#pragma once
// The fixture of the desktop-service tests: preferences and the user's data
// in a temporary folder, a fresh engine, the desktop SDKs built from test
// settings (quick, always filling, never failing unless a test says) and
// installed, logging on and captured. Tests change `settings` and call
// Install() again before building anything on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopServices.h"
#include "tests/services/support/TempFolder.h"

namespace wf::test {

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest();
    ~DesktopTest() override;

    void Install();
    template <class T> T& Make(const std::string& name) { return GameObject::Create(name).template AddComponent<T>(); }
    void Run(double seconds, float dt = 1.0f / 60);
    // The events file, one parsed record per line (a line that is not JSON fails the test).
    std::vector<nlohmann::json> Events() const;
    std::vector<nlohmann::json> Events(const std::string& service) const;
    std::filesystem::path EventsFile() const { return DesktopServices::EventsFile(settings, options); }

    TempFolder data;
    TempFolder assets;
    ServiceSettings settings;
    DesktopServicesOptions options;

    // First, so it sees every line of the test, the engine's and the
    // installation's included.
    LogCapture logs;

private:
    // Outlives the engine: components unhook from live SDKs.
    struct Installed {
        SdkSet set;
        ~Installed();
    } _installed;

protected:
    Engine engine;
};

} // namespace wf::test
