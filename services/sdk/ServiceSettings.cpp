/*
 * Turns settings JSON into a ServiceSettings that starts out with its built-in defaults. Load
 * fetches the text and hands it to Parse, which refuses anything but a JSON object and otherwise
 * lets ReadAll go through the fields with a Reader. The Reader leaves a default in place when a
 * field fails its check and adds a message to a list owned by Parse, which logs the list and
 * returns it with the settings. Neither Load nor Parse touches the current slot; the result takes
 * effect only through SetCurrent.
 */
#include "services/sdk/ServiceSettings.h"

#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

using nlohmann::json;

// Built on first use, so Current() returns the built-in defaults until SetCurrent has been called.
ServiceSettings& CurrentSlot() {
    static ServiceSettings settings;
    return settings;
}

// Reads fields by dotted path, keeping the default and noting a problem for
// anything absent, of the wrong kind or out of range. Values never reach a
// message: some of them are keys.
class Reader {
public:
    // Keeps references to the JSON root and the problem list, so both must outlive the reader; the
    // file name is its own copy.
    Reader(const json& root, std::string file, std::vector<std::string>& problems)
        : _root(root), _file(std::move(file)), _problems(problems) {}

    void Problem(const std::string& field, const std::string& what) { _problems.push_back(_file + ": " + field + ": " + what); }

    // An object's fields other than `known` are reported (a misspelt field
    // would otherwise silently keep its default).
    void KnownFields(const std::string& path, std::initializer_list<const char*> known) {
        const json* node = Find(path);
        // An absent object is not reported here; its required fields report themselves when they
        // are read.
        if (!node) return;
        if (!node->is_object()) {
            // After this message the fields below the path count as absent too, because Find does
            // not step into a non-object.
            Problem(path, "expected an object");
            return;
        }
        for (auto it = node->begin(); it != node->end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) Problem(Join(path, it.key()), "unknown field; ignored");
        }
    }

    // `missing` is the message when the field is absent or empty (nullptr: optional).
    void Text(const std::string& path, std::string& out, const char* missing) {
        const json* node = Find(path);
        // An explicit null counts as absent for text, whereas Number and Bool report it as the
        // wrong kind.
        if (!node || node->is_null()) {
            if (missing) Problem(path, missing);
            return;
        }
        if (!node->is_string()) {
            Problem(path, "expected text; keeping the default");
            return;
        }
        const std::string value = node->get<std::string>();
        // An empty string is refused only for a required field. For an optional one it is a valid
        // value and replaces the default.
        if (value.empty() && missing) {
            Problem(path, missing);
            return;
        }
        out = value;
    }

    // Both bounds are inclusive. For an integer T the fraction is dropped, so a screenWidth of
    // 1080.9 becomes 1080.
    template <class T> void Number(const std::string& path, T& out, double min, double max) {
        const json* node = Find(path);
        if (!node) return;
        if (!node->is_number()) {
            Problem(path, "expected a number; keeping the default");
            return;
        }
        const double value = node->get<double>();
        // The range is checked on the double before the cast, so min and max must fit T for the
        // conversion to be valid. Written as a negated "inside" test, it would turn away NaN as
        // well. A startup.timeoutSeconds of 0.2 gives "out of range 0.5..600; keeping the
        // default".
        if (!(value >= min && value <= max)) {
            std::ostringstream range;
            range << "out of range " << min << ".." << max << "; keeping the default";
            Problem(path, range.str());
            return;
        }
        out = static_cast<T>(value);
    }

    void Bool(const std::string& path, bool& out) {
        const json* node = Find(path);
        if (!node) return;
        if (!node->is_boolean()) {
            Problem(path, "expected true or false; keeping the default");
            return;
        }
        out = node->get<bool>();
    }

    void OneOf(const std::string& path, std::string& out, std::initializer_list<const char*> allowed) {
        // Starts from the present value, so an absent or non-text field ends up matching its own
        // default and adds no second message here. This needs the default to be one of the allowed
        // words.
        std::string value = out;
        Text(path, value, nullptr);
        // The match is exact, including case: "eea" for the region is reported with "expected one
        // of EEA, NotEEA".
        for (const char* a : allowed)
            if (value == a) {
                out = value;
                return;
            }
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        Problem(path, "expected one of " + list + "; keeping the default");
    }

    // Every field of a simulated ad unit is optional, so leaving out the whole object keeps all
    // its defaults without a message.
    void AdUnit(const std::string& path, SimulatedAdUnit& unit) {
        KnownFields(path, {"fillRate", "loadDelaySeconds", "displayFailureRate", "revenuePerImpression", "networkName"});
        Number(path + ".fillRate", unit.fillRate, 0, 1);
        Number(path + ".loadDelaySeconds", unit.loadDelaySeconds, 0, 3600);
        Number(path + ".displayFailureRate", unit.displayFailureRate, 0, 1);
        Number(path + ".revenuePerImpression", unit.revenuePerImpression, 0, 1000);
        Text(path + ".networkName", unit.networkName, nullptr);
    }

    void Status(const std::string& path, DependencyStatus& out) {
        const json* node = Find(path);
        if (!node) return;
        if (node->is_string()) {
            const std::string name = node->get<std::string>();
            // Tries the values from 0 up to UnavailableOther and compares their ToString names, so
            // a status numbered above UnavailableOther could not be chosen from the file.
            for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i)
                if (name == ToString(static_cast<DependencyStatus>(i))) {
                    out = static_cast<DependencyStatus>(i);
                    return;
                }
        }
        // Reached both by a value that is not text and by a name that matches no status.
        Problem(path, "expected a Firebase dependency status name (Available, UnavailableOther, ...); keeping the default");
    }

