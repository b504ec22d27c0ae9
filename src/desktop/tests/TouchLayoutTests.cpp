// The on-screen controls' default places are the gameplay HUD's own rectangles.
#include <gtest/gtest.h>

#include "game/tests/GameDataFixture.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/touch/TouchLayout.h"

namespace {

using engine::Vec2;
using touch::TouchLayout;

struct TouchLayoutScene : game::testing::GameDataFixture {};

// The shipped defaults are where the gameplay HUD itself puts each control, on every screen shape, so
// a player who never opens the editor plays on the HUD the scene describes.
TEST_F(TouchLayoutScene, TheDefaultPlacesAreTheHudsOwnRectangles) {
    std::vector<std::string> errors;
    const TouchLayout defaults = TouchLayout::Load(testsupport::DataDir() / "touch_layout.json", &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::Engine& e = NewEngine();
    ASSERT_TRUE(e.LoadSceneNow("GamePlay"));
    const TouchLayout none;
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
        std::vector<std::string> objects;
        for (const auto& c : touch::EditableControls()) objects.emplace_back(c.object);
        objects.emplace_back("grenadebutton2");
        for (const auto& name : objects) {
            engine::GameObject* g = e.Find(name);
            ASSERT_NE(g, nullptr) << name;
            const auto place = none.Find(name, touch::ShapeOf(screen), defaults);
            ASSERT_TRUE(place) << name << " has a default place";
            const engine::UiRect want = engine::LayoutRect(*g, screen), got = place->Rect(screen);
            EXPECT_NEAR(got.x, want.x, 0.5f) << name << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(got.y, want.y, 0.5f) << name << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(got.width, want.width, 0.5f) << name;
            EXPECT_NEAR(got.height, want.height, 0.5f) << name;
        }
    }
}

}  // namespace
