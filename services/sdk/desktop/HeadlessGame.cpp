#include "services/sdk/desktop/HeadlessGame.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameTrace.h"
#include "game/levels/LevelsManager.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/desktop/DesktopServices.h"

namespace wf {

HeadlessGame::HeadlessGame(const HeadlessGameOptions& options)
    : _engine(std::make_unique<Engine>()), _pointer(_engine->GetSystem<InputSystem>()) {
    // Input, then render, then the interface: it reads what input latched and
    // routes the pointer before any Update, on the null backend's screen.
    RenderSystem& render = _engine->GetSystem<RenderSystem>();
    UiSystem& ui = _engine->GetSystem<UiSystem>();
    ui.SetPointerSource(&_pointer);
    ui.SetScreenSize(render.GetScreenWidth(), render.GetScreenHeight());
    GameBoot::Configure(*_engine, options.boot);
    // Frame N of a headless run is the same on every machine and load: a
    // scene arrives on the frame that asks for it, not whenever a worker
    // thread happens to finish it.
    _engine->GetScenes().SetWaitForLoads(true);
    if (options.beforeStart) options.beforeStart(*_engine);
    DesktopServicesOptions services;
    services.assetRoot = options.boot.builtInAssets;
    services.offline = options.offline;
    DesktopServices::Install(services);
    _started = GameBoot::StartGame(*_engine);
}

HeadlessGame::~HeadlessGame() {
    // The run's components shut down at normal speed, whatever slow motion
    // was in play.
    Time::SetTimeScale(1);
    _engine.reset();
    ServiceSdks::Uninstall();
    GameTrace::Close();
    PlayerPrefs::SetDirectory({});
    LevelsManager::SetTestingLevelOverride({});
}

} // namespace wf
