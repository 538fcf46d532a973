// The play loop end to end, headless, through touches only: from the loading
// scene to the first level, a grab, a throw that breaks both puppets, the
// win, and the next level, also with time slowed; then a later run of the
// game that continues where the first one stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "game/core/PrefsData.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string LevelName(const PlaySession& s) { return s.Level() ? s.Level()->GetGameObject().GetName() : ""; }

class PlayLoopTest : public ::testing::TestWithParam<float> {};

TEST_P(PlayLoopTest, AThrowBreaksBothPuppetsAndTheNextLevelFollows) {
    const float timeScale = GetParam();
    TempDir prefs("loop");
    PlaySession s(prefs.path);

    // The loading scene first, then the gameplay scene with entry 0.
    EXPECT_EQ(s.engine.GetScenes().GetActiveScene().GetName(), "Loading");
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10)) << "MainLevel never showed a level";
    EXPECT_EQ(s.engine.GetScenes().GetActiveScene().GetName(), "MainLevel");
    EXPECT_EQ(LevelName(s), "Level1");
    EXPECT_EQ(s.LabelText(), "Level 1");
    s.Frame(60); // the puppets find their feet
    Time::SetTimeScale(timeScale);

    PuppetHandler* thrown = s.Puppet("Puppet A");
    PuppetHandler* other = s.Puppet("Puppet B");
    ASSERT_TRUE(thrown && other && s.LevelCamera());
    Vec2 grab;
    ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *thrown, grab));

    // The touch grabs: the puppet goes limp and the web is heard.
    s.Press(grab);
    s.Frame();
    auto* web = s.Web();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->GetHeldRigidbody()) << "the press did not grab";
    EXPECT_FLOAT_EQ(thrown->activeRagdoll->GetPinWeight(), 0.0f);
    EXPECT_EQ(Count(s.Events(), "OnStartInput(true)"), 1);
    const auto sounds = s.Trace("sound");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& j) { return j["name"] == "WebThrow"; }));

    // Dragging pulls the held part towards the finger: over the other puppet
    // and beyond it, then the finger lifts and the body flies on.
    Rigidbody* held = web->GetHeldRigidbody();
    const Vec3 before = held->GetPosition();
    const Vec2 towards = Autoplay::ScreenOf(*s.LevelCamera(), other->hipBone->GetPosition() + Vec3(0.6f, 0.35f, 0));
    const int sweepFrames = static_cast<int>(15 / timeScale);
    for (int i = 1; i <= sweepFrames && !thrown->IsKilled(); ++i) s.MoveTo(glm::mix(grab, towards, float(i) / sweepFrames));
    if (!thrown->IsKilled()) {
        EXPECT_GT(held->GetPosition().x, before.x + 0.3f) << "the drag moved the body towards the finger";
    }
    s.Lift();
    EXPECT_EQ(Count(s.Events(), "OnStartInput(false)"), 1);

    ASSERT_TRUE(s.RunUntil([&] { return thrown->IsKilled() && other->IsKilled(); }, 5)) << "the throw broke nobody";
    const double decided = s.Now();
    EXPECT_EQ(Count(s.Events(), "BrokeARagDoll(Puppet A)"), 1);
    EXPECT_EQ(Count(s.Events(), "BrokeARagDoll(Puppet B)"), 1);

    // The win on real time, whatever the time scale.
    ASSERT_TRUE(s.RunUntil([&] { return LevelName(s) == "Level2"; }, 3)) << "no next level";
    std::vector<PlaySession::StateAt> wins;
    for (const auto& st : s.States())
        if (st.state == "LevelDone" || st.state == "LevelComplete") wins.push_back(st);
    ASSERT_EQ(wins.size(), 2u);
    EXPECT_EQ(wins[0].state, "LevelDone");
    EXPECT_NEAR(wins[0].at - decided, 1.0, 2 * PlaySession::Dt);
    EXPECT_EQ(wins[1].state, "LevelComplete");
    EXPECT_NEAR(wins[1].at - decided, 2.0, 2 * PlaySession::Dt);

    s.Frame();
    EXPECT_EQ(s.LabelText(), "Level 2");
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount", -1), 2);
    ASSERT_TRUE(s.Puppet("Puppet A") && !s.Puppet("Puppet A")->IsKilled()) << "level 2 starts with living puppets";
    EXPECT_FALSE(web->GetHeldRigidbody()) << "the web let go when the level was done";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PlayLoopTest, ::testing::Values(1.0f, 0.25f),
                         [](const auto& info) { return info.param == 1.0f ? "RealTime" : "SlowMotion"; });

