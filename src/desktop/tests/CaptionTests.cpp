// Sound captions as a listener hears them: which sounds are told, from which way, and within what reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/Accessibility.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "support/Services.h"

namespace {

using engine::Vec3;

class CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene& scene = eng.CreateScene("Listener");
        engine::GameObject& eye = scene.CreateRoot("MainCamera");
        eye.tag = "MainCamera";
        eye.AddComponent<engine::Camera>();  // at the origin, looking along +z
    }
    static void Play(const std::string& clip, Vec3 at) {
        engine::AudioPlay p;
        p.kind = engine::AudioPlay::Kind::AtPoint;
        p.clip = clip;
        p.spatialBlend = 1;
        p.position = at;
        engine::AudioJournal::Record(p);
    }
    testsupport::BoundServices services;
    engine::Engine eng;
};

// A grenade landing near is told with its way, as a blast is; one landing far off is not.
TEST_F(CaptionsTest, AGrenadeLandingNearIsToldWithItsWayAndOneFarOffIsNot) {
    struct Case {
        const char* clip;
        Vec3 at;
        const char* caption;  // "" for none
    } cases[] = {
        {"clip:grenade_land", {-6, 0, 1}, "Grenade, left"},
        {"clip:grenade_land", {5, 0, 2}, "Grenade, right"},
        {"clip:grenade_land", {0, 0, -8}, "Grenade, behind"},
        {"clip:grenade_land", {0.5f, 0, 1}, "Grenade, near"},  // at the player's feet
        {"clip:grenade_land", {0, 0, 40}, ""},                 // beyond the reach that matters
        {"clip:kit_explosion", {0, 0, 12}, "Grenade blast, ahead"},
    };
    for (const auto& c : cases) {
        desktop::Captions captions;
        Play(c.clip, c.at);
        captions.Update(1 / 60.0, true);
        const std::vector<std::string> shown = captions.shown();
        if (*c.caption) {
            ASSERT_EQ(shown.size(), 1u) << c.clip << " at " << c.at.x << " " << c.at.z;
            EXPECT_EQ(shown[0], c.caption);
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front();
        }
    }
    // With captions off nothing is told, and switching them on later tells nothing from before.
    desktop::Captions captions;
    Play("clip:grenade_land", {-6, 0, 1});
    captions.Update(1 / 60.0, false);
    captions.Update(1 / 60.0, true);
    EXPECT_TRUE(captions.shown().empty());
}

}  // namespace
