// The level catalogue file, as the loading scene reads it.
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/levels/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wf::Log::SetEnabled(false);
    auto catalogue = wf::LevelData::Read(std::string_view(reinterpret_cast<const char*>(data), size), "LevelSequenceData0.json");
    if (catalogue) {
        for (const std::string& name : catalogue.Value().levelSequenceData)
            if (name.empty()) __builtin_trap(); // a read catalogue names real files
    } else if (catalogue.Errors().empty()) {
        __builtin_trap();
    }
    return 0;
}
