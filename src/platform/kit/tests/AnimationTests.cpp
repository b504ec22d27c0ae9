// Bodies and hands in motion: soldiers stride, aim, flinch and fall; the weapon in hand bobs, kicks,
// dips to reload and sinks out of view for a swap.
#include <cmath>

#include "KitFixture.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/kit/HandsMotion.h"
#include "platform/kit/SoldierPose.h"

using namespace kittest;
using engine::Vec3;
using touch::TouchInput;

namespace {

class Animation : public KitTest {
protected:
    // Where a limb points: its node's hanging direction in the soldier's own space.
    Vec3 Hangs(const std::string& part) { return At(part).transform().localRotation() * Vec3(0, -1, 0); }
    kit::SoldierPose& Pose(const std::string& npc) { return Get<kit::SoldierPose>("//" + npc); }
};

}  // namespace

// A soldier walking ahead of the player strides with its legs opposite each other; one that fights
// the player raises its arms to aim at it.
TEST_F(Animation, SoldiersStrideAndAim) {
    // Facing away at first: it walks on and does not see the player.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Walker", 0, 12, 0));
    auto* agent = At("//Walker").GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    agent->SetDestination(Vec3(0, 0, 30));
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const Vec3 l = Hangs("//Walker/LegL"), r = Hangs("//Walker/LegR");
        EXPECT_NEAR(l.z, -r.z, 1e-3) << "the legs swing opposite each other";
        widest = std::max(widest, std::fabs(l.z));
    }
    EXPECT_GT(widest, 0.3f) << "a full stride";
    // 40 frames at its walking pace: a couple of steps, heard from where it walks.
    const auto steps = engine::AudioJournal::PlaysOf("clip:step_concrete");
    EXPECT_GE(steps.size(), 1u);
    EXPECT_LE(steps.size(), 4u);
    for (const auto& s : steps) EXPECT_EQ(s.sourcePath, "/Walker");
    const Vec3 hip = At("//Walker").transform().position() + Vec3(0, 0.94f, 0);
    const Vec3 leg = At("//Walker/LegL").transform().position();
    EXPECT_NEAR(glm::length(leg - hip), glm::length(Vec3(0.13f, 0.47f, 0)), 0.02f) << "the leg turns at the hip";
    EXPECT_LT(Hangs("//Walker/ArmR").z, 0.5f) << "arms hang while it only walks";

    // Turned to the player, it hunts it and aims.
    Get<kit::NpcController>("//Walker").huntPlayer = true;
    Get<kit::NpcController>("//Walker").target = &At("//Player");
    Seconds(0.5);
    EXPECT_GT(Hangs("//Walker/ArmR").z, 0.9f) << "the gun arm points ahead";
}

// A hit throws the body back for a moment; behind the camera or far away nothing is posed; a killed
// soldier's parts fall on their own.
TEST_F(Animation, SoldiersFlinchAreLeftAloneUnseenAndFall) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Near", 0, 6, 0) + ", " +
         Npc("enemy_soldier", "Behind", 0, -8, 0) + ", " + Npc("enemy_soldier", "Far", 3, 80, 0));
    Frames(2);
    auto chestLean = [&] { return (At("//Near/Chest").transform().localRotation() * Vec3(0, 1, 0)).z; };
    const float before = chestLean();
    Get<kit::NpcHealth>("//Near").ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    Frames(3);
    EXPECT_LT(chestLean(), before - 0.2f) << "thrown back";
    Seconds(1);
    EXPECT_NEAR(chestLean(), before, 0.05f) << "and upright again";

    for (const char* unseen : {"Behind", "Far"}) {
        EXPECT_FALSE(Pose(unseen).posedLastFrame()) << unseen;
        EXPECT_NEAR(Hangs(std::string("//") + unseen + "/LegL").z, 0.0f, 1e-5) << unseen << " keeps its rest pose";
    }

    const float headY = At("//Near/Head").transform().position().y;
    Get<kit::NpcHealth>("//Near").ApplyDamage(500, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    Seconds(1.5);
    EXPECT_FALSE(Pose("Near").posedLastFrame()) << "the ragdoll moves the parts now";
    EXPECT_LT(At("//Near/Head").transform().position().y, headY - 0.5f);
}

