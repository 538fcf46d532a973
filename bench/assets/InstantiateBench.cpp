// Instantiating a 200-object level prefab from parsed JSON against the floor
// of building the same 200 objects, with the same components and field
// values, directly in code. Both build inside an object build and commit it;
// freeing the objects is left out of the timing. Prints ns per object and the
// ratio.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace wf::bench {

enum class Axis { All, Horizontal, Vertical };

// The fields cover floats, a vector, an enum and a reference to another object's Transform, so the
// JSON route has to convert each of these kinds while BuildInCode merely assigns them.
class BodyPart final : public Component {
public:
    float mass = 1;          // kg
    float pinWeight = 1;     // 0..1
    Vec3 offset{0, 0, 0};
    Axis axis = Axis::All;
    Ref<Transform> pivot;
};

class Tint final : public Component {
public:
    Color color;
    bool glow = false;
    std::string label;
};

// Ties the spelling used in the level JSON to the enum value; MakeLevel writes "Horizontal", so
// that name has to stay registered here.
WF_ENUM(Axis) {
    t.Value("All", Axis::All);
    t.Value("Horizontal", Axis::Horizontal);
    t.Value("Vertical", Axis::Vertical);
}

// These names must match the keys under "fields" in MakeLevel. BuildInCode sets the members
// directly and does not depend on them.
WF_COMPONENT(BodyPart) {
    t.Field("mass", &BodyPart::mass);
    t.Field("pinWeight", &BodyPart::pinWeight);
    t.Field("offset", &BodyPart::offset);
    t.Field("axis", &BodyPart::axis);
    t.Field("pivot", &BodyPart::pivot);
}

WF_COMPONENT(Tint) {
    t.Field("color", &Tint::color);
    t.Field("glow", &Tint::glow);
    t.Field("label", &Tint::label);
}

// The root, 20 groups and 9 parts in each group but the last, which has 8:
// 200 objects.
constexpr int Groups = 20;
constexpr int PartsPerGroup = 9;
// 1 root + 20 * (1 group + 9 parts) = 201, less the one part the last group lacks = 200. Both
// benchmarks check their builds against this, so it must change together with the part counts in
// MakeLevel and BuildInCode.
constexpr int ObjectCount = 1 + Groups * (1 + PartsPerGroup) - 1;

// Each part sits under its group, with the group as its pivot.
nlohmann::json MakeLevel() {
    using nlohmann::json;
    json groups = json::array();
    for (int g = 0; g < Groups; ++g) {
        json parts = json::array();
        const int partCount = g == Groups - 1 ? PartsPerGroup - 1 : PartsPerGroup;
        for (int p = 0; p < partCount; ++p) {
            // In nlohmann's brace syntax a list made up of pairs that start with a string becomes
            // an object, and other lists become arrays; an extra or missing brace changes the
            // shape without a compile error. The pivot is given as the group's name, since JSON
            // cannot hold the pointer BuildInCode uses. Part names repeat from group to group, but
            // group names are unique.
            parts.push_back({{"name", "Part" + std::to_string(p)},
                             {"transform", {{"position", {p * 0.1, 0, 0}}}},
                             {"components",
                              {{{"type", "BodyPart"},
                                {"fields",
                                 {{"mass", 2.5},
                                  {"pinWeight", 0.5},
                                  {"offset", {0, 1, 0}},
                                  {"axis", "Horizontal"},
                                  {"pivot", "Group" + std::to_string(g)}}}},
                               {{"type", "Tint"},
                                {"fields", {{"color", {1, 0.5, 0.25, 1}}, {"glow", true}, {"label", "part"}}}}}}});
        }
        groups.push_back({{"name", "Group" + std::to_string(g)},
                          {"transform", {{"position", {g, 0, 0}}}},
                          {"children", std::move(parts)}});
    }
    return {{"name", "Level"}, {"children", std::move(groups)}};
}

