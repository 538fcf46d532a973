#pragma once
// A burst of paper squares over the interface: Burst() throws every piece up
// and out from the object's centre; they tumble under gravity, fade and are
// gone within `lifetime` seconds of real time (the win they celebrate runs on
// real time too, so slow motion does not keep them hanging). The pieces are
// made once, when created, as children of this object's RectTransform.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class RectTransform;
class UiImage;

class ConfettiBurst : public Component {
public:
    // Designer-set.
    int pieceCount = 60;
    float lifetime = 1.8f;          // seconds of real time, under the 2 s before the next level
    float minSpeed = 900;           // canvas units per second
    float maxSpeed = 1900;          // canvas units per second
    float spreadDegrees = 70;       // half-angle of the cone about straight up
    float gravity = 2600;           // canvas units per second squared
    Vec2 pieceSize{26, 16};         // canvas units
    std::vector<Color> colors{{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};

    void Awake() override;
    void Update() override;

    void Burst();
    // Pieces in the air now.
    int LivePieces() const;

private:
    struct Piece {
        Ref<RectTransform> rect;
        Ref<UiImage> image;
        Vec2 velocity{0};
        float spin = 0; // degrees per second
        float age = 0;
        bool live = false;
    };
    std::vector<Piece> _pieces;
};

} // namespace wf
