// Panels are prefab files: loaded by path, instantiated, and their buttons
// call what level data bound to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf::test {

struct PanelCounter : Component {
    int opened = 0;
    void Open() { ++opened; }
};

} // namespace wf::test

WF_COMPONENT(wf::test::PanelCounter) { t.Method("Open", &wf::test::PanelCounter::Open); }

namespace wf::test {
namespace {

class PanelDataTest : public UiTestScene {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("webfling-panels-" + std::to_string(::getpid()));
    void SetUp() override {
        UiTestScene::SetUp();
        std::filesystem::create_directories(root / "Panels");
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
        Resources::SetRoots({}, {});
        std::filesystem::remove_all(root);
    }
};

TEST_F(PanelDataTest, APanelFromDataTakesTapsAndCallsItsBinding) {
    auto panel = Instantiate("Panels/Pause");
    ASSERT_TRUE(panel) << panel.ErrorText();
    GameObject& go = *panel.Value();
    auto* counter = go.GetComponent<PanelCounter>();
    ASSERT_NE(counter, nullptr);
    Text* title = go.GetTransform().Find("Group/Title")->GetGameObject().GetComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Paused");
    Tap({200, 200});
    EXPECT_EQ(counter->opened, 1);
    Tap({900, 900});
    EXPECT_EQ(counter->opened, 1) << "a tap beside the button does nothing";
}

} // namespace
} // namespace wf::test
