/*
 * Builds the scene for the input tests and turns finger actions into injected pointer events, each
 * followed by an engine tick. The constructor points process-wide settings, namely the preferences
 * folder, the asset roots and the event observer, at this test, and the destructor resets them so
 * that the next test starts afresh. Results are read from two records: the calls journalled by the
 * grabbable double and the bus sends kept as text. Objects are created before the controller that
 * refers to them, and its references are filled in before the first tick.
 */
#include "tests/game/input/InputTestScene.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ArmRig.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameEvents.h"
#include "game/input/InputHandling.h"
#include "game/input/LineSmooth.h"
#include "game/input/TextureAnimate.h"
#include "game/input/WebThrowController.h"
#include "game/presentation/AudioManager.h"

namespace wf::test {

// The journal is mutable so that this const query can be noted too; its place in the order of
// calls is part of what tests compare.
Enums::DragAxis DraggableDouble::GetMyDragAxis() const {
    journal.push_back("Axis");
    return axis;
}

Rigidbody* DraggableDouble::Attach() {
    journal.push_back("Attach");
    // The call is already noted at this point, so a refused grab still counts as an Attach. An
    // object without a Rigidbody also hands back nothing.
    return refuse ? nullptr : GetGameObject().GetComponent<Rigidbody>();
}

void DraggableDouble::Release() {
    journal.push_back("Release");
    if (Rigidbody* body = GetGameObject().GetComponent<Rigidbody>()) body->drag = 0;
}

// The rope type is written as its number, so showing the type with value 0 gives "Rope:on:0" and
// hiding it gives "Rope:off:0".
void DraggableDouble::ShowAttachedRope(bool toShow, RopeType typeToShow) {
    std::string note = toShow ? "Rope:on:" : "Rope:off:";
    note += std::to_string(static_cast<int>(typeToShow));
    journal.push_back(note);
}

// Entries must match in full: "Rope:on" finds nothing where "Rope:on:0" was noted.
int DraggableDouble::Count(const std::string& call) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), call));
}

std::string DraggableDouble::Journal() const {
    std::string out;
    for (const std::string& call : journal) {
        if (!out.empty()) out += ' ';
        out += call;
    }
    return out;
}

namespace {

// The process id keeps test programs that run at the same time out of each other's folder. Tests
// within one process share the name, which is why the folder is emptied before and after each of
// them.
std::filesystem::path PrefsFolder() {
    std::string name = "webfling-input-";
    name += std::to_string(::getpid());
    return std::filesystem::temp_directory_path() / name;
}

} // namespace

