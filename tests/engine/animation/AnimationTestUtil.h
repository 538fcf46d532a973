#pragma once
// Shared by the animation tests: a throw-away asset root to write clip and
// controller files into, loading them, building bone chains, and reading
// angles off rotations.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Math.h"

namespace wf {

class Transform;

// A fresh folder searched before the built-in assets, so tests can add
// files next to the real ones; removed (and the roots emptied) at the end.
class TempAssetRoot {
public:
    TempAssetRoot();
    ~TempAssetRoot();
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    // Writes `<resourcePath>.json`.
    void Write(const std::string& resourcePath, const std::string& json) const;

private:
    std::filesystem::path _dir;
};

template <class T> std::shared_ptr<T> LoadOrFail(std::string_view path) {
    auto r = Resources::Load<T>(path);
    EXPECT_TRUE(r.Ok()) << r.ErrorText();
    return r.Ok() ? r.Value() : nullptr;
}

// Makes the chain of objects named by `path` ("body/head") under `root`;
// returns the last.
Transform& MakeChain(Transform& root, std::string_view path);

// Degrees the forward (+Z) of `q` is turned about Y, -180..180.
float YawOf(const Quat& q);
// Degrees between two directions.
float AngleBetween(const Vec3& a, const Vec3& b);
// Degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);

} // namespace wf
