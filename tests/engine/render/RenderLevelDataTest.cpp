// Level data places render components and shares materials by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

namespace wf {
namespace {

TEST(RenderLevelData, ACameraAndAGroundWithASharedMaterial) {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const auto root = std::filesystem::temp_directory_path() / ("webfling-render-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Materials");
    std::filesystem::create_directories(root / "Levels");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything loads it.
    std::ofstream(root / "Materials" / "Ground.json") << R"({"type": "Material", "fields": {"color": [0.2, 0.8, 0.3, 1]}})";
    std::ofstream(root / "Levels" / "Field.json") << R"({
      "name": "Field",
      "children": [
        {"name": "Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "fields": {"fieldOfView": 50, "rect": {"x": 0, "y": 0.08, "width": 1, "height": 1},
                                        "clearFlags": "SolidColor", "backgroundColor": [0.5, 0.7, 1, 1]}}]},
        {"name": "Ground", "components": [
          {"type": "MeshFilter", "fields": {"primitive": "Plane"}},
          {"type": "MeshRenderer", "fields": {"materials": ["Materials/Ground"]}}]},
        {"name": "Hill", "components": [
          {"type": "MeshFilter", "fields": {"primitive": "Sphere"}},
          {"type": "MeshRenderer", "fields": {"materials": ["Materials/Ground"]}}]}
      ]})";
    // The roots are shared by the whole process. They must point at the temporary directory before
    // the first load, since asset paths such as "Levels/Field" are resolved against them.
    Resources::SetRoots({}, root);
    {
        // The inner scope destroys the engine, and the objects living in it, before the roots are
        // reset and the files deleted.
        Engine engine;
        auto level = Instantiate("Levels/Field");
        ASSERT_TRUE(level) << level.ErrorText();
        GameObject& field = *level.Value();
        Camera* camera = field.GetTransform().Find("Camera")->GetGameObject().GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        // The main camera is found through the "MainCamera" tag given in the level data; no code
        // registers it.
        EXPECT_EQ(Camera::GetMain(), camera);
        EXPECT_FLOAT_EQ(camera->rect.y, 0.08f);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 50);

        GameObject& ground = field.GetTransform().Find("Ground")->GetGameObject();
        GameObject& hill = field.GetTransform().Find("Hill")->GetGameObject();
        EXPECT_EQ(ground.GetComponent<MeshFilter>()->GetMesh(), PrimitiveMesh::Get(PrimitiveType::Plane));
        auto groundMat = ground.GetComponent<MeshRenderer>()->GetSharedMaterial();
        ASSERT_NE(groundMat, nullptr);
        // Both renderers name "Materials/Ground", and the pointers must be equal, not just the
        // colours. Loading a copy for each renderer would still look right but would stop a later
        // tint of the ground from reaching the hill.
        EXPECT_EQ(groundMat, hill.GetComponent<MeshRenderer>()->GetSharedMaterial()) << "one asset, shared";
        EXPECT_FLOAT_EQ(groundMat->GetColor().g, 0.8f);
    }
    // Puts back empty roots so that later tests in this process do not look in a directory that is
    // about to vanish.
    Resources::SetRoots({}, {});
    std::filesystem::remove_all(root);
}

TEST(RenderLevelData, AMaterialNamesItsTextureByPathAndABadOneIsRefusedByName) {
    const auto root = std::filesystem::temp_directory_path() / ("webfling-render-tex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Materials");
    std::filesystem::create_directories(root / "Textures");
    // A real PNG from the asset tree, so the 64 x 16 size checked below comes from decoding an
    // actual file.
    std::filesystem::copy_file(std::filesystem::path(WEBFLING_ASSET_ROOT) / "Textures" / "WebStrand.png",
                               root / "Textures" / "WebStrand.png");
    // The file exists under the right name but holds text, so the failure comes from decoding and
    // not from a missing path.
    std::ofstream(root / "Textures" / "Broken.png") << "not a png";
    std::ofstream(root / "Materials" / "Web.json") << R"({"type": "Material", "fields": {"texture": "Textures/WebStrand"}})";
    std::ofstream(root / "Materials" / "Bad.json") << R"({"type": "Material", "fields": {"texture": "Textures/Broken"}})";
    Resources::SetRoots({}, root);
    {
        auto web = Resources::LoadDataAsset("Materials/Web");
        ASSERT_TRUE(web) << web.ErrorText();
        // Data assets come back through a base type; the "type" field in the JSON decides the
        // concrete class, which the cast confirms.
        auto* material = dynamic_cast<Material*>(web.Value().get());
        ASSERT_NE(material, nullptr);
        ASSERT_NE(material->GetMainTexture(), nullptr);
        EXPECT_EQ(material->GetMainTexture()->GetWidth(), 64);
        EXPECT_EQ(material->GetMainTexture()->GetHeight(), 16);
        // A texture set in code is drawn in its place.
        material->mainTexture = std::make_shared<Texture>(Image(2, 2));
        // Width 2 instead of 64 shows that the texture assigned in code wins over the one named by
        // path.
        EXPECT_EQ(material->GetMainTexture()->GetWidth(), 2);

        auto bad = Resources::LoadDataAsset("Materials/Bad");
        ASSERT_FALSE(bad);
        // Loading fails as a whole instead of giving a material without its texture. The message
        // has to carry the asset file, the field and the reason, so that whoever edits the data
        // can find the mistake from the text alone.
        EXPECT_NE(bad.ErrorText().find("Materials/Bad.json"), std::string::npos) << bad.ErrorText();
        EXPECT_NE(bad.ErrorText().find("\"texture\""), std::string::npos) << bad.ErrorText();
        EXPECT_NE(bad.ErrorText().find("not a readable PNG"), std::string::npos) << bad.ErrorText();
    }
    Resources::SetRoots({}, {});
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace wf