// The initializers follow the order of the members: the engine has to exist before the input
// system is fetched from it, and the pointer source and the injector are both built on that
// system.
InputTestScene::InputTestScene()
    : prefsDir(PrefsFolder()), input(engine.GetSystem<InputSystem>()), pointer(input), inject(input) {
    std::filesystem::remove_all(prefsDir);
    PlayerPrefs::SetDirectory(prefsDir);
    Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
    // The observer holds a pointer to this scene, so it must be removed before the scene goes
    // away. A send is stored as event, colon, arguments, for example "OnStartInput:true".
    GameEvents::SetSendObserver([this](std::string_view event, const std::string& args) {
        std::string line(event);
        line += ':';
        line += args;
        sends.push_back(line);
    });

    // Input, then render, then the interface last: it reads what input has
    // latched and routes the pointer before any Update.
    engine.GetSystem<RenderSystem>();
    UiSystem& ui = UiSystem::Get();
    ui.SetScreenSize(540, 960);
    ui.SetPointerSource(&pointer);

    GameObject& cameraObject = GameObject::Create("LevelCamera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    camera = &cameraObject.AddComponent<Camera>();

    Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    RectTransform& surfaceRect = RectTransform::CreateObject("InputSurface", &canvas.GetTransform());
    surfaceRect.Stretch();
    surfaceRect.GetGameObject().AddComponent<UiImage>().color = Color(1, 1, 1, 0);
    surface = &surfaceRect.GetGameObject().AddComponent<InputHandling>();
    // Drawn after the surface, so over it: x 378..540, y 816..960 on screen.
    RectTransform& buttonRect = RectTransform::CreateObject("SettingsButton", &canvas.GetTransform());
    // On a screen of 540 x 960, 0.7 of the width is 378 and 0.85 of the height is 816. The zero
    // sizeDelta keeps the rectangle exactly on its anchors, and OnTheButton at (470, 900) falls
    // inside it.
    buttonRect.SetAnchors({0.7f, 0.85f}, {1, 1});
    buttonRect.sizeDelta = {0, 0};
    buttonRect.GetGameObject().AddComponent<UiImage>();
    buttonRect.GetGameObject().AddComponent<Button>();
    settingsButton = &buttonRect.GetGameObject();

    audioObject = &GameObject::Create("Audio");
    audio = &audioObject->AddComponent<AudioManager>();
    audio->playBg = false;
    for (const char* name : {Constant::WebThrow, Constant::WebRelease}) {
        AudioManager::Sounds slot;
        slot.name = name;
        slot.source = Ref<AudioSource>(&GameObject::Create(name, &audioObject->GetTransform()).AddComponent<AudioSource>());
        audio->sounds.push_back(slot);
    }

    // The pivot sits at the player's position, and the arm and shooting point hang below it, so
    // turning the pivot swings both. Unturned, the shooting point is at (0.2, -2.2, -7).
    player = &GameObject::Create("Player");
    player->GetTransform().SetPosition({0, -2, -8});
    pivot = &GameObject::Create("Pivot", &player->GetTransform()).GetTransform();
    arm = &GameObject::Create("PlayerArm", pivot).GetTransform();
    arm->SetLocalPosition({0.2f, -0.2f, 0.3f});
    ArmRig::CreateSkeleton(*arm);
    armAnimator = &arm->GetGameObject().AddComponent<Animator>();
    auto armController = Resources::Load<AnimatorController>("Animations/Arm");
    // A fatal assertion cannot be used in a constructor, so a failed load is recorded as a test
    // failure and the rest of the scene is still built, with the animator left without a
    // controller.
    EXPECT_TRUE(armController.Ok()) << armController.ErrorText();
    if (armController.Ok()) armAnimator->controller = AssetRef<AnimatorController>("Animations/Arm", armController.Value());
    shootPos = &GameObject::Create("ShootPos", arm).GetTransform();
    shootPos->SetLocalPosition({0, 0, 0.7f});

    GameObject& webObject = GameObject::Create("Web");
    LineRenderer& lineRenderer = webObject.AddComponent<LineRenderer>();
    line = &webObject.AddComponent<LineSmooth>();
    line->lineRenderer = Ref<LineRenderer>(&lineRenderer);
    streaming = &webObject.AddComponent<TextureAnimate>();

    web = &player->AddComponent<WebThrowController>();
    web->lookingPivot = Ref<Transform>(pivot);
    web->inputHandling = Ref<InputHandling>(surface);
    web->playerArm = Ref<Transform>(arm);
    web->webShootPos = Ref<Transform>(shootPos);
    web->punchAnim = Ref<Animator>(armAnimator);
    web->lineCurve = Ref<LineSmooth>(line);
    web->webTextureAnimator = Ref<TextureAnimate>(streaming);
    web->springAmount = 200;
    web->dampingAmount = 20;
    web->dragAmount = 4;
    web->maxDistance = 0;
}

InputTestScene::~InputTestScene() {
    // Has to go before the members do: sends is declared after engine and so is destroyed first,
    // and an event sent while the engine shuts down would otherwise be written to a dead vector.
    GameEvents::SetSendObserver(nullptr);
    PlayerPrefs::SetDirectory({});
    Resources::SetRoots({}, {});
    std::filesystem::remove_all(prefsDir);
}

// Time advances by a fixed 1/60 s per tick, independent of the real clock, so Frame(120) is two
// seconds of play.
void InputTestScene::Frame(int frames) {
    for (int i = 0; i < frames; ++i) engine.Tick(Dt);
}

// The finger stays down until Lift, so calls to Frame or MoveTo after this continue the same
// touch.
void InputTestScene::Press(Vec2 screen) {
    inject.PointerDown(screen);
    Frame();
}

void InputTestScene::MoveTo(Vec2 screen) {
    inject.PointerMove(screen);
    Frame();
}

void InputTestScene::Lift() {
    inject.PointerUp();
    Frame();
}

// Drops the depth. The camera looks along +z from (0, 0, -10), so the world origin lands on the
// screen centre, (270, 480).
Vec2 InputTestScene::ScreenOf(const Vec3& world) const { return Vec2(camera->WorldToScreenPoint(world)); }

GameObject& InputTestScene::MakeBody(const std::string& name, const Vec3& position) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>();
    Rigidbody& body = go.AddComponent<Rigidbody>();
    // With no gravity and no angular drag, the body stays where it is placed until something acts
    // on it.
    body.useGravity = false;
    body.angularDrag = 0;
    return go;
}

DraggableDouble& InputTestScene::MakeDraggable(const std::string& name, const Vec3& position, Enums::DragAxis axis) {
    DraggableDouble& d = MakeBody(name, position).AddComponent<DraggableDouble>();
    d.axis = axis;
    return d;
}

// Without a Rigidbody and a grabbable component it can be aimed at, but there is nothing on it to
// attach to.
GameObject& InputTestScene::MakeSolid(const std::string& name, const Vec3& position) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>();
    return go;
}

std::vector<std::string> InputTestScene::Sends(const std::string& event) const {
    std::string prefix = event;
    // The colon closes the name: asking for "OnStart" does not pick up "OnStartInput:true". An
    // event that was not sent gives an empty list.
    prefix += ':';
    std::vector<std::string> out;
    for (const std::string& s : sends)
        if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
    return out;
}

bool InputTestScene::IsLineShown() const { return line->GetGameObject().IsActiveSelf(); }

// Returns a reference, so there is no way to answer "none": an unknown slot throws, which
// GoogleTest by default reports as a failure of the running test.
AudioSource& InputTestScene::Sound(const std::string& slot) const {
    for (AudioManager::Sounds& s : audio->sounds)
        if (s.name == slot) return *s.source;
    std::string message = "no sound slot ";
    message += slot;
    throw std::runtime_error(message);
}

} // namespace wf::test

// Registers the method under a text name, so that an event binding can find it by that name at run
// time.
WF_COMPONENT(wf::test::ActionCounter) { t.Method("Count", &wf::test::ActionCounter::Count); }