private:
    static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "." + b; }

    // Walks the path one key at a time and returns a pointer into the root, or nullptr once a key
    // is absent or its parent is not an object. For "max.sdkKey" the first dot is at 3, giving
    // "max"; the search resumes at 4 and gives "sdkKey". Empty keys are skipped, so the path ""
    // returns the root itself, which KnownFields uses for the top level.
    const json* Find(const std::string& path) const {
        const json* node = &_root;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t dot = path.find('.', start);
            const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (!key.empty()) {
                if (!node->is_object()) return nullptr;
                auto it = node->find(key);
                if (it == node->end()) return nullptr;
                node = &*it;
            }
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return node;
    }

    const json& _root;
    std::string _file;
    std::vector<std::string>& _problems;
};

// Each KnownFields list has to match the reads that follow it: a field that is read but not listed
// would take effect and still be reported as unknown and ignored.
void ReadAll(Reader& r, ServiceSettings& s) {
    r.KnownFields("", {"max", "admob", "consent", "startup", "desktop"});

    r.KnownFields("max", {"sdkKey", "interstitialAdUnitId", "rewardedAdUnitId", "bannerAdUnitId"});
    r.Text("max.sdkKey", s.max.sdkKey, "the MAX SDK key is missing");
    r.Text("max.interstitialAdUnitId", s.max.interstitialAdUnitId, "the MAX interstitial ad-unit id is missing");
    r.Text("max.rewardedAdUnitId", s.max.rewardedAdUnitId, "the MAX rewarded ad-unit id is missing");
    r.Text("max.bannerAdUnitId", s.max.bannerAdUnitId, "the MAX banner ad-unit id is missing");

    r.KnownFields("admob", {"bannerId", "rectBannerId", "interstitialId", "rewardedId", "appOpenId", "requestKeyword"});
    r.Text("admob.bannerId", s.admob.bannerId, "the AdMob banner ad-unit id is missing");
    r.Text("admob.rectBannerId", s.admob.rectBannerId, "the AdMob rectangle-banner ad-unit id is missing");
    r.Text("admob.interstitialId", s.admob.interstitialId, "the AdMob interstitial ad-unit id is missing");
    r.Text("admob.rewardedId", s.admob.rewardedId, "the AdMob rewarded ad-unit id is missing");
    r.Text("admob.appOpenId", s.admob.appOpenId, "the AdMob app-open ad-unit id is missing");
    r.Text("admob.requestKeyword", s.admob.requestKeyword, "the AdMob request keyword is missing");

    r.KnownFields("consent", {"testDeviceHashedId"});
    r.Text("consent.testDeviceHashedId", s.consent.testDeviceHashedId, "the consent test-device id is missing");

    r.KnownFields("startup", {"timeoutSeconds"});
    // 0 would leave a silent service holding the loading screen for ever.
    r.Number("startup.timeoutSeconds", s.startupTimeoutSeconds, 0.5, 600);

    DesktopSimulation& d = s.desktop;
    r.KnownFields("desktop", {"seed", "sdkInitDelaySeconds", "headlessAutoCloseSeconds", "eventsFile", "deviceScale",
                              "screenWidth", "safeAreaWidth", "max", "admob", "consent", "firebase", "remoteConfig"});
    // The upper bound is the largest uint32_t, so an accepted seed fits its field.
    r.Number("desktop.seed", d.seed, 0, 4294967295.0);
    r.Number("desktop.sdkInitDelaySeconds", d.sdkInitDelaySeconds, 0, 3600);
    r.Number("desktop.headlessAutoCloseSeconds", d.headlessAutoCloseSeconds, 0, 3600);
    r.Text("desktop.eventsFile", d.eventsFile, "the events file name is missing");
    r.Number("desktop.deviceScale", d.deviceScale, 0.1, 10);
    r.Number("desktop.screenWidth", d.screenWidth, 1, 100000);
    r.Number("desktop.safeAreaWidth", d.safeAreaWidth, 0, 100000);

    r.KnownFields("desktop.max", {"interstitial", "rewarded", "banner"});
    r.AdUnit("desktop.max.interstitial", d.max.interstitial);
    r.AdUnit("desktop.max.rewarded", d.max.rewarded);
    r.AdUnit("desktop.max.banner", d.max.banner);
    r.KnownFields("desktop.admob", {"interstitial", "rewarded", "banner", "rectBanner", "appOpen"});
    r.AdUnit("desktop.admob.interstitial", d.admob.interstitial);
    r.AdUnit("desktop.admob.rewarded", d.admob.rewarded);
    r.AdUnit("desktop.admob.banner", d.admob.banner);
    r.AdUnit("desktop.admob.rectBanner", d.admob.rectBanner);
    r.AdUnit("desktop.admob.appOpen", d.admob.appOpen);

    r.KnownFields("desktop.consent", {"region", "deviceHashedId", "updateDelaySeconds", "updateFails", "formFails",
                                      "headlessDecision", "headlessPurposes"});
    r.OneOf("desktop.consent.region", d.consent.region, {"EEA", "NotEEA"});
    r.Text("desktop.consent.deviceHashedId", d.consent.deviceHashedId, nullptr);
    r.Number("desktop.consent.updateDelaySeconds", d.consent.updateDelaySeconds, 0, 3600);
    r.Bool("desktop.consent.updateFails", d.consent.updateFails);
    r.Bool("desktop.consent.formFails", d.consent.formFails);
    r.OneOf("desktop.consent.headlessDecision", d.consent.headlessDecision, {"AcceptAll", "RejectAll", "ChoosePurposes"});
    r.Text("desktop.consent.headlessPurposes", d.consent.headlessPurposes, nullptr);
    // Checked after the read, and a bad value is cleared as a whole instead of being trimmed:
    // "0121" has a '2' at index 2 and becomes empty. An empty string passes.
    if (d.consent.headlessPurposes.find_first_not_of("01") != std::string::npos) {
        r.Problem("desktop.consent.headlessPurposes", "expected only '0' and '1'; ignored");
        d.consent.headlessPurposes.clear();
    }

    r.KnownFields("desktop.firebase", {"dependencyStatus", "checkDelaySeconds"});
    r.Status("desktop.firebase.dependencyStatus", d.firebase.dependencyStatus);
    r.Number("desktop.firebase.checkDelaySeconds", d.firebase.checkDelaySeconds, 0, 3600);

    r.KnownFields("desktop.remoteConfig", {"root", "file", "fetchDelaySeconds", "fetchFails"});
    r.OneOf("desktop.remoteConfig.root", d.remoteConfig.root, {"assets", "data"});
    r.Text("desktop.remoteConfig.file", d.remoteConfig.file, "the remote-config file is missing");
    r.Number("desktop.remoteConfig.fetchDelaySeconds", d.remoteConfig.fetchDelaySeconds, 0, 3600);
    r.Bool("desktop.remoteConfig.fetchFails", d.remoteConfig.fetchFails);
}

} // namespace

