/*
 * Checks the helpers for references that a scene may leave unassigned: showing or hiding through
 * an empty one does nothing, while a component's empty fields are told in the log. The fixture
 * registers the fields by name and clears the captured log, so a test counts its lines from zero.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "support/Services.h"

using namespace engine;

namespace {

struct Panelled : Component {
    Ref<GameObject> panel;
    std::vector<Ref<GameObject>> slots;
    MissingRefs missing;
};

struct SceneRefsTest : ::testing::Test {
    testsupport::BoundServices services;  // the test's own registry, bound for its length
    Engine engine;
    void SetUp() override {
        Registry::Get().Add<Panelled>("Panelled").Field("panel", &Panelled::panel).Field("slots", &Panelled::slots);
        Log::ClearCapture();
    }
    int Lines() const { return static_cast<int>(Log::Captured().size()); }
};

}  // namespace

TEST_F(SceneRefsTest, ShowAndHideSkipWhatTheSceneLeftUnassigned) {
    GameObject& panel = engine.CreateObject("Panel");
    Ref<GameObject> set = &panel, unset;
    Hide(set);
    EXPECT_FALSE(panel.activeSelf());
    SetShown(set, true);
    EXPECT_TRUE(panel.activeSelf());
    Show(unset);  // nothing to show: no fault
    Hide(unset);
    EXPECT_EQ(Lines(), 0);
}

TEST_F(SceneRefsTest, UnassignedReferencesAreToldInOneFormAndOncePerField) {
    GameObject& holder = engine.CreateObject("Holder");
    auto& c = holder.AddComponent<Panelled>();
    c.slots = {&engine.CreateObject("Slot0"), nullptr};
    // The panel was not set and one slot is null, hence two; the filled slot 0 gives no line.
    EXPECT_EQ(ReportUnassigned(c), 2);
    EXPECT_TRUE(Log::Contains("Panelled on '/Holder': 'panel' is not assigned"));
    EXPECT_TRUE(Log::Contains("Panelled on '/Holder': 'slots[1]' is not assigned"));

    Log::ClearCapture();
    // The component's MissingRefs remembers which field it has told about, so three failed checks
    // leave one line, and the assigned slot below adds none.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(c.missing.Check(c, c.panel.get(), "panel", "nothing opens"));
    EXPECT_TRUE(c.missing.Check(c, c.slots[0].get(), "slots[0]", "nothing opens"));
    ASSERT_EQ(Lines(), 1) << "told once, not every frame";
    EXPECT_TRUE(Log::Contains("Panelled on '/Holder': 'panel' is not assigned; nothing opens"));
}
