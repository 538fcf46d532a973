#pragma once
// The whole game started headless on an engine of its own, as the app's
// headless run starts it: the interface on the null backend's screen and fed
// the pointer the input module latched, the game configured (game/boot),
// scenes built on the frame that asks for them, the desktop stand-ins of the
// outside services with nothing drawn (full-screen ads and the consent form
// close by themselves), then the loading scene. The app's headless run, the
// end-to-end tests and the benchmarks all start the game through it.
//
// Holding one is holding the run. Its end frees the engine first, so that
// components unhook from the services they use, then undoes every
// process-wide setting the start made (services, trace, preference folder,
// testing level): the next start in the same process begins clean.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/UiPointerSource.h"
#include "game/boot/GameBoot.h"

namespace wf {

struct HeadlessGameOptions {
    BootOptions boot; // assets, preference folder, trace, level
    // The simulated networks unreachable: no ads, the services start at once.
    bool offline = true;
    // The caller's own preparations, once the game is configured and before
    // the services and the loading scene start (seeding, recording).
    std::function<void(Engine&)> beforeStart;
};

class HeadlessGame {
public:
    explicit HeadlessGame(const HeadlessGameOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine& GetEngine() const { return *_engine; }
    // False when the loading scene could not be opened (logged).
    bool IsStarted() const { return _started; }

private:
    std::unique_ptr<Engine> _engine;
    UiPointerSource _pointer;
    bool _started = false;
};

} // namespace wf
