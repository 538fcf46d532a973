/*
 * Builds a puppet's skinned mesh, with its face and blend shapes, around the joints of a skeleton,
 * and makes the materials that go with it. Build turns the joints into mesh-space points, hangs
 * boxes and prisms on them as submesh 0, then lays the face on the front of the head as submesh 1.
 * While adding the face it notes which vertices belong to which feature, and the expressions are
 * computed from those ranges once the mesh exists. Bind poses come last, from the same pose the
 * joints were read in, so the bones must not move during a build.
 */
#include "game/puppets/PuppetMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace wf {
namespace {

using B = PuppetBone;

// Face features, for the blend shapes: which vertices are what.
enum class Feature { EyeWhite, Pupil, Brow, Mouth };
// Covers the vertices from start up to but not including end, as counted by the builder. The
// centre is the point the expression offsets are measured from.
struct FeatureRange {
    Feature kind;
    float side; // -1 left (−X), +1 right, 0 centre
    size_t start, end;
    Vec3 centre;
};

// Ties a vertex wholly to one bone. The enum value is used directly as the bone index, so bone
// lists and bind poses must follow PuppetBone order. The three spare slots name bone 0 but weigh
// nothing.
BoneWeight Rigid(PuppetBone b) {
    BoneWeight w;
    w.bones = {static_cast<uint16_t>(b), 0, 0, 0};
    w.weights = {1, 0, 0, 0};
    return w;
}

} // namespace

// The order must match PuppetExpression, because Build uses one counter both as the enum value and
// as the index here.
const std::array<std::string, PuppetExpressionCount>& PuppetMeshBuilder::GetExpressionNames() {
    static const std::array<std::string, PuppetExpressionCount> names = {"Scream", "Angry", "Happy", "Smile", "Sad"};
    return names;
}

