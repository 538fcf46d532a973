#pragma once
// A flat ribbon drawn along a path and clipped to a range of it: the part
// from clipFrom to clipTo (fractions of the path's length) is shown. The
// mesh goes into the MeshFilter on this object, made if missing, and is
// rebuilt only when the range or the path changes.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Mesh;
class MeshFilter;
class SplinePath;

class SplineMesh : public Component {
public:
    // ---- designer-set ----
    // Empty: the path on this object.
    Ref<SplinePath> path;
    float width = 0.3f;        // metres
    Vec3 normal{0, 1, 0};      // the ribbon faces this way (this object's space)
    float clipFrom = 0.0f;     // 0..1
    float clipTo = 1.0f;       // 0..1, not below clipFrom

    void Awake() override;
    void LateUpdate() override;

    // Clamped to 0..1; `to` below `from` shows nothing.
    void SetClipRange(float from, float to);
    float GetClipFrom() const { return clipFrom; }
    float GetClipTo() const { return clipTo; }
    // The mesh as last built (rebuilding first if it is stale); none without a path.
    std::shared_ptr<const Mesh> GetMesh();

private:
    void Rebuild();
    bool IsStale() const;

    Ref<MeshFilter> _filter;
    std::shared_ptr<Mesh> _mesh;
    float _builtFrom = -1, _builtTo = -1, _builtWidth = -1;
    std::vector<Vec3> _builtPoints;
    Mat4 _builtRelative{0.0f};
};

} // namespace wf
