// The services settings file (ad units, keys, start-up time-out).
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "services/sdk/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wf::Log::SetEnabled(false);
    const auto result = wf::ServiceSettings::Parse(std::string(reinterpret_cast<const char*>(data), size), "services.json");
    // Whatever the file, the watchdog stays on.
    if (!(result.ValueOr({}).startupTimeoutSeconds > 0)) __builtin_trap();
    return 0;
}
