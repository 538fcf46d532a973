#pragma once
// The fixture of the service tests: the fake SDKs installed, a fresh engine
// (made after them and gone before them, so components unhook from live
// fakes), preferences in a temporary folder, a network, the launch defaults
// of the run-time settings, logging on and captured.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/fake/FakeSdks.h"
#include "tests/services/support/TempFolder.h"

namespace wf::test {

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    // Ids the tests hand the managers through the settings; no real values.
    static ServiceSettings TestSettings();

    template <class T> T& Make(const std::string& name) { return GameObject::Create(name).template AddComponent<T>(); }

    // Frames of `dt` until `seconds` of real time have passed.
    void Run(double seconds, float dt = 1.0f / 60);
    void Frame(float dt = 1.0f / 60) { engine.Tick(dt); }
    // Lines that are exactly `text` (LogCapture counts lines containing it).
    int Lines(const std::string& text) const;

    TempFolder prefsFolder;
    FakeSdks sdks;
    Engine engine;
    LogCapture logs;
};

} // namespace wf::test