// Builds the same tree as MakeLevel describes, so names, positions and field values must be kept
// equal in both or the ratio compares different work. It works on the current engine, so the
// caller must have one alive. The scope closes on return, which puts its closing work inside the
// timed section.
void BuildInCode() {
    ObjectBuildScope scope;
    Engine& e = Engine::Current();
    GameObject& root = e.CreateObject("Level");
    for (int g = 0; g < Groups; ++g) {
        GameObject& group = e.CreateObject("Group" + std::to_string(g));
        group.GetTransform().SetParent(&root.GetTransform(), false);
        group.GetTransform().SetLocalPosition({static_cast<float>(g), 0, 0});
        const int parts = g == Groups - 1 ? PartsPerGroup - 1 : PartsPerGroup;
        for (int p = 0; p < parts; ++p) {
            GameObject& part = e.CreateObject("Part" + std::to_string(p));
            part.GetTransform().SetParent(&group.GetTransform(), false);
            part.GetTransform().SetLocalPosition({p * 0.1f, 0, 0});
            BodyPart& body = part.AddComponent<BodyPart>();
            body.mass = 2.5f;
            body.pinWeight = 0.5f;
            body.offset = {0, 1, 0};
            body.axis = Axis::Horizontal;
            body.pivot.Reset(&group.GetTransform());
            Tint& tint = part.AddComponent<Tint>();
            tint.color = {1, 0.5f, 0.25f, 1};
            tint.glow = true;
            tint.label = "part";
        }
    }
}

// Climbs from the first listed object to its root and destroys from there, until the list is
// empty. The front is fetched anew on each pass because destroying changes the list, so no
// iterator or reference into it may be kept across the call.
void FreeAll(Engine& engine) {
    while (!engine.GetObjects().empty()) {
        GameObject* top = engine.GetObjects().front().get();
        engine.DestroyNow(top->GetTransform().GetRoot().GetGameObject());
    }
}

void BuildDirectlyInCode(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        BuildInCode();
        // The clock stops before the check and the cleanup, so just the build is measured.
        state.PauseTiming();
        // The count also shows whether the previous round was cleared: 200 leftovers would make it
        // 400.
        if (engine.ObjectCount() != ObjectCount) state.SkipWithError("built the wrong number of objects");
        FreeAll(engine);
        state.ResumeTiming();
    }
}
BENCHMARK(BuildDirectlyInCode);

void InstantiateFromJson(benchmark::State& state) {
    Engine engine;
    // Made once, ahead of the loop, so building the JSON tree is not part of the measured time.
    Prefab prefab("Bench/Level", "Bench/Level.json", MakeLevel(), false);
    for (auto _ : state) {
        auto level = Instantiate(prefab);
        state.PauseTiming();
        if (!level || engine.ObjectCount() != ObjectCount) state.SkipWithError("the prefab did not build");
        FreeAll(engine);
        state.ResumeTiming();
    }
}
BENCHMARK(InstantiateFromJson);


} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.nsPerIteration;
    // The keys are the benchmark function names as registered, so renaming a function means
    // changing its string here too.
    auto floor = t.find("BuildDirectlyInCode");
    auto json = t.find("InstantiateFromJson");
    // A command-line filter can leave either benchmark out, in which case no summary is printed;
    // the last test keeps the ratio from dividing by zero. Times are per iteration, in nanoseconds
    // by default, and one iteration is a whole level: 400000 ns against 100000 ns would print 2000
    // and 500 ns/object, 4.0x.
    if (floor != t.end() && json != t.end() && floor->second > 0)
        std::printf("%d objects: InstantiateFromJson %.0f ns/object, BuildDirectlyInCode %.0f ns/object: %.1fx\n",
                    wf::bench::ObjectCount, json->second / wf::bench::ObjectCount,
                    floor->second / wf::bench::ObjectCount, json->second / floor->second);
    benchmark::Shutdown();
    return 0;
}
