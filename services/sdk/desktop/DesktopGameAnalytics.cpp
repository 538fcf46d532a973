/*
 * Turns progression, ad and design events into records appended to the shared events log under one
 * source name. Enum arguments are written as their ToString text, so renaming those strings
 * changes what readers of the file see.
 */
#include "services/sdk/desktop/DesktopGameAnalytics.h"

namespace wf {

void DesktopGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    _events->Append("GameAnalytics", "progression", {{"status", ToString(status)}, {"progression01", progression01}});
}

void DesktopGameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                      const std::string& placement) {
    _events->Append("GameAnalytics", "ad",
                    {{"action", ToString(action)}, {"type", ToString(type)}, {"sdkName", sdkName}, {"placement", placement}});
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventName) {
    _events->Append("GameAnalytics", "design", {{"eventId", eventName}});
}

} // namespace wf
