/*
 * Runs a small command language over the level catalogue. RunSequence first reads all the
 * arguments into a list of commands, then loads and checks the JSON, and then applies the commands
 * in turn to one SequenceAdjuster. The working list and the sequence therefore carry over from
 * command to command, and "show" prints the order as changed so far. The file itself is touched
 * only at the end, when --write was given and no command failed. Format and WriteAtomically turn
 * the result back into text and put it in place.
 */
#include "tools/sequence/SequenceMain.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "tools/sequence/SequenceAdjuster.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* Key = "levelSequenceData";

constexpr const char* Usage =
    "usage: webfling-sequence [--catalogue FILE] [--levels DIR] COMMAND... [--write]\n"
    "Edits the level catalogue's play order. Commands run in the order given:\n"
    "  fill              append the positions 1..N to the working list\n"
    "  sort              sort the working list\n"
    "  order P1,P2,...   make the working list these one-based positions\n"
    "  update            reorder the sequence by the working list (one position per level, each 1..N once)\n"
    "  missing           list level files missing from the catalogue and entries with no level file\n"
    "  duplicates        list every pair of equal entries: name, name, both positions from 0\n"
    "  show              print the sequence, one level a line\n"
    "The catalogue (default ASSETS/LevelSequenceData0.json) is written back, atomically, only with --write.\n"
    "Level files are the .json files of --levels (default ASSETS/NewLevels).\n";

std::string Errno() { return std::strerror(errno); }

// temp file beside it, fsync, rename over it, fsync of the folder: a kill at
// any moment leaves the old catalogue or the new one, never half of one.
std::string WriteAtomically(const fs::path& file, const std::string& text) {
    // A bare file name such as "cat.json" has an empty parent path, which cannot be opened, so the
    // current folder stands in for it.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // The temp file sits in the same folder because rename cannot move a file from one filesystem
    // to another.
    const std::string temp = file.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp + ": " + Errno();
    size_t written = 0;
    // write may take fewer bytes than it was offered, so the loop continues from the count already
    // written. A call interrupted by a signal before writing anything is simply repeated.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close and unlink, since either may overwrite errno. A
            // return of 0 sets no errno, so it gets its own wording.
            const std::string error = "cannot write " + temp + ": " + (n == 0 ? "disk full" : Errno());
            ::close(fd);
            ::unlink(temp.c_str());
            return error;
        }
        written += static_cast<size_t>(n);
    }
    // The contents must reach the disk before the rename. Otherwise a power loss could leave the
    // catalogue's name on a file whose data was never stored.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string error = "cannot sync " + temp + ": " + Errno();
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string error = "cannot rename " + temp + " over " + file.string() + ": " + Errno();
        ::unlink(temp.c_str());
        return error;
    }
    // The file's own fsync does not cover its name, which is kept in the folder, so the folder is
    // synced as well.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// The catalogue as designers keep it: one key a line, string lists on one line.
std::string Format(const Json& catalogue) {
    // With a key "v" of 1 and a list "s" of A and B, the lines between the braces are "v": 1, and
    // then "s": ["A", "B"], each indented by two spaces. Keys come out in the order they were
    // read, because Json is the ordered kind.
    std::string text = "{\n";
    bool first = true;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        if (!first) text += ",\n";
        first = false;
        // Dumping the key as a JSON string adds the quotes and any escapes it needs.
        text += "  " + Json(it.key()).dump() + ": ";
        if (it.value().is_array()) {
            text += "[";
            for (size_t i = 0; i < it.value().size(); ++i) text += (i ? ", " : "") + it.value()[i].dump();
            text += "]";
        } else {
            text += it.value().dump();
        }
    }
    return text + "\n}\n";
}

// Reads a comma-separated list into out, replacing what was there. On failure out keeps the
// entries read before the bad one, so the caller must not go on to use it.
bool ParsePositions(const std::string& list, std::vector<int>& out, std::string& error) {
    out.clear();
    size_t start = 0;
    int entry = 1;
    // The test is <= so that an empty last item is still seen. "1,2," has size 4 and start reaches
    // 4, so the third entry is read as empty and refused; an empty list fails at entry 1 in the
    // same way.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        size_t used = 0;
        long value = 0;
        try {
            // stol stops at the first character that is not a digit and throws when there is no
            // number or it does not fit. For "3x" it sets used to 1 while the item has 2
            // characters, so the check below refuses it.
            value = std::stol(item, &used);
        } catch (...) {
            used = 0;
        }
        if (item.empty() || used != item.size() || value < INT32_MIN || value > INT32_MAX) {
            error = "order: entry " + std::to_string(entry) + " (\"" + item + "\") is not a whole number";
            return false;
        }
        out.push_back(static_cast<int>(value));
        start = comma + 1;
        ++entry;
    }
    return true;
}

} // namespace

