/*
 * Keeps a fixed pool of pieces that Awake builds inactive, Burst launches and Update moves until
 * they expire. The `live` flag links the three: Burst sets it, Update skips pieces without it and
 * clears it at the end of a flight. No objects are created or destroyed after Awake, so changing
 * the piece count or colours later has no effect on the pool.
 */
#include "game/presentation/ConfettiBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace wf {

void ConfettiBurst::Awake() {
    // A negative count gives an empty pool, and Burst then does nothing.
    const int count = std::max(0, pieceCount);
    _pieces.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RectTransform& rect = RectTransform::CreateObject("Piece" + std::to_string(i), &GetTransform());
        rect.SetSizeDelta(pieceSize);
        UiImage& image = rect.GetGameObject().AddComponent<UiImage>();
        image.raycastTarget = false; // confetti never takes a press from the play area
        // Colours repeat in order: with four of them, piece 5 takes colors[1]. The empty check
        // also keeps the modulo from dividing by zero.
        if (!colors.empty()) image.color = colors[static_cast<size_t>(i) % colors.size()];
        rect.GetGameObject().SetActive(false);
        _pieces[static_cast<size_t>(i)].rect = Ref<RectTransform>(&rect);
        _pieces[static_cast<size_t>(i)].image = Ref<UiImage>(&image);
    }
}

void ConfettiBurst::Burst() {
    // Pieces still in flight are not skipped, so a second Burst pulls them back to the centre and
    // throws them again.
    for (Piece& p : _pieces) {
        RectTransform* rect = p.rect.Get();
        if (!rect) continue;
        const float angle = glm::radians(Random::Range(-spreadDegrees, spreadDegrees));
        const float speed = Random::Range(minSpeed, maxSpeed);
        // The angle is measured from straight up, hence sine for x and cosine for y. At 0 degrees
        // the piece goes straight up; at 70 degrees and speed 1000 the velocity is about (940,
        // 342).
        p.velocity = Vec2(std::sin(angle), std::cos(angle)) * speed;
        // Up to two turns a second, in either direction.
        p.spin = Random::Range(-720.0f, 720.0f);
        p.age = 0;
        p.live = true;
        rect->SetAnchoredPosition(Vec2(0));
        rect->GetTransform().SetLocalEulerAngles(Vec3(0, 0, Random::Range(0.0f, 360.0f)));
        rect->GetGameObject().SetActive(true);
    }
}

void ConfettiBurst::Update() {
    const float dt = Time::UnscaledDeltaTime();
    for (Piece& p : _pieces) {
        if (!p.live) continue;
        RectTransform* rect = p.rect.Get();
        p.age += dt;
        // Pieces that pass this test have an age below `lifetime`, which keeps the fade's division
        // by `lifetime` away from zero.
        if (!rect || p.age >= lifetime) {
            p.live = false;
            if (rect) rect->GetGameObject().SetActive(false);
            continue;
        }
        // Velocity is updated before the position, so the move uses this frame's speed. The drag
        // is exponential to suit uneven frame times: the factors of two 0.01 s frames multiply to
        // that of one 0.02 s frame.
        p.velocity.y -= gravity * dt;
        // Paper drifts: air holds the pieces back, more the faster they go.
        p.velocity *= std::exp(-1.6f * dt);
        rect->SetAnchoredPosition(rect->GetAnchoredPosition() + p.velocity * dt);
        Vec3 euler = rect->GetTransform().GetLocalEulerAngles();
        euler.z += p.spin * dt;
        rect->GetTransform().SetLocalEulerAngles(euler);
        // Full colour for the first half of the flight, then a fade to nothing.
        if (UiImage* image = p.image.Get()) image->color.a = std::clamp(2.0f * (1.0f - p.age / lifetime), 0.0f, 1.0f);
    }
}

int ConfettiBurst::LivePieces() const {
    return static_cast<int>(std::count_if(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.live; }));
}

} // namespace wf

WF_COMPONENT(wf::ConfettiBurst) {
    t.Field("pieceCount", &wf::ConfettiBurst::pieceCount);
    t.Field("lifetime", &wf::ConfettiBurst::lifetime);
    t.Field("minSpeed", &wf::ConfettiBurst::minSpeed);
    t.Field("maxSpeed", &wf::ConfettiBurst::maxSpeed);
    t.Field("spreadDegrees", &wf::ConfettiBurst::spreadDegrees);
    t.Field("gravity", &wf::ConfettiBurst::gravity);
    t.Field("pieceSize", &wf::ConfettiBurst::pieceSize);
    t.Field("colors", &wf::ConfettiBurst::colors);
    t.Method("Burst", &wf::ConfettiBurst::Burst);
}
