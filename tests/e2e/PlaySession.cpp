/*
 * Drives the game frame by frame for the tests and reads back what it did. A session clears the
 * old trace, boots the game, then ticks it; after each tick the trace file is read again and new
 * state lines are stamped with the session clock. The lookups start from the live LevelsManager
 * and return null when a link on the way is missing, so they are asked afresh rather than stored
 * across a level change.
 */
#include "tests/e2e/PlaySession.h"

#include <fstream>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelComponent.h"
#include "game/input/BaseController.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"

namespace wf::test {

// The process id keeps test programs running side by side apart. Within one process the same tag
// gives the same path, so a second TempDir wipes the first one's folder, and the first must be
// gone before the next is made.
TempDir::TempDir(const std::string& tag) {
    std::string name = "webfling-e2e-";
    name += tag;
    name += '-';
    name += std::to_string(::getpid());
    path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    // With an error code the removal reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

namespace {

// A trace of this session's own: what an earlier one left is not read back.
std::filesystem::path FreshTrace(const std::filesystem::path& prefs) {
    std::filesystem::path file = prefs / "trace.jsonl";
    std::filesystem::remove(file);
    return file;
}

HeadlessGameOptions Setup(const std::filesystem::path& prefs, const std::filesystem::path& trace, bool offline) {
    HeadlessGameOptions setup;
    setup.boot.builtInAssets = WEBFLING_ASSET_ROOT;
    setup.boot.prefsDir = prefs;
    setup.boot.traceFile = trace;
    setup.offline = offline;
    return setup;
}

} // namespace

PlaySession::PlaySession(const std::filesystem::path& prefs, bool offline)
    : prefsDir(prefs), traceFile(FreshTrace(prefs)), game(Setup(prefsDir, traceFile, offline)) {
    // The clock starts once the game is built, so Now() leaves out the time its construction took.
    _start = Time::UnscaledTime();
    EXPECT_TRUE(game.IsStarted());
}

double PlaySession::Now() const { return Time::UnscaledTime() - _start; }

void PlaySession::Frame(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.Tick(Dt);
        NoteStates();
    }
}

void PlaySession::NoteStates() {
    const std::vector<nlohmann::json> states = Trace("state");
    // Lines before _stateLinesSeen already have their stamp. With 2 seen and 4 in the file,
    // entries 2 and 3 are added, both with this frame's time.
    for (size_t i = _stateLinesSeen; i < states.size(); ++i) _states.push_back({states[i]["state"], Now()});
    _stateLinesSeen = states.size();
}

LevelsManager* PlaySession::Manager() const {
    for (const auto& o : engine.GetObjects())
        if (auto* m = o->GetComponent<LevelsManager>(); m && !o->IsDestroyPending()) return m;
    return nullptr;
}

LevelComponent* PlaySession::Level() const {
    LevelsManager* m = Manager();
    return m ? m->curLevel.Get() : nullptr;
}

Camera* PlaySession::LevelCamera() const {
    LevelComponent* level = Level();
    Transform* t = level ? level->GetLevelCamera() : nullptr;
    return t ? t->GetGameObject().GetComponent<Camera>() : nullptr;
}

WebThrowController* PlaySession::Web() const {
    LevelsManager* m = Manager();
    InputManager* input = m ? m->inputManager.Get() : nullptr;
    // The cast gives null while a controller of another kind is active.
    return input ? dynamic_cast<WebThrowController*>(input->GetActiveController()) : nullptr;
}

PuppetHandler* PlaySession::Puppet(const std::string& name) const {
    LevelComponent* level = Level();
    if (!level) return nullptr;
    for (PuppetHandler* h : level->GetGameObject().GetComponentsInChildren<PuppetHandler>(true))
        if (h->GetGameObject().GetName() == name) return h;
    return nullptr;
}

std::string PlaySession::LabelText() const {
    LevelsManager* m = Manager();
    Text* label = m ? m->levelCountText.Get() : nullptr;
    return label ? label->text : std::string();
}

void PlaySession::Press(Vec2 screen) {
    inject.PointerDown(screen);
    Frame();
}

void PlaySession::MoveTo(Vec2 screen) {
    inject.PointerMove(screen);
    Frame();
}

void PlaySession::Lift() {
    inject.PointerUp();
    Frame();
}

std::vector<nlohmann::json> PlaySession::Trace(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(traceFile);
    std::string line;
    while (std::getline(in, line)) {
        // Parsing without exceptions marks a broken or half-written line as discarded; it is
        // skipped, and a later call reads the file from the top again.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == kind) out.push_back(std::move(j));
    }
    return out;
}

std::vector<std::string> PlaySession::Events() const {
    std::vector<std::string> out;
    for (const auto& e : Trace("event")) {
        // A name is required, while missing args leave empty brackets: "BrokeARagDoll" with
        // "Puppet A" becomes "BrokeARagDoll(Puppet A)".
        std::string line = e["name"];
        line += '(';
        line += e.value("args", "");
        line += ')';
        out.push_back(line);
    }
    return out;
}

} // namespace wf::test
