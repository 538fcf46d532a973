#pragma once
// The desktop stand-in for Firebase. Implements: the dependency check (the
// configured status, after a delay); Analytics events written to the events
// file while collection is on; Remote Config with defaults, a fetch that
// reads a JSON object of values from the configured file after the fetch
// delay (a missing or broken file, a path outside its folder, or a simulated
// failure leave the last fetch status at Failure), activation and values.
// Does not implement: caching, throttling, real-time updates, user
// properties beyond keeping them. Answers arrive on the game thread; events
// may be logged from any thread (the events file takes them).
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "services/sdk/IFirebase.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopEventLog.h"

namespace wf {

class DesktopFirebase : public IFirebase {
public:
    DesktopFirebase(const DesktopSimulation& simulation, std::filesystem::path assetRoot, std::filesystem::path dataFolder,
                    std::shared_ptr<DesktopEventLog> events);

    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { _collectionEnabled = enabled; }
    void SetUserProperty(const std::string& name, const std::string& value) override { _userProperties[name] = value; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    Task<void> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) override;
    Task<void> FetchAsync(double cacheExpirationSeconds) override;
    ConfigInfo GetInfo() override { return _info; }
    Task<bool> ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) override;

    // The remote file's text as values; false (logged, naming `fileName`) when it is not an object.
    static bool ParseRemoteValues(std::string_view text, const std::string& fileName,
                                  std::map<std::string, std::string>& values);

private:
    // Reads the configured file into `values`; false (logged) when it cannot.
    bool ReadRemoteFile(std::map<std::string, std::string>& values) const;

    DesktopSimulation _simulation;
    std::filesystem::path _assetRoot;
    std::filesystem::path _dataFolder;
    std::shared_ptr<DesktopEventLog> _events;
    // Written on the game thread, read by LogEvent on any thread.
    std::atomic<bool> _collectionEnabled = false;
    std::map<std::string, std::string> _userProperties;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _fetched;
    std::map<std::string, std::string> _active;
    ConfigInfo _info;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace wf
