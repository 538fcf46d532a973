// Record and replay, with the app itself: a run the autoplay plays is
// recorded; its replays print the very hashes the recorded run printed,
// run after run, also across the level change a win brings and a level
// reloaded through the restart button; a recording that is not one is
// refused with a line naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

struct AppOutput {
    int status = -1;
    std::string output;
    std::vector<std::string> hashes; // the "hash: ..." lines, in order
};

AppOutput RunApp(const std::string& arguments, const fs::path& folder) {
    const fs::path out = folder / "out.txt";
    const std::string command = std::string(WEBFLING_APP) + " --headless " + arguments + " > " + out.string() + " 2>&1";
    AppOutput run;
    run.status = std::system(command.c_str());
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("hash: ", 0) == 0) run.hashes.push_back(line);
    return run;
}

class Replay : public ::testing::Test {
protected:
    TempDir dir{"replay"};
    fs::path recording = dir.path / "run.replay.json";

    // The autoplay wins the first level and plays on into the second.
    AppOutput Record() {
        return RunApp("--offline --autoplay --levels 2 --frames 900 --seed 42 --record " + recording.string() +
                          " --prefs-dir " + (dir.path / "prefs").string(),
                      dir.path);
    }
};

TEST_F(Replay, TheReplaysHashAsTheRecordedRunDid) {
    const AppOutput recorded = Record();
    ASSERT_NE(recorded.output.find("autoplay: Level 1 (Level1): won"), std::string::npos) << recorded.output;
    // Frames the autoplay pressed and moved in, and the seed, are in the file.
    std::ifstream in(recording);
    const nlohmann::json file = nlohmann::json::parse(in);
    EXPECT_EQ(file["seed"], 42);
    ASSERT_EQ(recorded.hashes.size(), file["frames"].get<size_t>() / 60 + 1) << recorded.output;
    EXPECT_GT(file["events"].size(), 10u);
    EXPECT_EQ(file["prefs"]["ints"].size(), 0u) << "a fresh install";

    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE("replay " + std::to_string(replay));
        const AppOutput played = RunApp("--replay " + recording.string(), dir.path);
        EXPECT_EQ(played.status, 0) << played.output;
        EXPECT_EQ(played.hashes, recorded.hashes) << played.output;
    }
    // The replays kept to a folder of their own: the recorded run's progress
    // (two levels won) is as it left it.
    std::ifstream prefs(dir.path / "prefs" / "prefs.json");
    EXPECT_EQ(nlohmann::json::parse(prefs)["ints"]["levelCount"], 3);
}

TEST_F(Replay, ALevelReloadedByItsRestartButtonReplaysAlike) {
    ASSERT_EQ(Record().status, 0);
    const AppOutput plain = RunApp("--replay " + recording.string(), dir.path);
    // A tap on the top bar's restart button (10 % across the bar, on the
    // headless 540 x 960 screen) before the first throw: the level is
    // built again, and the recorded throws land on the new one.
    std::ifstream in(recording);
    nlohmann::json file = nlohmann::json::parse(in);
    nlohmann::json withTap = nlohmann::json::array();
    bool tapped = false;
    for (const auto& e : file["events"]) {
        if (!tapped && e[0].get<int>() >= 40) {
            withTap.push_back({40, "down", 0, 0, 54, 910});
            withTap.push_back({42, "up", 0, 0, 54, 910});
            tapped = true;
        }
        withTap.push_back(e);
    }
    ASSERT_TRUE(tapped);
    file["events"] = withTap;
    const fs::path reload = dir.path / "reload.replay.json";
    std::ofstream(reload) << file.dump();

    const AppOutput first = RunApp("--replay " + reload.string(), dir.path);
    const AppOutput second = RunApp("--replay " + reload.string(), dir.path);
    auto starts = [](const AppOutput& r) {
        size_t n = 0;
        for (size_t at = 0; (at = r.output.find("Level1 : Start", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(starts(first), 2u) << "the restart button was not pressed:\n" << first.output;
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_NE(first.hashes, plain.hashes) << "the reload changed nothing";
}

TEST_F(Replay, AWorldHashFollowsWhatHappensNotTheProcess) {
    // Without touches the world still moves (puppets stand, props settle),
    // so the hash changes from second to second; the same seed with a
    // different frame time is another run and hashes otherwise.
    const AppOutput idle = RunApp("--offline --frames 240 --record " + recording.string() + " --prefs-dir " +
                                (dir.path / "prefs").string(),
                            dir.path);
    ASSERT_EQ(idle.hashes.size(), 5u) << idle.output;
    EXPECT_NE(idle.hashes[2].substr(idle.hashes[2].rfind(' ')), idle.hashes[3].substr(idle.hashes[3].rfind(' ')));
    const AppOutput coarse = RunApp("--offline --frames 120 --dt 0.0333333 --prefs-dir " + (dir.path / "prefs2").string() +
                                  " --record " + (dir.path / "coarse.json").string(),
                              dir.path);
    ASSERT_EQ(coarse.hashes.size(), 5u) << coarse.output;
    EXPECT_NE(coarse.hashes[4].substr(coarse.hashes[4].rfind(' ')), idle.hashes[4].substr(idle.hashes[4].rfind(' ')));
}

TEST_F(Replay, ABadRecordingIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"NotJson", "{", "not a JSON object"},
        {"NoSeed", R"({"version":1,"dt":0.01,"level":"","offline":true,"frames":5,"prefs":{"ints":{},"strings":{}},"events":[]})",
         "a header field is missing"},
        {"NoFrames", R"({"version":1,"seed":1,"dt":0.01,"level":"","offline":true,"frames":0,"prefs":{"ints":{},"strings":{}},"events":[]})",
         "\"frames\" is below 1"},
        {"BadDt", R"({"version":1,"seed":1,"dt":0,"level":"","offline":true,"frames":5,"prefs":{"ints":{},"strings":{}},"events":[]})",
         "\"dt\" is outside"},
        {"BadEvent", R"({"version":1,"seed":1,"dt":0.01,"level":"","offline":true,"frames":5,"prefs":{"ints":{},"strings":{}},"events":[[1,"poke",0,0,1,1]]})",
         "\"events\"[0]: unknown type \"poke\""},
        {"EventPastTheEnd", R"({"version":1,"seed":1,"dt":0.01,"level":"","offline":true,"frames":5,"prefs":{"ints":{},"strings":{}},"events":[[9,"down",0,0,1,1]]})",
         "\"events\"[0]: frame out of order or past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path / (std::string(c.name) + ".json");
        std::ofstream(file) << c.text;
        const AppOutput run = RunApp("--replay " + file.string(), dir.path);
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
        EXPECT_NE(run.output.find("webfling: cannot replay: " + file.string() + ": " + c.message), std::string::npos)
            << run.output;
        EXPECT_TRUE(run.hashes.empty());
    }
}

} // namespace
} // namespace wf::test
