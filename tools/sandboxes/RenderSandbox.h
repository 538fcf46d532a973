#pragma once
// A small lit scene for eyeballing the renderer: a puppet on a ground with
// fog behind, a few props, a web line to the puppet's hand, a spark burst
// and a camera drawing from 8 % above the bottom of the screen, as levels do.
// Built in the current engine; the app's window mode and the tests show it.
namespace wf {

class Camera;
class LineRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;

struct RenderSandbox {
    Camera* camera = nullptr;
    SkinnedMeshRenderer* puppet = nullptr;
    LineRenderer* web = nullptr;
    ParticleSystem* sparks = nullptr;
};

RenderSandbox BuildRenderSandbox();

} // namespace wf
