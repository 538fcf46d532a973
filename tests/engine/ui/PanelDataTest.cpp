// Panels are prefab files: loaded by path, instantiated, and their buttons
// call what level data bound to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTexture.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf::test {

// Stands in for game code behind a button: the count shows whether a tap reached the bound method,
// and how many times.
struct PanelCounter : Component {
    int opened = 0;
    void Open() { ++opened; }
};

} // namespace wf::test

// The panel's JSON names the component and its method as strings, so both must be registered for
// the file to load and the binding to be found. The macro sits outside the namespaces and takes
// the fully qualified type.
WF_COMPONENT(wf::test::PanelCounter) { t.Method("Open", &wf::test::PanelCounter::Open); }

namespace wf::test {
namespace {

class PanelDataTest : public UiTestScene {
protected:
    // The process id keeps test processes running at the same time out of each other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("webfling-panels-" + std::to_string(::getpid()));
    void SetUp() override {
        UiTestScene::SetUp();
        std::filesystem::create_directories(root / "Panels");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it. The counter is on the panel's root and not on Resume, so the button's
        // target "." has to lead to the root. Resume covers (100, 100) to (500, 300) in canvas
        // units, inside a group faded to half.
        std::ofstream(root / "Panels" / "Pause.json") << R"({
          "name": "PausePanel",
          "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}, {"type": "PanelCounter"}],
          "children": [
            {"name": "Group", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
              {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
             "children": [
               {"name": "Resume", "components": [
                 {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                      "anchoredPosition": [100, 100], "sizeDelta": [400, 200]}},
                 {"type": "UiImage", "fields": {"color": "#FF8800"}},
                 {"type": "Button", "fields": {"onClick": [{"target": ".", "component": "PanelCounter", "method": "Open"}]}}]},
               {"name": "Title", "components": [
                 {"type": "RectTransform", "fields": {"anchoredPosition": [0, 600], "sizeDelta": [800, 120]}},
                 {"type": "Text", "fields": {"text": "Paused", "fontSize": 64, "alignment": "MiddleCenter"}}]}
             ]}
          ]})";
        Resources::SetRoots({}, root);
    }
    void TearDown() override {
        // The roots are static and outlive the fixture, so they are reset before the directory
        // they point to is removed.
        Resources::SetRoots({}, {});
        std::filesystem::remove_all(root);
    }
};

TEST_F(PanelDataTest, APanelFromDataTakesTapsAndCallsItsBinding) {
    // The path is relative to the root given in SetUp and leaves out the .json extension.
    auto panel = Instantiate("Panels/Pause");
    ASSERT_TRUE(panel) << panel.ErrorText();
    GameObject& go = *panel.Value();
    auto* counter = go.GetComponent<PanelCounter>();
    ASSERT_NE(counter, nullptr);
    Text* title = go.GetTransform().Find("Group/Title")->GetGameObject().GetComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Paused");
    // Inside Resume's rectangle; the group's alpha of 0.5 must not keep the tap from the button.
    // The later tap at (900, 900) is outside it.
    Tap({200, 200});
    EXPECT_EQ(counter->opened, 1);
    Tap({900, 900});
    EXPECT_EQ(counter->opened, 1) << "a tap beside the button does nothing";
}

// A PNG whose header claims `width` x `height` RGBA pixels and holds none.
std::string PngClaiming(uint32_t width, uint32_t height) {
    // PNG stores its integers with the high byte first: 9000 is 0x2328 and becomes the bytes 00 00
    // 23 28.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string png = "\x89PNG\r\n\x1a\n";
    // The 13 header bytes are width, height and five single bytes: 8 bits per channel, colour type
    // 6 (RGBA), then three zeros. The braces build the string from a list of characters, so the
    // zeros are kept, where a string literal would end at the first one. Checksum fields are plain
    // zeros, as the tests look at the claimed size.
    png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string{8, 6, 0, 0, 0} + be32(0);
    png += be32(0) + "IEND" + be32(0);
    return png;
}

TEST_F(PanelDataTest, AnOversizedOrGarbageSpriteIsNamedAndThePanelStillComesUp) {
    // A sprite is decoded under the limits of every texture: a header
    // claiming 9,000 pixels a side would be allocated before it is read.
    // The panel naming it is refused with the file and the reason; the next
    // panel comes up as ever.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // At 4 bytes a pixel, 9000 x 9000 would need 324,000,000 bytes, from a file of a few dozen.
    // The empty case still writes a file, so the reason must be its emptiness and not a missing
    // file.
    const Case cases[] = {{"Huge", PngClaiming(9000, 9000), "at most 8192 a side"},
                          {"Garbage", "this is no picture at all", "could not be decoded"},
                          {"Empty", "", "empty"}};
    std::filesystem::create_directories(root / "Panels" / "Sprites");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = root / "Panels" / "Sprites" / (std::string(c.name) + ".png");
        // Binary mode keeps the carriage return and line feed in the PNG signature as they are.
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The sprite is named without its extension, as in "Panels/Sprites/Huge", while the
        // message checked below must name "Huge.png".
        std::ofstream(root / "Panels" / (std::string(c.name) + "Panel.json"))
            << R"({"name": "WithSprite", "components": [{"type": "Canvas"}], "children": [{"name": "Picture",
                 "components": [{"type": "RectTransform"}, {"type": "UiImage", "fields": {"sprite": "Panels/Sprites/)"
            << c.name << R"("}}]}]})";
        LogCapture log;
        auto panel = Instantiate(std::string("Panels/") + c.name + "Panel");
        // The complaint may come through the log or in the returned error, so both are joined and
        // searched together. A panel that comes up anyway passes too, provided its image has no
        // sprite.
        const std::string said = log.All() + (panel ? std::string() : panel.ErrorText());
        if (panel) {
            UiImage* image = panel.Value()->GetTransform().Find("Picture")->GetGameObject().GetComponent<UiImage>();
            ASSERT_NE(image, nullptr);
            EXPECT_FALSE(image->sprite) << "no sprite from a bad file";
        }
        EXPECT_NE(said.find(std::string(c.name) + ".png"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_TRUE(Instantiate("Panels/Pause")) << "a good panel after a bad one";

        // A fresh capture leaves out what the panel load logged, so the count of one covers this
        // direct load alone.
        LogCapture direct;
        EXPECT_EQ(UiTexture::LoadPng(file), nullptr);
        EXPECT_EQ(direct.Count(LogLevel::Error, file.string()), 1) << direct.All();
    }
}

} // namespace
} // namespace wf::test
