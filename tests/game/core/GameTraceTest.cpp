/*
 * Checks that the trace writes one JSON object per line for events, state changes, sounds and
 * preference writes, and that it ignores calls when its file could not be opened. The first test
 * records between opening and closing the trace, then parses the file line by line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTrace.h"
#include "game/core/PrefsData.h"

namespace wf {
namespace {

TEST(GameTrace, OneJsonLinePerSendStateSoundAndPref) {
    const auto dir = std::filesystem::temp_directory_path() / ("webfling-trace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PlayerPrefs::SetDirectory(dir);
    const std::string path = (dir / "trace.jsonl").string();
    {
        Engine engine;
        // Ticking before the trace opens puts the entries at frame 1. The 0.5 s step is longer
        // than the largest allowed delta, so the time reads 1/3.
        engine.Tick(0.5f);
        ASSERT_TRUE(GameTrace::Open(path));
        // Yields two lines, the event and then the state, which is why four calls give five lines.
        GameEvents::GameStateChanged.Send(GameState::LevelComplete);
        GameTrace::Sound("Puppet2");
        PrefsData::GetLevelIndex.Set(3);
        // An unescaped newline would split this entry over two lines and make the parsing below
        // fail.
        PlayerPrefs::SetString("note", "say \"hi\"\n");
        GameTrace::Close();
        GameEvents::KilledAllPuppet.Send(); // after closing: not traced
    }
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "GameStateChanged");
    EXPECT_EQ(lines[0]["args"], "LevelComplete");
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_NEAR(lines[0]["time"].get<double>(), 1.0 / 3, 1e-3) << "game time, clamped by the maximum frame delta";
    EXPECT_EQ(lines[1]["kind"], "state");
    EXPECT_EQ(lines[2]["name"], "Puppet2");
    EXPECT_EQ(lines[3]["key"], "curLevelIndex");
    EXPECT_EQ(lines[3]["value"], 3);
    EXPECT_EQ(lines[4]["value"], "say \"hi\"\n");
    PlayerPrefs::SetDirectory({});
    std::filesystem::remove_all(dir);
}

TEST(GameTrace, AnUnwritablePathIsReportedAndIgnored) {
    EXPECT_FALSE(GameTrace::Open("/nonexistent-dir/trace.jsonl"));
    EXPECT_FALSE(GameTrace::IsOpen());
    GameTrace::Sound("x"); // no file, no crash
}

} // namespace
} // namespace wf