// The app itself, as a player runs it twice: the first run wins a level, the
// second starts where it stopped.
std::string Webfling() { return WEBFLING_APP; }

int RunApp(const std::string& args) {
    const std::string command = Webfling() + " " + args + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(PlayLoopProcess, ALaterRunContinuesAtTheStoredLevel) {
    TempDir prefs("process");
    const std::string dir = prefs.path.string();
    ASSERT_EQ(RunApp("--headless --offline --autoplay --levels 1 --prefs-dir " + dir), 0) << "the autoplay lost level 1";
    const std::string trace = (prefs.path / "second.jsonl").string();
    ASSERT_EQ(RunApp("--headless --offline --frames 120 --prefs-dir " + dir + " --trace " + trace), 0);
    std::ifstream in(trace);
    std::string line;
    bool secondLevel = false;
    while (std::getline(in, line))
        if (line.find("\"OnUpdateLevelConfigs\"") != std::string::npos) {
            secondLevel = line.find("Levels/Configs/Beach") != std::string::npos;
            break;
        }
    EXPECT_TRUE(secondLevel) << "the second run did not open level 2 (Beach)";
}

// A designer's proof that one level can be won, again and again: the level
// played by name stays after its win, and the autoplay restarts it.
TEST(PlayLoopProcess, TheAutoplayReplaysALevelPlayedByName) {
    TempDir prefs("by-name");
    const std::string out = (prefs.path / "out.txt").string();
    const std::string command = Webfling() + " --headless --offline --autoplay --levels 2 --level Level2 --prefs-dir " +
                                prefs.path.string() + " > " + out + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("autoplay: 2 of 2 levels won"), std::string::npos) << text;
    EXPECT_EQ(text.find("(Level1)"), std::string::npos) << "only the level asked for is played: " << text;
}

// Online, with the desktop services: the start-up waits for them, every won
// level is reported, and once the countdown has run out (a returning
// player's, shortened by remote configuration) the next finished level
// offers an interstitial.
TEST(PlayLoopProcess, AnOnlineRunReportsProgressionAndOffersAnInterstitial) {
    TempDir prefs("online");
    std::ofstream(prefs.path / "prefs.json") << R"({"version": 1, "ints": {"ShownFirst": 1}, "strings": {}})";
    std::ofstream(prefs.path / "remote-config.json") << R"({"InterstitialTimer": 5})";
    const std::string out = (prefs.path / "out.txt").string();
    const std::string command =
        Webfling() + " --headless --autoplay --levels 3 --prefs-dir " + prefs.path.string() + " > " + out + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int level = 1; level <= 3; ++level) {
        std::string expected = "autoplay: Level ";
        expected += std::to_string(level);
        expected += " (Level";
        expected += std::to_string(level);
        expected += "): won in ";
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    EXPECT_NE(text.find("autoplay: 3 of 3 levels won"), std::string::npos) << text;

    std::vector<std::string> progression;
    bool interstitial = false;
    std::ifstream events(prefs.path / "service-events.jsonl");
    for (std::string line; std::getline(events, line);) {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        if (e["service"] == "GameAnalytics" && e["event"] == "progression") {
            std::string p = e["parameters"]["progression01"];
            p += ':';
            p += e["parameters"]["status"].get<std::string>();
            progression.push_back(p);
        }
        if (e["service"] == "Firebase" && e["event"] == "ad_inter") interstitial = true;
    }
    EXPECT_EQ(progression, (std::vector<std::string>{"Level1:Start", "Level1:Complete", "Level2:Start", "Level2:Complete",
                                                     "Level3:Start", "Level3:Complete", "Level4:Start"}));
    EXPECT_TRUE(interstitial) << "no interstitial after the countdown";
}

} // namespace
} // namespace wf::test
