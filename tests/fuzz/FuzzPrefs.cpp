// The preference file, as the store opens it: whatever the file holds, the
// store opens, reads every key, and a value written is the value read back
// after reopening.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        wf::Log::SetEnabled(false);
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "webfling-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        return fs::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = Folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(folder / wf::PrefsStore::FileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        wf::PrefsStore store = wf::PrefsStore::OpenDirectory(folder);
        for (const std::string& key : store.Keys()) {
            (void)store.GetInt(key);
            (void)store.GetString(key);
        }
        store.SetInt("curLevelIndex", 7);
    }
    wf::PrefsStore again = wf::PrefsStore::OpenDirectory(folder);
    if (again.GetInt("curLevelIndex", -1) != 7) __builtin_trap();
    return 0;
}
