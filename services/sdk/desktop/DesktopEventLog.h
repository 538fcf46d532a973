#pragma once
// The desktop stand-in for the analytics services' servers: every event of
// GameAnalytics, Firebase, AppMetrica and Adjust is appended to one file as a
// JSON line {"service", "event", "parameters", "time", "frame", "gameTime"}:
// parameters in the order they were sent, the wall-clock "time" (UTC) that
// older readers of the file know, and the game's frame number and game-clock
// seconds, which line an event up with what the game did. Keys and ad-unit
// ids of the service settings are masked out of the lines, so the file can
// be shared.
//
// Safe from any thread: an event sent off the game thread is handed to it
// and written during the next frame, stamped with that frame (the game clock
// is only read on the game thread). Each line is written whole, with one
// write to the file, which stays open (appending) from the first event on:
// an event costs the frame no open or close, and a kill loses no finished
// line (a part line it may leave is cut off when the file is next opened).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wf {

class DesktopEventLog : public std::enable_shared_from_this<DesktopEventLog> {
public:
    static constexpr const char* Masked = "[masked]";

    DesktopEventLog(std::filesystem::path file, std::vector<std::string> secrets);
    ~DesktopEventLog();
    DesktopEventLog(const DesktopEventLog&) = delete;
    DesktopEventLog& operator=(const DesktopEventLog&) = delete;

    void Append(const std::string& service, const std::string& event, nlohmann::ordered_json parameters);
    const std::filesystem::path& File() const { return _file; }

private:
    void Write(const std::string& service, const std::string& event, const nlohmann::ordered_json& parameters);
    // Appends one line to the open file (opened, or opened again when it was
    // moved or removed); false when it cannot be written.
    bool AppendLine(const std::string& line);
    // Cuts a part line left at the end of the file by a kill (`size`: the
    // file's length), so that the file holds whole lines only.
    void DropTornTail(long size);

    std::mutex _mutex;
    std::filesystem::path _file;
    std::vector<std::string> _secrets;
    bool _reportedFailure = false;
    int _fd = -1;           // the events file, open for appending
    std::uint64_t _inode = 0; // what _fd refers to, to notice a moved file
    std::uint64_t _device = 0;
};

} // namespace wf
