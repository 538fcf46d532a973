/*
 * Appends a message to errors for each fault it finds in a built level, and adds nothing when the
 * level passes. The checks do not stop at the first fault, so one run can report several, and
 * messages already in the list are kept.
 */
#include "game/levels/LevelCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/PuppetCounter.h"

namespace wf {

void LevelCheck::Check(const GameObject& root, const std::string& fileName, std::vector<std::string>& errors) {
    const std::string where = fileName + ": " + root.GetName();
    const auto* level = root.GetComponent<LevelComponent>();
    if (!level) errors.push_back(where + ": the level's root has no LevelComponent, so the game cannot play it");
    if (!root.GetComponentInChildren<PuppetCounter>(true))
        errors.push_back(where + ": the level has no PuppetCounter, so no death counts and it cannot be won");
    // The camera reference is read from LevelComponent, so without that component only its absence
    // is reported.
    if (level) {
        const Transform* camera = level->GetLevelCamera();
        if (!camera)
            errors.push_back(where + ": component LevelComponent: field \"levelCameraTransforms\": not set; the level "
                                     "needs its camera");
        else if (!camera->GetGameObject().GetComponent<Camera>())
            errors.push_back(where + ": component LevelComponent: field \"levelCameraTransforms\": \"" +
                             camera->GetGameObject().GetName() + "\" carries no Camera");
    }
    // Covers the cameras found under the root, not just the one the level names. The range test is
    // negated so that a NaN field of view, which fails the comparison, is reported too.
    for (const Camera* camera : root.GetComponentsInChildren<Camera>(true))
        if (!(camera->fieldOfView > 0 && camera->fieldOfView < 180))
            errors.push_back(fileName + ": " + camera->GetGameObject().GetName() +
                             ": component Camera: field \"fieldOfView\": " + std::to_string(camera->fieldOfView) +
                             " degrees; a view needs more than 0 and less than 180");
}

// Case matters: "MySandbox2" counts as a sandbox, "sandbox" does not.
bool LevelCheck::IsSandbox(std::string_view levelName) { return levelName.find("Sandbox") != std::string_view::npos; }

} // namespace wf