// Expects the skeleton upright along y and facing +Z in mesh space, since the torso, head and
// shoes are axis-aligned boxes. Returns null, after logging, when a bone is missing or the count
// is wrong.
std::shared_ptr<Mesh> PuppetMeshBuilder::Build(const std::vector<Transform*>& bones, const Transform& meshSpace,
                                               const PuppetLook& look) {
    if (bones.size() != PuppetBoneCount || std::any_of(bones.begin(), bones.end(), [](Transform* t) { return !t; })) {
        Log::Error("puppet mesh: needs the ", PuppetBoneCount, " bones pelvis .. lowerLegRight, got ", bones.size(),
                   " (or a missing one); no mesh made");
        return nullptr;
    }
    // Joint positions in mesh space.
    std::array<Vec3, PuppetBoneCount> j;
    for (size_t i = 0; i < j.size(); ++i) j[i] = meshSpace.InverseTransformPoint(bones[i]->GetPosition());
    auto at = [&](PuppetBone b) { return j[static_cast<size_t>(b)]; };

    MeshBuilder mb;
    // ---- body (submesh 0) ----
    mb.SetSubMesh(0);
    const Vec3 hipL = at(B::UpperLegLeft), hipR = at(B::UpperLegRight);
    // The extra 0.1 reaches past the thigh's 0.095 radius. Hips at x = -0.1 and 0.1 give 0.2, so a
    // pelvis box 0.4 wide.
    const float hipHalf = std::abs(hipR.x - hipL.x) * 0.5f + 0.1f;
    const Vec3 pelvis = at(B::Pelvis), spine = at(B::Spine), chest = at(B::Chest), neck = at(B::Head);
    const float shoulderHalf = std::abs(at(B::UpperArmRight).x - at(B::UpperArmLeft).x) * 0.5f;

    mb.SetBoneWeight(Rigid(B::Pelvis));
    mb.SetColor(look.pants);
    const float hipBottom = std::min(hipL.y, hipR.y) - 0.07f;
    mb.AddBox({pelvis.x, (hipBottom + spine.y) * 0.5f, pelvis.z}, {hipHalf * 2, spine.y - hipBottom, 0.24f}, 0.03f);

    mb.SetBoneWeight(Rigid(B::Spine));
    mb.SetColor(look.shirt);
    // Runs from 0.01 below the spine joint to 0.03 above the chest joint, overlapping both
    // neighbours so that bending the torso opens no slit.
    mb.AddBox({spine.x, (spine.y + chest.y) * 0.5f + 0.01f, spine.z}, {hipHalf * 2 - 0.02f, chest.y - spine.y + 0.04f, 0.23f}, 0.04f);

    mb.SetBoneWeight(Rigid(B::Chest));
    mb.AddBox({chest.x, (chest.y + neck.y) * 0.5f, chest.z}, {shoulderHalf * 2 + 0.06f, neck.y - chest.y, 0.26f}, 0.05f);

    // Head: a big bevelled block with hair on top and the face on its front.
    mb.SetBoneWeight(Rigid(B::Head));
    mb.SetColor(look.skin);
    // The neck ends 0.07 above its joint while the head box starts at 0.06, so the two overlap by
    // 0.01.
    mb.AddPrism(neck - Vec3(0, 0.02f, 0), neck + Vec3(0, 0.07f, 0), {0.07f, 0.07f}, {0.07f, 0.07f}, 6);
    const Vec3 headSize(0.44f, 0.42f, 0.38f);
    const Vec3 head = neck + Vec3(0, 0.06f + headSize.y * 0.5f, 0);
    mb.AddBox(head, headSize, 0.07f);
    mb.SetColor(look.hair);
    // Set back by 0.03, the cap's front stops at 0.155 from the head's centre, short of the face
    // plane at 0.19.
    mb.AddBox(head + Vec3(0, headSize.y * 0.5f + 0.01f, -0.03f), {headSize.x + 0.03f, 0.08f, headSize.z - 0.01f}, 0.03f);
    mb.AddBox(head + Vec3(0, headSize.y * 0.2f, -headSize.z * 0.5f - 0.005f), {headSize.x - 0.02f, headSize.y * 0.6f, 0.05f}, 0.02f);

    // Limbs: six-sided prisms joint to joint, sleeves and trousers coloured.
    auto limb = [&](PuppetBone bone, const Vec3& from, const Vec3& to, float r0, float r1, Color c) {
        mb.SetBoneWeight(Rigid(bone));
        mb.SetColor(c);
        // The two ends must differ, as a zero length has no direction.
        const Vec3 dir = glm::normalize(to - from);
        // Overlap the joints a little so that bent limbs show no gaps.
        mb.AddPrism(from - dir * 0.03f, to + dir * 0.02f, {r0, r0}, {r1, r1}, 6, math::Pi / 6);
    };
    for (int side = 0; side < 2; ++side) {
        const PuppetBone upper = side ? B::UpperArmRight : B::UpperArmLeft;
        const PuppetBone lower = side ? B::LowerArmRight : B::LowerArmLeft;
        const Vec3 shoulder = at(upper), elbow = at(lower);
        const Vec3 dir = glm::normalize(elbow - shoulder);
        // The skeleton has no wrist joint, so the forearm simply continues the upper arm's line
        // for 0.25. The hand therefore hangs on the lower arm bone and turns with it; ankle and
        // shoe are done the same way on the shin.
        const Vec3 wrist = elbow + dir * 0.25f;
        limb(upper, shoulder, elbow, 0.075f, 0.065f, look.shirt);
        limb(lower, elbow, wrist, 0.058f, 0.05f, look.skin);
        mb.SetBoneWeight(Rigid(lower));
        mb.SetColor(look.skin);
        mb.AddBox(wrist + dir * 0.055f, {0.1f, 0.12f, 0.07f}, 0.02f);

        const PuppetBone thigh = side ? B::UpperLegRight : B::UpperLegLeft;
        const PuppetBone shin = side ? B::LowerLegRight : B::LowerLegLeft;
        const Vec3 hip = at(thigh), knee = at(shin);
        const Vec3 legDir = glm::normalize(knee - hip);
        const Vec3 ankle = knee + legDir * 0.37f;
        limb(thigh, hip, knee, 0.095f, 0.08f, look.pants);
        limb(shin, knee, ankle, 0.075f, 0.062f, look.pants);
        mb.SetBoneWeight(Rigid(shin));
        mb.SetColor(look.shoes);
        mb.AddBox(ankle + Vec3(0, 0, 0.05f), {0.14f, 0.1f, 0.27f}, 0.03f);
    }

    // ---- face (submesh 1), on the head's front plane ----
    mb.SetSubMesh(1);
    // Needed again because the limbs left the shin's weight set; without it the face would follow
    // a leg.
    mb.SetBoneWeight(Rigid(B::Head));
    const Vec3 front(0, 0, 1);
    const float faceZ = head.z + headSize.z * 0.5f;
    std::vector<FeatureRange> features;
    // The vertex count is the index of the next vertex, so one call before and one after a shape
    // give its range.
    auto begin = [&]() { return mb.GetVertexCount(); };
    for (float side : {-1.0f, 1.0f}) {
        // Lifted 0.004 off the head so the two surfaces don't flicker through each other; the
        // pupil sits another 0.004 in front.
        const Vec3 eye(head.x + side * 0.095f, head.y + 0.035f, faceZ + 0.004f);
        size_t s = begin();
        mb.SetColor(Color::White());
        mb.AddDisc(eye, {0.058f, 0.066f}, 10, front);
        features.push_back({Feature::EyeWhite, side, s, begin(), eye});
        s = begin();
        // Minus side moves both pupils towards the nose, for a gaze that meets slightly in front.
        const Vec3 pupil = eye + Vec3(-side * 0.012f, -0.006f, 0.004f);
        mb.SetColor(Color(0.05f, 0.05f, 0.07f, 1));
        mb.AddDisc(pupil, {0.03f, 0.034f}, 8, front);
        features.push_back({Feature::Pupil, side, s, begin(), pupil});
        s = begin();
        const Vec3 brow(head.x + side * 0.1f, head.y + 0.125f, faceZ + 0.004f);
        mb.SetColor(look.hair);
        mb.AddQuad(brow + Vec3(-0.055f, -0.014f, 0), brow + Vec3(0.055f, -0.014f, 0), brow + Vec3(0.055f, 0.014f, 0),
                   brow + Vec3(-0.055f, 0.014f, 0), front);
        features.push_back({Feature::Brow, side, s, begin(), brow});
    }
    {
        // The mouth: a strip between an upper and a lower lip line; neutral
        // is a thin closed line, the shapes open and bend it.
        const Vec3 mouth(head.x, head.y - 0.105f, faceZ + 0.004f);
        const size_t s = begin();
        mb.SetColor(look.mouth);
        constexpr int Columns = 8;
        const float halfWidth = 0.085f, halfHeight = 0.011f;
        // Cutting the strip into columns gives the lips points at nine x positions to bend at; a
        // single quad could only stay straight.
        for (int i = 0; i < Columns; ++i) {
            const float x0 = -halfWidth + 2 * halfWidth * i / Columns, x1 = -halfWidth + 2 * halfWidth * (i + 1) / Columns;
            mb.AddQuad(mouth + Vec3(x0, -halfHeight, 0), mouth + Vec3(x1, -halfHeight, 0), mouth + Vec3(x1, halfHeight, 0),
                       mouth + Vec3(x0, halfHeight, 0), front);
        }
        features.push_back({Feature::Mouth, 0, s, begin(), mouth});
    }

    // The recorded ranges index into these positions, so the builder has to keep vertices in the
    // order they were added.
    std::shared_ptr<Mesh> mesh = mb.Build("Puppet");
    const std::vector<Vec3>& p = mesh->GetPositions();

    // ---- expressions ----
    const float mouthHalf = 0.085f;
    for (int e = 0; e < PuppetExpressionCount; ++e) {
        // Starts at zero for the whole mesh, so vertices outside the face features stay still in
        // every expression.
        std::vector<Vec3> d(p.size(), Vec3(0));
        for (const FeatureRange& f : features) {
            for (size_t i = f.start; i < f.end; ++i) {
                const Vec3 r = p[i] - f.centre; // position within the feature
                Vec3& out = d[i];
                switch (static_cast<PuppetExpression>(e)) {
                case PuppetExpression::Scream:
                    if (f.kind == Feature::EyeWhite) out = Vec3(r.x * 0.25f, r.y * 0.35f, 0);
                    // Shrinks the pupil to 55% and cancels its inward and downward offset, which
                    // centres it in the widened eye.
                    if (f.kind == Feature::Pupil) out = Vec3(-r.x * 0.45f, -r.y * 0.45f, 0) + Vec3(f.side * 0.012f, 0.006f, 0);
                    if (f.kind == Feature::Brow) out = Vec3(0, 0.035f, 0);
                    if (f.kind == Feature::Mouth) {
                        // u runs from -1 to 1 between the mouth corners, so round is 1 in the
                        // middle and 0 at the corners. The middle of the lower lip drops 0.11,
                        // from -0.011 to -0.121. The clamp keeps rounding at the corners from
                        // giving the root a negative number.
                        const float u = r.x / mouthHalf, round = 1 - u * u;
                        // A tall open O: narrower, the jaw dropped, the top lifted.
                        out = Vec3(-r.x * 0.35f, r.y > 0 ? 0.02f * round + 0.005f : -0.1f * std::sqrt(std::max(round, 0.0f)) - 0.01f, 0);
                    }
                    break;
                case PuppetExpression::Angry:
                    // Only the upper half moves, like a lowered eyelid.
                    if (f.kind == Feature::EyeWhite && r.y > 0) out = Vec3(0, -r.y * 0.45f, 0);
                    if (f.kind == Feature::Pupil && r.y > 0) out = Vec3(0, -r.y * 0.3f, 0);
                    if (f.kind == Feature::Brow) {
                        // Inner ends (towards the nose) down hard: a frown.
                        const float inner = std::clamp(0.5f - f.side * r.x / 0.11f, 0.0f, 1.0f);
                        // On the right brow r.x = -0.055 is the inner end: inner is 1 and it drops
                        // 0.04, while the outer end rises 0.005. The side factor mirrors this on
                        // the left.
                        out = Vec3(0, -0.045f * inner + 0.005f, 0);
                    }
                    if (f.kind == Feature::Mouth) {
                        const float u = r.x / mouthHalf;
                        // Bends the corners down by about 0.022 and the middle up by 0.008, with
                        // the lips parted slightly.
                        out = Vec3(-r.x * 0.2f, -0.03f * u * u + 0.008f + (r.y > 0 ? 0.004f : -0.004f), 0);
                    }
                    break;
                case PuppetExpression::Happy:
                    if (f.kind == Feature::EyeWhite) out = Vec3(0, -r.y * 0.55f, 0);
                    if (f.kind == Feature::Pupil) out = Vec3(0, -r.y * 0.5f, 0);
                    if (f.kind == Feature::Brow) out = Vec3(0, 0.02f, 0);
                    if (f.kind == Feature::Mouth) {
                        const float u = r.x / mouthHalf, round = 1 - u * u;
                        // A wide open grin: corners up, the lower lip a deep curve.
                        out = Vec3(r.x * 0.2f, 0.04f * u * u + (r.y > 0 ? 0 : -0.06f * round), 0);
                    }
                    break;
                case PuppetExpression::Smile:
                    if (f.kind == Feature::Mouth) {
                        const float u = r.x / mouthHalf;
                        // Both lips get the same offset, so the mouth stays closed: corners rise
                        // 0.023, the middle sinks 0.012.
                        out = Vec3(r.x * 0.1f, 0.035f * u * u - 0.012f, 0);
                    }
                    if (f.kind == Feature::EyeWhite && r.y < 0) out = Vec3(0, -r.y * 0.3f, 0);
                    break;
                case PuppetExpression::Sad:
                    if (f.kind == Feature::Brow) {
                        // Inner ends up: worried.
                        const float inner = std::clamp(0.5f - f.side * r.x / 0.11f, 0.0f, 1.0f);
                        out = Vec3(0, 0.035f * inner - 0.008f, 0);
                    }
                    if (f.kind == Feature::EyeWhite && r.y > 0) out = Vec3(0, -r.y * 0.3f, 0);
                    if (f.kind == Feature::Pupil) out = Vec3(0, -0.012f, 0);
                    if (f.kind == Feature::Mouth) {
                        const float u = r.x / mouthHalf;
                        out = Vec3(-r.x * 0.1f, -0.04f * u * u + 0.012f, 0);
                    }
                    break;
                }
            }
        }
        // The offsets are moved away here, which is why each expression fills a fresh vector.
        mesh->AddBlendShape(GetExpressionNames()[static_cast<size_t>(e)], std::move(d));
    }

    std::vector<Mat4> bindPoses;
    const Mat4 meshToWorld = meshSpace.GetLocalToWorldMatrix();
    // Takes a mesh-space point into the bone's own space at build time. While the bones keep this
    // pose, skinning cancels out and the mesh looks as built. The order has to be that of the
    // bones, as vertex weights refer to them by index.
    for (Transform* bone : bones) bindPoses.push_back(bone->GetWorldToLocalMatrix() * meshToWorld);
    mesh->SetBindPoses(std::move(bindPoses));
    return mesh;
}

