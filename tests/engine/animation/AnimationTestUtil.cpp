/*
 * Gives the animation tests their files on disk, bone chains and angle measurements. A
 * TempAssetRoot puts its folder ahead of the built-in assets for as long as it lives, and each
 * write empties the resource cache so the next load sees it. The roots are shared by the whole
 * process, so two of these objects must not overlap.
 */
#include "tests/engine/animation/AnimationTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace wf {

TempAssetRoot::TempAssetRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-animation-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so the string holds the real folder name
    // afterwards.
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "could not make a temporary asset folder";
    _dir = pattern;
    Resources::SetRoots({_dir}, WEBFLING_ASSET_ROOT);
}

TempAssetRoot::~TempAssetRoot() {
    Resources::SetRoots({}, {});
    // With an error code remove_all reports failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

void TempAssetRoot::Write(const std::string& resourcePath, const std::string& json) const {
    const std::filesystem::path file = _dir / (resourcePath + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    out << json;
    ASSERT_TRUE(out.good()) << "could not write " << file;
    // A file written again must be read again.
    Resources::ClearCache();
}

Transform& MakeChain(Transform& root, std::string_view path) {
    Transform* parent = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // An existing child is reused, so "body/head" and then "body/arm" share one body.
        Transform* next = parent->Find(name);
        parent = next ? next : &GameObject::Create(name, parent).GetTransform();
    }
    return *parent;
}

float YawOf(const Quat& q) {
    const Vec3 f = q * math::Forward();
    return std::atan2(f.x, f.z) * math::Rad2Deg;
}

float AngleBetween(const Vec3& a, const Vec3& b) {
    const Vec3 na = glm::normalize(a), nb = glm::normalize(b);
    // atan2 stays accurate near 0 and 180 degrees, where acos of the dot product loses precision.
    return std::atan2(glm::length(glm::cross(na, nb)), glm::dot(na, nb)) * math::Rad2Deg;
}

float AngleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // past 1, where acos gives NaN, hence the cap.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2.0f * std::acos(d) * math::Rad2Deg;
}

} // namespace wf
