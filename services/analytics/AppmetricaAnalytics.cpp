/*
 * Turns game events and ad impressions into AppMetrica calls. A custom event's texts are nested
 * into one JSON string by GetJsonFromParams and sent under the name ToString gives its type. Both
 * revenue reports fill the same kind of record: GetAdType translates the format,
 * isValidPlacementName decides whether a placement goes along, and the currency is set to USD. No
 * state is kept between calls, so they can come in any order.
 */
#include "services/analytics/AppmetricaAnalytics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "services/sdk/ServiceSdks.h"

namespace wf {
namespace {

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // The escape is six characters, so with the terminator it needs seven of these
                // eight bytes.
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string Lowered(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so the lambda takes its
    // character as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

const char* ToString(AnalyticsType type) {
    switch (type) {
    case AnalyticsType::Extras: return "Extras";
    case AnalyticsType::GameData: return "GameData";
    case AnalyticsType::AdsData: return "AdsData";
    }
    return "Extras";
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
    if (IsNullOrEmpty(data)) return;
    ServiceSdks::AppMetrica().ReportEvent(ToString(type), GetJsonFromParams(data));
}

std::string AppmetricaAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
    std::string json;
    // back() and size() - 1 below need at least one element; on an empty list the subtraction
    // would wrap.
    if (data.empty()) return json;
    // For a, b, c the loop writes {"a":{"b": and leaves two objects open; the last text and size()
    // - 1 = 2 braces complete {"a":{"b":"c"}}.
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        json += '{';
        AppendQuoted(json, data[i]);
        json += ':';
    }
    AppendQuoted(json, data.back());
    json.append(data.size() - 1, '}');
    return json;
}

void AppmetricaAnalytics::ReportRevenue_Applovin(const MaxAdInfo& info, AdFormat format,
                                                 const std::optional<std::string>& placementName) {
    AppMetricaAdRevenue revenue;
    revenue.adRevenue = info.revenue;
    revenue.currency = "USD";
    revenue.adType = GetAdType(format);
    revenue.adNetwork = info.networkName;
    revenue.adUnitId = info.adUnitIdentifier;
    if (placementName && isValidPlacementName(format)) revenue.adPlacementName = Lowered(*placementName);
    ServiceSdks::AppMetrica().ReportAdRevenue(revenue);
}

void AppmetricaAnalytics::ReportRevenue_Admob(const AdValue& adValue, AdFormat format, const std::string& adUnit,
                                              const std::optional<std::string>& placementName) {
    AppMetricaAdRevenue revenue;
    // AdMob gives the value in millionths of a currency unit: 2,500,000 micros become 2.5.
    revenue.adRevenue = static_cast<float>(adValue.valueMicros) / 1000000.0f;
    revenue.currency = "USD";
    revenue.adType = GetAdType(format);
    revenue.adNetwork = "Admob_Native";
    revenue.adUnitId = adUnit;
    if (placementName && isValidPlacementName(format)) revenue.adPlacementName = Lowered(*placementName);
    ServiceSdks::AppMetrica().ReportAdRevenue(revenue);
}

AppMetricaAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return AppMetricaAdType::Banner;
    case AdFormat::MREC: return AppMetricaAdType::Mrec;
    case AdFormat::Interstitial: return AppMetricaAdType::Interstitial;
    case AdFormat::Rewarded: return AppMetricaAdType::Rewarded;
    case AdFormat::AppOpen: return AppMetricaAdType::Other;
    case AdFormat::NativeAd: return AppMetricaAdType::Native;
    }
    return AppMetricaAdType::Other;
}

bool AppmetricaAnalytics::isValidPlacementName(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
}

} // namespace wf