// The root's own transform serves as mesh space, so the skeleton is made under it before the mesh
// is measured.
SkinnedMeshRenderer& PuppetMeshBuilder::CreatePuppet(GameObject& root, const PuppetLook& look) {
    std::vector<Transform*> bones = PuppetSkeleton::CreateSkeleton(root.GetTransform());
    SkinnedMeshRenderer& r = root.AddComponent<SkinnedMeshRenderer>();
    r.sharedMesh = Build(bones, root.GetTransform(), look);
    for (Transform* b : bones) r.bones.emplace_back(b);
    // Material order follows the submeshes: body first, face second.
    r.SetSharedMaterials({MakeBodyMaterial(), MakeFaceMaterial()});
    return r;
}

std::shared_ptr<Material> PuppetMeshBuilder::MakeBodyMaterial() {
    return std::make_shared<Material>(Color::White(), "PuppetBody");
}

std::shared_ptr<Material> PuppetMeshBuilder::MakeFaceMaterial() {
    auto m = std::make_shared<Material>(Color::White(), "PuppetFace");
    // Unlit: eyes stay white and pupils black whichever way the head turns.
    m->lit = false;
    return m;
}

std::shared_ptr<Material> PuppetMeshBuilder::MakeDeadMaterial() {
    auto m = std::make_shared<Material>(Color(0.55f, 0.56f, 0.6f, 1), "PuppetDead");
    // Without this the shirt, skin and hair colours would show through the grey.
    m->useVertexColors = false;
    return m;
}

} // namespace wf
