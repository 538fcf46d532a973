// The remote configuration values: the desktop stand-in's file, then each
// value read as the remote-config manager reads it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "services/sdk/IFirebase.h"
#include "services/sdk/desktop/DesktopFirebase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wf::Log::SetEnabled(false);
    std::map<std::string, std::string> values;
    wf::DesktopFirebase::ParseRemoteValues(std::string_view(reinterpret_cast<const char*>(data), size), "remote.json",
                                           values);
    // The raw bytes as one value too: the phone SDKs hand over text as it came.
    values.emplace("", std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, text] : values) {
        wf::ConfigValue value{text, wf::ValueSource::RemoteValue};
        (void)value.TryLong();
        (void)value.TryBoolean();
    }
    return 0;
}
