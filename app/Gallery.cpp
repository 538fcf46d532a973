/*
 * Collects a picture of each level at its start and end while the autoplay runs, then writes a web
 * page showing them. The autoplay's callbacks note which entry and moment want a picture;
 * AfterFrame takes it once that frame is drawn, so the request passes through the two pending
 * fields. Prepare has to succeed before pictures can be saved, and WriteIndex belongs at the end,
 * since the page shows what the entries hold when it is called.
 */
#include "app/Gallery.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace wf::app {
namespace {

// Goes through the text once, so an ampersand it writes itself is not escaped again. Quotes are
// covered because the result is also used inside an attribute.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// A file name that is safe whatever the level's name holds.
std::string FileSafe(const std::string& text) {
    // "Wall 2/3" becomes "Wall_2_3". The cast matters: isalnum is undefined for a negative char,
    // which bytes above 127 can be.
    std::string out;
    for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

// The caption goes in unescaped, so pass fixed text and never a level's name.
std::string Figure(const std::string& shot, const char* caption) {
    if (shot.empty()) return "<div class=\"missing\">no picture</div>";
    return "<figure><img src=\"" + Escaped(shot) + "\" alt=\"" + caption + "\"><figcaption>" + caption +
           "</figcaption></figure>";
}

} // namespace

bool Gallery::Prepare() {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there now.
    if (ec || !std::filesystem::is_directory(_folder)) {
        Log::Error("--gallery: cannot make the folder ", _folder.string(), ": ", ec.message());
        return false;
    }
    return true;
}

// An entry is reused until its level has ended; playing the same level again after that starts a
// new one. The reference holds until the next entry is added, which may move the whole vector.
Gallery::Entry& Gallery::EntryFor(int number, const std::string& name) {
    for (Entry& e : _entries)
        if (e.number == number && e.name == name && !e.ended) return e;
    Entry& e = _entries.emplace_back();
    e.number = number;
    e.name = name;
    return e;
}

// Level 7, "Big Wall", at its start gives "07-Big_Wall-start.png".
std::string Gallery::ShotName(const Entry& entry, const char* moment) const {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", entry.number);
    return prefix + FileSafe(entry.name) + "-" + moment + ".png";
}

// Both callbacks capture this, so the gallery must outlive the autoplay's use of them. Setting
// onLevelEnded replaces any earlier handler, which is why the result is printed here.
void Gallery::Attach(Autoplay& autoplay) {
    autoplay.onLevelReady = [this](int number, const std::string& name) {
        Entry& e = EntryFor(number, name);
        // Stored as an index because a pointer would dangle once the vector grows.
        _pendingEntry = static_cast<int>(&e - _entries.data());
        _pendingEnd = false;
    };
    autoplay.onLevelEnded = [this](const Autoplay::LevelResult& result) {
        PrintLevelResult(result);
        Entry& e = EntryFor(result.levelNumber, result.levelName);
        e.result = result;
        e.ended = true;
        _pendingEntry = static_cast<int>(&e - _entries.data());
        _pendingEnd = true;
    };
}

void Gallery::AfterFrame(RenderSystem& render) {
    if (_pendingEntry < 0 || _pendingEntry >= static_cast<int>(_entries.size())) return;
    Entry& e = _entries[static_cast<size_t>(_pendingEntry)];
    // Cleared before saving, so a picture that fails is logged once and not tried again on later
    // frames.
    _pendingEntry = -1;
    const std::string name = ShotName(e, _pendingEnd ? (e.result.won ? "won" : "lost") : "start");
    if (!render.SaveScreenshot((_folder / name).string())) {
        Log::Warning("--gallery: could not save ", (_folder / name).string());
        return;
    }
    (_pendingEnd ? e.endShot : e.startShot) = name;
}

std::string Gallery::IndexHtml() const {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>webfling levels</title>\n"
        "<style>\n"
        "body{font-family:sans-serif;background:#1d1f24;color:#eee;margin:16px}\n"
        ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:16px}\n"
        ".level{background:#2a2d34;border-radius:8px;padding:8px}\n"
        ".level h2{font-size:16px;margin:4px 0}\n"
        ".shots{display:flex;gap:6px}\n"
        "figure{margin:0;flex:1}img{width:100%;border-radius:4px}figcaption{font-size:12px;color:#aaa}\n"
        ".won{color:#6c6}.lost{color:#e55}.missing{flex:1;color:#888;font-size:12px}\n"
        "</style>\n</head>\n<body>\n<h1>webfling levels</h1>\n<div class=\"grid\">\n";
    for (const Entry& e : _entries) {
        char line[160];
        const char* verdict = !e.ended ? "not finished" : e.result.won ? "won" : "NOT WON";
        // The fixed buffer takes just the verdict and numbers; the name, which can be any length,
        // goes straight into the string. A win in 12.34 s with one throw reads "won in 12.3 s of
        // game time, 1 throw".
        std::snprintf(line, sizeof line, "<p class=\"%s\">%s in %.1f s of game time, %d throw%s</p>\n",
                      e.ended && e.result.won ? "won" : "lost", verdict, e.result.seconds, e.result.throws,
                      e.result.throws == 1 ? "" : "s");
        html += "<div class=\"level\">\n<h2>Level " + std::to_string(e.number) + ": " + Escaped(e.name) + "</h2>\n";
        html += line;
        html += "<div class=\"shots\">" + Figure(e.startShot, "start") +
                Figure(e.endShot, e.ended && e.result.won ? "won" : "end") + "</div>\n</div>\n";
    }
    html += "</div>\n</body>\n</html>\n";
    return html;
}

bool Gallery::WriteIndex() const {
    const std::filesystem::path path = _folder / "index.html";
    std::ofstream out(path);
    out << IndexHtml();
    // A file that failed to open leaves the stream in a failed state, so this one test covers
    // opening as well as writing.
    if (!out) {
        Log::Error("--gallery: cannot write ", path.string());
        return false;
    }
    std::printf("webfling: gallery of %d levels in %s\n", static_cast<int>(_entries.size()), path.string().c_str());
    return true;
}

} // namespace wf::app
