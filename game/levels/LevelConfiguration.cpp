/*
 * Registers the fields of the two level data assets by name, and installs the function that turns
 * a LevelConfiguration event argument into text.
 */
#include "game/levels/LevelConfiguration.h"

#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"

WF_DATA_ASSET(wf::ColorData) {
    t.Field("skyColor", &wf::ColorData::skyColor);
    t.Field("groundColor", &wf::ColorData::groundColor);
    t.Field("fogColor", &wf::ColorData::fogColor);
}

WF_DATA_ASSET(wf::LevelConfiguration) {
    t.Field("colorsData", &wf::LevelConfiguration::colorsData);
    t.Field("leftColliderOffset", &wf::LevelConfiguration::leftColliderOffset);
    t.Field("rightColliderOffset", &wf::LevelConfiguration::rightColliderOffset);
    t.Field("topColliderOffset", &wf::LevelConfiguration::topColliderOffset);
    t.Field("dontShowFog", &wf::LevelConfiguration::dontShowFog);
    t.Field("useContinuousWallColliders", &wf::LevelConfiguration::useContinuousWallColliders);
}

namespace {
// The constant exists for its initializer: the lambda runs during static initialization and sets
// the describer without any call from elsewhere. The text is the asset's resource path, or the
// plain type name when that path is empty.
[[maybe_unused]] const bool gConfigurationNamed = [] {
    wf::EventArgDescriber<wf::LevelConfiguration> = [](const wf::LevelConfiguration* c) {
        return c->GetResourcePath().empty() ? std::string("LevelConfiguration") : c->GetResourcePath();
    };
    return true;
}();
} // namespace
