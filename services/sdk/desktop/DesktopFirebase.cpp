/*
 * Simulates the Firebase dependency check, analytics and remote config. Remote values pass through
 * stages: a fetch fills _fetched, ActivateAsync copies that to _active, and GetValue looks in
 * _active before _defaults. A fetched value therefore stays invisible until it is activated. The
 * dependency check and the fetch finish later through the scheduler, while defaults and activation
 * do their work before returning.
 */
#include "services/sdk/desktop/DesktopFirebase.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/desktop/DesktopNetwork.h"
#include "services/sdk/desktop/DesktopScheduler.h"
#include "services/sdk/desktop/SafePath.h"

namespace wf {

DesktopFirebase::DesktopFirebase(const DesktopSimulation& simulation, std::filesystem::path assetRoot,
                                 std::filesystem::path dataFolder, std::shared_ptr<DesktopEventLog> events)
    : _simulation(simulation), _assetRoot(std::move(assetRoot)), _dataFolder(std::move(dataFolder)),
      _events(std::move(events)) {}

Task<DependencyStatus> DesktopFirebase::CheckAndFixDependenciesAsync() {
    auto source = std::make_shared<CompletionSource<DependencyStatus>>();
    const DependencyStatus status = _simulation.firebase.dependencyStatus;
    // Captures only the source and a copy of the status, so the check still completes if this
    // object is destroyed meanwhile.
    DesktopScheduler::Current().After(_simulation.firebase.checkDelaySeconds, [source, status] { source->TrySetResult(status); });
    return source->GetTask();
}

void DesktopFirebase::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!_collectionEnabled) return;
    // Starts as an explicit object, so an event without parameters is recorded as {} and not null.
    // Each value keeps its own JSON type, and a repeated name overwrites the earlier value.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { object[p.name] = v; }, p.value);
    _events->Append("Firebase", name, object);
}

Task<void> DesktopFirebase::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) {
    // Merges into the existing defaults: a key given again is replaced, and keys from earlier
    // calls stay.
    for (const auto& [key, value] : defaults) _defaults[key] = RemoteDefaultText(value);
    return CompletedTask();
}

bool DesktopFirebase::ReadRemoteFile(std::map<std::string, std::string>& values) const {
    const DesktopSimulation::RemoteConfig& rc = _simulation.remoteConfig;
    // Only "data" selects the data folder; any other setting falls back to the asset root.
    const std::filesystem::path& root = rc.root == "data" ? _dataFolder : _assetRoot;
    std::string error;
    const auto path = SafePath::Inside(root, rc.file, error);
    if (!path) {
        Log::Error("Desktop remote config: desktop.remoteConfig.file: ", error, "; the fetch fails");
        return false;
    }
    const auto text = Files::ReadText(*path);
    if (!text) {
        // No file is the plain desktop case: the defaults stay.
        Log::Warning("Desktop remote config: ", path->string(), " cannot be read; the fetch fails");
        return false;
    }
    return ParseRemoteValues(text.Value(), path->string(), values);
}

bool DesktopFirebase::ParseRemoteValues(std::string_view text, const std::string& fileName,
                                        std::map<std::string, std::string>& values) {
    nlohmann::json document;
    std::string error;
    if (!JsonText::Parse(text, document, error, true)) {
        Log::Error("Desktop remote config: ", fileName, ": ", error, "; the fetch fails");
        return false;
    }
    if (!document.is_object()) {
        Log::Error("Desktop remote config: ", fileName, " is not a JSON object; the fetch fails");
        return false;
    }
    // Values are all kept as text: true becomes "true", 2.5 becomes "2.5", and a string loses its
    // quotes. A null, array or nested object is skipped with a warning, and the rest of the file
    // still counts.
    for (auto it = document.begin(); it != document.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_string()) values[it.key()] = v.get<std::string>();
        else if (v.is_boolean()) values[it.key()] = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) values[it.key()] = v.dump();
        else Log::Warning("Desktop remote config: ", fileName, ": ", it.key(), ": not a number, true/false or text; ignored");
    }
    return true;
}

// The argument is ignored, so no earlier result is reused in place of a new read.
Task<void> DesktopFirebase::FetchAsync(double) {
    auto source = std::make_shared<CompletionSource<void>>();
    std::weak_ptr<bool> alive = _alive;
    DesktopScheduler::Current().After(_simulation.remoteConfig.fetchDelaySeconds, [this, alive, source] {
        if (alive.expired()) {
            // The task must still be completed here, or code awaiting it would never resume.
            source->TrySetException(std::make_exception_ptr(std::runtime_error("Firebase has gone")));
            return;
        }
        std::map<std::string, std::string> values;
        // The file is read only if neither the simulated failure nor the network stops the fetch.
        // Values go into a local map, so a failure leaves _fetched and the last fetch time as they
        // were.
        if (_simulation.remoteConfig.fetchFails || !DesktopNetworkIsUp() || !ReadRemoteFile(values)) {
            _info.lastFetchStatus = LastFetchStatus::Failure;
            source->TrySetException(std::make_exception_ptr(std::runtime_error("the fetch failed")));
            return;
        }
        // Replaces the whole map instead of merging, so a key removed from the file falls back to
        // its default after the next activation.
        _fetched = std::move(values);
        _info.lastFetchStatus = LastFetchStatus::Success;
        _info.fetchTimeMilliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(ServiceSdks::Now().time_since_epoch()).count();
        source->TrySetResult();
    });
    return source->GetTask();
}

Task<bool> DesktopFirebase::ActivateAsync() {
    // Compared before the copy, which would make the maps equal. Because _fetched is copied and
    // not moved, activating twice without a new fetch returns false the second time.
    const bool changed = _active != _fetched;
    _active = _fetched;
    return FromResult(changed);
}

ConfigValue DesktopFirebase::GetValue(const std::string& key) {
    if (auto it = _active.find(key); it != _active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, ValueSource::DefaultValue};
    // An unknown key gives empty text, and the source tells it apart from a default that is itself
    // empty.
    return {"", ValueSource::StaticValue};
}

} // namespace wf