int RunSequence(const std::vector<std::string>& args, const std::string& assetRoot, std::ostream& out,
                std::ostream& err) {
    fs::path catalogueFile = fs::path(assetRoot) / "LevelSequenceData0.json";
    fs::path levelsDir = fs::path(assetRoot) / "NewLevels";
    bool write = false;
    std::vector<std::pair<std::string, std::string>> commands;
    // All arguments are read before any file is opened, so a mistyped last command stops the
    // earlier ones from running too. --write may stand anywhere and does not count as a command.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << Usage;
            return 0;
        } else if ((a == "--catalogue" || a == "--levels") && i + 1 < args.size()) {
            (a == "--catalogue" ? catalogueFile : levelsDir) = args[++i];
        } else if (a == "--write") {
            write = true;
        } else if (a == "order" && i + 1 < args.size()) {
            // An "order" at the very end has no list to take, so it falls through to the usage
            // error.
            commands.emplace_back(a, args[++i]);
        } else if (a == "fill" || a == "sort" || a == "update" || a == "missing" || a == "duplicates" ||
                   a == "show") {
            commands.emplace_back(a, "");
        } else {
            err << "webfling-sequence: unknown or incomplete argument \"" << a << "\" (try --help)\n";
            return 2;
        }
    }
    // --write alone is accepted: it rewrites the catalogue in Format's layout with the same
    // sequence.
    if (commands.empty() && !write) {
        err << "webfling-sequence: nothing to do (try --help)\n";
        return 2;
    }

    const std::string where = catalogueFile.string();
    std::string text, readError;
    if (!Resources::ReadFile(catalogueFile, text, readError)) {
        err << "webfling-sequence: " << readError << "\n";
        return 1;
    }
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value,
    // tested on the next line.
    Json catalogue = Json::parse(text, nullptr, false);
    if (catalogue.is_discarded() || !catalogue.is_object()) {
        err << "webfling-sequence: " << where << ": not a JSON object\n";
        return 1;
    }
    if (!catalogue.contains(Key) || !catalogue[Key].is_array()) {
        err << "webfling-sequence: " << where << ": field \"" << Key << "\" is missing or not a list\n";
        return 1;
    }
    SequenceAdjuster adjuster;
    for (size_t i = 0; i < catalogue[Key].size(); ++i) {
        const Json& name = catalogue[Key][i];
        if (!name.is_string()) {
            err << "webfling-sequence: " << where << ": field \"" << Key << "\" entry " << i
                << " is not a level name (" << name.dump() << ")\n";
            return 1;
        }
        adjuster.sequence.push_back(name.get<std::string>());
    }

    // An error returns from inside this loop, before the write step, so changes made by earlier
    // commands are dropped. Lines they have already printed remain.
    for (const auto& [command, argument] : commands) {
        if (command == "fill") {
            adjuster.FillIndices();
        } else if (command == "sort") {
            adjuster.SortTheArray();
        } else if (command == "order") {
            std::string error;
            if (!ParsePositions(argument, adjuster.indicesArray, error)) {
                err << "webfling-sequence: " << error << "\n";
                return 1;
            }
        } else if (command == "update") {
            if (std::string error = adjuster.UpdateTheSequence(); !error.empty()) {
                err << "webfling-sequence: " << where << ": update refused: " << error << "; nothing written\n";
                return 1;
            }
        } else if (command == "missing") {
            std::error_code ec;
            // Cleared first so that a second "missing" does not list every file twice.
            adjuster.levelsInResourceFolder.clear();
            for (const auto& file : fs::directory_iterator(levelsDir, ec))
                if (file.path().extension() == ".json") adjuster.levelsInResourceFolder.push_back(file.path().stem());
            if (ec) {
                err << "webfling-sequence: cannot list " << levelsDir.string() << ": " << ec.message() << "\n";
                return 1;
            }
            // Directory order is unspecified; sorting keeps the report the same from run to run.
            std::sort(adjuster.levelsInResourceFolder.begin(), adjuster.levelsInResourceFolder.end());
            for (const std::string& name : adjuster.ListDownMissingLevels()) out << "not in the catalogue: " << name << "\n";
            for (const std::string& name : adjuster.ListEntriesWithoutLevel()) out << "no level file: " << name << "\n";
        } else if (command == "duplicates") {
            for (const std::string& line : adjuster.FindDuplicates()) out << line << "\n";
        } else if (command == "show") {
            for (const std::string& name : adjuster.sequence) out << name << "\n";
        }
    }

    if (write) {
        // Only this key's value is replaced. It keeps its place among the others, and the other
        // fields are written back with their values unchanged.
        catalogue[Key] = adjuster.sequence;
        if (std::string error = WriteAtomically(catalogueFile, Format(catalogue)); !error.empty()) {
            err << "webfling-sequence: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace wf
