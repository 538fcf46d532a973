#pragma once
// Small stand-ins for the game's level components and data assets, for the
// asset tests and the fixture validator. They record what the engine does to
// them so tests can tell when references were wired.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DataAsset.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/reflect/LayerIndex.h"

namespace wf::test {

class IPokeable {
public:
    virtual ~IPokeable() = default;
    virtual void Poke() = 0;
};

struct Palette final : DataAsset {
    Color skyColor;
    Color groundColor;
};

struct LookConfig final : DataAsset {
    AssetRef<Palette> colors;
    AssetRef<LookConfig> fallback;
    Vec3 topOffset{0, 0, 0};
    bool dontShowFog = false;
};

class Counter final : public Component {
public:
    int target = 1;
    int count = 0;
    DesignerEvent onDone;
    void Increment() {
        if (++count >= target && onDone.HasCalls()) onDone.Invoke();
    }
};

class Hinge final : public Component, public IPokeable {
public:
    float angle = 0;      // degrees
    float weight = 1;     // 0..1
    Ref<Transform> pivot;
    Ref<Counter> counter;
    Ref<IPokeable> partner;
    std::vector<Ref<GameObject>> linked;
    LayerIndex deadLayer;
    int pokes = 0;
    // What Awake saw, to prove references are wired before it runs.
    bool pivotSetAtAwake = false;
    void Awake() override { pivotSetAtAwake = static_cast<bool>(pivot); }
    void Poke() override { ++pokes; }
};

class LevelLook final : public Component {
public:
    AssetRef<LookConfig> config;
    std::string title;
};

} // namespace wf::test