// The list is kept by hand, so a new key or id must be added here to be masked. The AdMob request
// keyword is not in it, and unset entries are skipped.
std::vector<std::string> ServiceSettings::Secrets() const {
    std::vector<std::string> out;
    for (const std::string* s : {&max.sdkKey, &max.interstitialAdUnitId, &max.rewardedAdUnitId, &max.bannerAdUnitId,
                                 &admob.bannerId, &admob.rectBannerId, &admob.interstitialId, &admob.rewardedId,
                                 &admob.appOpenId, &consent.testDeviceHashedId, &desktop.consent.deviceHashedId})
        if (!s->empty()) out.push_back(*s);
    return out;
}

const ServiceSettings& ServiceSettings::Current() { return CurrentSlot(); }

// Overwrites the slot in place, so references obtained earlier from Current() refer to the new
// values afterwards.
void ServiceSettings::SetCurrent(ServiceSettings settings) { CurrentSlot() = std::move(settings); }

LoadResult<ServiceSettings> ServiceSettings::Parse(const std::string& text, const std::string& fileName) {
    json root;
    std::string error;
    std::string refused;
    if (!JsonText::Parse(text, root, error, true)) refused = fileName + ": " + error + "; using the built-in defaults";
    else if (!root.is_object()) refused = fileName + ": not a JSON object; using the built-in defaults";
    // The whole text is refused here, before any field is read, and the same message goes to the
    // log and to the caller.
    if (!refused.empty()) {
        Log::Warning(refused);
        return LoadResult<ServiceSettings>::Failure(refused);
    }
    ServiceSettings settings;
    std::vector<std::string> problems;
    Reader reader(root, fileName, problems);
    ReadAll(reader, settings);
    // Logged before the return, because the list is moved into the result there.
    for (const std::string& p : problems) Log::Warning(p);
    // Partial is returned even when no field had a problem; its list is then empty.
    return LoadResult<ServiceSettings>::Partial(std::move(settings), std::move(problems));
}

LoadResult<ServiceSettings> ServiceSettings::Load(std::string_view resourcePath) {
    // Through the asset roots like every data file, so a phone build finds it
    // in its packed assets and a designer's folder may replace it.
    const std::string fileName = std::string(resourcePath) + ".json";
    // The lookup takes the path without an extension; the name with ".json" serves only the
    // messages.
    auto text = Resources::LoadText(resourcePath);
    if (!text) {
        const std::string refused = fileName + ": cannot be read; using the built-in defaults";
        Log::Warning(refused);
        return LoadResult<ServiceSettings>::Failure(refused);
    }
    return Parse(text.Value(), fileName);
}

} // namespace wf