// The weapon in hand: still when the player stands, bobbing as it walks, thrown back by a shot, low
// and rolled while reloading, and out of view for the moment of a swap.
TEST_F(Animation, TheWeaponInHandMovesWithThePlayer) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    Seconds(0.5);
    engine::Transform& gun = At("//Weapon1").transform();
    const Vec3 rest = gun.localPosition();
    Seconds(0.5);
    EXPECT_LT(glm::length(gun.localPosition() - rest), 0.005f) << "standing: only breathing";

    TouchInput::SetButton("Forward", true);
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        furthest = std::max(furthest, glm::length(gun.localPosition() - rest));
    }
    TouchInput::SetButton("Forward", false);
    EXPECT_GT(furthest, 0.008f) << "walking bobs the weapon";
    Seconds(0.5);

    TouchInput::Press("Fire");
    Frames(2);
    EXPECT_LT(gun.localPosition().z, rest.z - 0.02f) << "kicked back";
    Seconds(0.4);
    EXPECT_NEAR(gun.localPosition().z, rest.z, 0.005f);

    TouchInput::Press("Reload");
    Seconds(0.5);
    EXPECT_LT(gun.localPosition().y, rest.y - 0.04f) << "dipped to reload";
    Seconds(1.5);
    EXPECT_NEAR(gun.localPosition().y, rest.y, 0.01f) << "and back up";

    Get<kit::WeaponUnit>("//Weapon2").haveWeapon = true;
    TouchInput::Press("Select Weapon 2");
    Frames(8);
    EXPECT_GT(Get<kit::HandsMotion>("//Weapons").swapLowered(), 0.3f) << "the weapon sinks out of view";
    Seconds(1);
    EXPECT_EQ(Get<kit::HandsMotion>("//Weapons").swapLowered(), 0.0f);
    EXPECT_LT(glm::length(gun.localPosition() - rest), 0.002f) << "the weapon put away is back at rest (rest was read mid-breath)";
    EXPECT_FALSE(At("//Weapon1").activeSelf());
}

// Pulling a grenade's pin draws the arm back and up, ready to throw; the throw brings it forward
// again.
TEST_F(Animation, TheGrenadeArmDrawsBackWhileThePinIsPulled) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    Seconds(0.3);
    engine::Transform& grenade = At("//Grenade0").transform();
    const Vec3 rest = grenade.localPosition();
    TouchInput::SetButton("Throw Grenade", true);
    Seconds(0.6);
    ASSERT_TRUE(Get<kit::WeaponUnit>("//Grenade0").pulling());
    const Vec3 drawn = grenade.localPosition() - rest;
    EXPECT_LT(drawn.z, -0.08f) << "drawn back";
    EXPECT_GT(drawn.y, 0.03f) << "and up";
    TouchInput::SetButton("Throw Grenade", false);
    Seconds(0.5);
    EXPECT_GT(grenade.localPosition().z, rest.z - 0.04f) << "the throw carries it forward";
}

// A bomb beeps from where it lies while shown; its explosion, switched on at its moment, flashes and
// booms.
TEST_F(Animation, TheBombBeepsAndGoesOff) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + R"(, { "prefab": "bomb", "position": [0, 0, 6] },
         { "prefab": "bomb_explosion", "name": "Explosion", "active": false, "position": [0, 0, 6] })");
    auto beeps = engine::AudioJournal::PlaysOf("clip:bomb_beep");
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_TRUE(beeps[0].loop);
    EXPECT_EQ(beeps[0].spatialBlend, 1.0f);
    EXPECT_NEAR(beeps[0].position.z, 6.0f, 1e-4);
    // Nobody has fired yet: the first effect makes the pools.
    At("//Explosion").SetActive(true);
    Frames(1);
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:bomb_explosion").size(), 1u);
    EXPECT_EQ(Get<kit::ImpactEffects>("//Weapons").explosionCount(), 1);
}
