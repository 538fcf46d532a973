#pragma once
// What the designer clicked: the object of the nearest collider under a
// screen point, along the camera's ray through it. Triggers count (they are
// level objects a designer tunes too); objects without colliders are picked
// from the scene tree instead.
#include "engine/core/Math.h"

namespace wf {

class Camera;
class GameObject;
class PhysicsWorld;

class ObjectPicker {
public:
    // `screen`: pixels of the game's frame, bottom-up. nullptr when the ray
    // meets nothing.
    static GameObject* Pick(PhysicsWorld& world, const Camera& camera, Vec2 screen);
};

} // namespace wf
