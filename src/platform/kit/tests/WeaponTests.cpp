/*
 * Plays the weapons through the same input a player would use and checks what follows: health,
 * ammunition, the weapon in hand, recorded sounds and visible effects. A test boots its own small
 * level, sets weapon fields where it needs a special state, aims, presses, and lets simulated time
 * pass before it looks. WeaponInventory decides which slot is in hand, WeaponUnit fires and
 * reloads, and NpcHealth and ImpactEffects record what a shot did. Because firing, reloading and
 * switching take time, the waits are chosen to fall before or after a known moment, so changing a
 * weapon's timing can break a test.
 */
#include <cmath>

#include "KitFixture.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/ExplosiveProjectile.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

using namespace kittest;
using engine::Vec3;
using touch::TouchInput;

namespace {

// Shortcuts to the components under test. There is no SetUp here, so a test must call Boot before
// it uses them. Shots counts plays of the shot sound, which makes it a running total: a test that
// has fired before must compare with an earlier count.
class Weapons : public KitTest {
protected:
    kit::WeaponInventory& Inventory() { return Get<kit::WeaponInventory>("//Weapons"); }
    kit::WeaponUnit& Unit(const std::string& slot) { return Get<kit::WeaponUnit>("//" + slot); }
    kit::NpcHealth& Health(const std::string& npc) { return Get<kit::NpcHealth>("//" + npc); }
    size_t Shots() { return engine::AudioJournal::PlaysOf("clip:kit_shot").size(); }
};

// Enemies that face away from the player, so they never shoot back.
std::string Targets() {
    // E1 stands straight ahead at z = 10; E2 stands level with it, 4 units to the side, to show
    // whether a shot hurts more than its target.
    return std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 10, 0) + ", " +
           Npc("enemy_soldier", "E2", 4, 10, 0);
}

}  // namespace

TEST_F(Weapons, PistolIsInHandAtStart) {
    // Two lights, with the point light listed first: the inventory has to pick the sun by its type
    // and not take the first light it meets.
    Boot(Targets() + R"(, { "name": "Lamp", "components": [ { "type": "Light", "lightType": "Point" } ] },
                         { "name": "Sun", "components": [ { "type": "Light" } ] })");
    auto& inv = Inventory();
    EXPECT_EQ(inv.currentWeapon, 1);
    EXPECT_EQ(inv.currentWeaponUnit.get(), &Unit("Weapon1"));
    EXPECT_EQ(Player().WeaponUnitComponent.get(), &Unit("Weapon1"));
    EXPECT_TRUE(At("//Weapon1").activeSelf());
    EXPECT_FALSE(At("//Weapon2").activeSelf());
    // Slot index and weaponNumber must agree for slots 0 to 10, since the rest of these tests use
    // one number for both.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(inv.UnitAt(i)->weaponNumber, i);
    EXPECT_EQ(inv.grenadeWeapon, 10);
    EXPECT_EQ(inv.totalWeapons, 1) << "the knife is the backup and does not count";
    EXPECT_EQ(inv.sunLight.get(), At("/Sun").GetComponent<engine::Light>());
}

// A shot along the view takes the weapon's damage, scaled by the zone it hits, from that one enemy.
TEST_F(Weapons, PistolShotAlongTheViewLowersTheEnemysHealth) {
    Boot(Targets());
    struct Case {
        const char* zone;
        float left;
    };
    // Health carries over from case to case. The chest costs 25 (100 to 75), the head twice that
    // (75 to 25), and the leg 0.7 of it, 17.5 (25 to 7.5).
    const Case cases[] = {{"//E1/Chest", 75}, {"//E1/Head", 25}, {"//E1/LegL", 7.5f}};
    for (const Case& c : cases) {
        Aim(c.zone);
        const double before = Player().lastHitTime();
        TouchInput::Press("Fire");
        // Longer than the pistol's 0.25 s between shots, so the next press is not refused for
        // coming too soon.
        Seconds(0.5);
        EXPECT_FLOAT_EQ(Health("E1").hitPoints, c.left) << c.zone;
        EXPECT_GT(Player().lastHitTime(), before) << "a hit is reported to the player";
    }
    EXPECT_FLOAT_EQ(Health("E2").hitPoints, 100) << "the enemy beside it is untouched";
    // A full clip of 12 less the three shots.
    EXPECT_EQ(Unit("Weapon1").bulletsLeft, 9);
    EXPECT_EQ(Shots(), 3u);
}

TEST_F(Weapons, ShotAtAWallOrOutOfRangeHurtsNobody) {
    // The cover is 0.5 deep around z = 5, so its near face is at 4.75, where the impact must be.
    // It reaches from x = -1 to 1 and hides E1. The line to E2 passes it at about x = 2, so the
    // second shot is stopped by its range alone.
    Boot(Targets() + R"(, { "name": "Cover", "position": [0, 1, 5], "components": [
                          { "type": "BoxCollider", "size": [2, 4, 0.5] } ] })");
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 100);
    EXPECT_EQ(Get<kit::ImpactEffects>("//Weapons").impactCount(), 1);
    EXPECT_NEAR(Get<kit::ImpactEffects>("//Weapons").lastImpactPoint().z, 4.75f, 0.01f);

    // E2 is more than 10 units away, far beyond this range.
    Unit("Weapon1").range = 4;
    Aim("//E2/Chest");
    TouchInput::Press("Fire");
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Health("E2").hitPoints, 100);
}

// Guns hit dead on unless a field asks for spread: every pistol round lands on one point, the
// shotgun's pellets scatter within their cone.
TEST_F(Weapons, OnlyWeaponsWithSpreadScatter) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + R"(, { "name": "Target", "position": [0, 1.7, 10.25],
        "components": [ { "type": "BoxCollider", "size": [20, 10, 0.5] } ] })");
    auto& fx = Get<kit::ImpactEffects>("//Weapons");
    // The aim point lies on the target's near face: 10.25 less half the depth of 0.5 is 10. A shot
    // without spread must therefore mark exactly this point.
    Aim(Vec3(0.3f, 1.9f, 10));
    for (int i = 0; i < 3; ++i) {
        TouchInput::Press("Fire");
        Seconds(0.3);
    }
    // Fatal if it fails, because the pellets further down are told apart from the pistol's marks
    // by starting at index 3.
    ASSERT_EQ(fx.marks().size(), 3u);
    for (const Vec3& m : fx.marks()) {
        EXPECT_NEAR(m.x, 0.3f, 1e-3);
        EXPECT_NEAR(m.y, 1.9f, 1e-3);
    }

    Unit("Weapon2").haveWeapon = true;
    TouchInput::Press("Select Weapon 2");
    Seconds(0.5);
    TouchInput::Press("Fire");
    Seconds(0.2);
    ASSERT_EQ(fx.marks().size(), 3u + 8u) << "eight pellets";
    // The widest miss a 4 degree cone allows at 10 units: tan 4 * 10 = 0.70, plus 0.01 for
    // rounding.
    const float cone = std::tan(glm::radians(4.0f)) * 10.0f + 0.01f;
    int apart = 0;
    for (size_t i = 3; i < fx.marks().size(); ++i) {
        // Measured across the face of the target: z is left out below, since the depth of the hit
        // says nothing about spread.
        const Vec3 off = fx.marks()[i] - Vec3(0.3f, 1.9f, 10);
        EXPECT_LE(glm::length(Vec3(off.x, off.y, 0)), cone);
        if (glm::length(Vec3(off.x, off.y, 0)) > 0.01f) ++apart;
    }
    // Not all eight are asked for, because a random pellet may land close to the centre.
    EXPECT_GE(apart, 6) << "the pellets scatter";
}

TEST_F(Weapons, FireRateSpacesShotsAndAnEmptyClipReloads) {
    Boot(Targets());
    auto& pistol = Unit("Weapon1");
    pistol.semiAuto = false;  // held trigger
    pistol.bulletsLeft = 3;
    Aim("//E1/Chest");
    TouchInput::SetButton("Fire", true);
    // A fourth shot would be due at 0.75, so the wait ends with exactly three fired and the clip
    // just empty.
    Seconds(0.6);  // shots at 0, 0.25, 0.5
    EXPECT_EQ(Shots(), 3u);
    EXPECT_EQ(pistol.bulletsLeft, 0);
    EXPECT_TRUE(pistol.reloading()) << "the last round starts a reload";
    // AimSights keeps a reloading flag of its own, which has to follow the weapon's.
    EXPECT_TRUE(Get<kit::AimSights>("//Player").reloading);
    TouchInput::SetButton("Fire", false);
}

// A reload takes its time; until it ends the weapon does not fire.
TEST_F(Weapons, ReloadTakesItsTimeAndBlocksFire) {
    Boot(Targets());
    auto& pistol = Unit("Weapon1");
    pistol.bulletsLeft = 6;
    pistol.ammo = 20;
    // Aimed at an enemy beforehand, so that a shot let through during the reload would show in its
    // health.
    Aim("//E1/Chest");
    TouchInput::Press("Reload");
    Frames(2);
    ASSERT_TRUE(pistol.reloading());
    // This press comes during the reload and must be dropped, not kept for later: the enemy ends
    // at 75, the cost of the one shot fired after the reload.
    TouchInput::Press("Fire");
    Seconds(1.0);  // reloadTime is 1.2
    EXPECT_EQ(pistol.bulletsLeft, 6);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 100) << "no shot during the reload";
    EXPECT_TRUE(Get<kit::AimSights>("//Player").reloading);

    // Brings the total to just over 1.3 s, past the end of the reload. The clip then takes 6 of
    // the 20 spare rounds: 6 + 6 = 12 loaded, 14 left.
    Seconds(0.3);
    EXPECT_FALSE(pistol.reloading());
    EXPECT_FALSE(Get<kit::AimSights>("//Player").reloading);
    EXPECT_EQ(pistol.bulletsLeft, 12);
    EXPECT_EQ(pistol.ammo, 14);
    TouchInput::Press("Fire");
    Seconds(0.1);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 75);
}

TEST_F(Weapons, ReloadWithFewSpareRoundsLoadsWhatThereIs) {
    Boot(Targets());
    auto& pistol = Unit("Weapon1");
    pistol.bulletsLeft = 2;
    pistol.ammo = 4;
    TouchInput::Press("Reload");
    Seconds(1.5);
    // There is room for 10 but only 4 spare rounds, so the clip ends at 2 + 4 = 6.
    EXPECT_EQ(pistol.bulletsLeft, 6);
    EXPECT_EQ(pistol.ammo, 0);
    // The clip still has room, so it is the lack of spare rounds that must stop this reload from
    // starting.
    TouchInput::Press("Reload");
    Frames(2);
    EXPECT_FALSE(pistol.reloading()) << "nothing left to load";
}

// Clip sizes and counts are scene data; the room left in a clip is worked out without overflowing.
TEST_F(Weapons, ReloadTakesExtremeClipCountsWithoutOverflow) {
    Boot(Targets());
    auto& pistol = Unit("Weapon1");
    // The room in the clip is 2147483647 - (-2147483648) = 4294967295, which does not fit an int.
    // The result must still be capped by the stage size and the spare rounds: -2147483648 +
    // 2147483647 = -1.
    pistol.bulletsPerClip = 2147483647;
    pistol.bulletsToReload = 2147483647;
    // The smallest int, written as a subtraction because 2147483648 on its own is not an int
    // literal.
    pistol.bulletsLeft = -2147483647 - 1;
    pistol.ammo = 2147483647;
    TouchInput::Press("Reload");
    Seconds(1.5);
    EXPECT_EQ(pistol.bulletsLeft, -1);  // a full stage of 2147483647 rounds
    EXPECT_EQ(pistol.ammo, 0);
}

TEST_F(Weapons, ShellByShellReloadEndsWithItsClosingStage) {
    Boot(Targets());
    auto& shotgun = Unit("Weapon2");
    shotgun.haveWeapon = true;
    TouchInput::Press("Select Weapon 2");
    Seconds(0.5);
    ASSERT_EQ(Inventory().currentWeapon, 2);
    shotgun.bulletsLeft = 4;
    TouchInput::Press("Reload");
    // The shells go in at 0.5 s and 1.0 s, taking the clip from 4 to 6. The extra 0.05 s looks
    // just inside the closing stage, when lastReload is set and the weapon still counts as
    // reloading.
    Seconds(1.05);  // two shells of 0.5 s
    EXPECT_EQ(shotgun.bulletsLeft, 6);
    EXPECT_TRUE(shotgun.lastReload);
    EXPECT_TRUE(shotgun.reloading());
    // Long enough for the closing stage to run out, after which both flags must be down.
    Seconds(0.6);
    EXPECT_FALSE(shotgun.lastReload);
    EXPECT_FALSE(shotgun.reloading());
}

TEST_F(Weapons, SelectWeaponSwitchesSlotsInTime) {
    Boot(Targets());
    auto& inv = Inventory();
    Unit("Weapon3").haveWeapon = true;
    // A slot the player does not own must not even begin a switch, so both the flag and the
    // current weapon stay as they were.
    TouchInput::Press("Select Weapon 4");  // not owned
    Frames(2);
    EXPECT_FALSE(inv.switching);
    EXPECT_EQ(inv.currentWeapon, 1);

    TouchInput::Press("Select Weapon 3");
    Frames(2);
    EXPECT_TRUE(inv.switching);
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    Seconds(0.1);
    // No shot has been fired earlier in this test, so the running total must still be zero.
    EXPECT_EQ(Shots(), 0u) << "no shot while switching";
    Seconds(0.3);  // switchTime is 0.3
    EXPECT_FALSE(inv.switching);
    EXPECT_EQ(inv.currentWeapon, 3);
    EXPECT_EQ(inv.currentWeaponUnit.get(), &Unit("Weapon3"));
    // The inventory and the player both refer to the unit in hand; the two must change together,
    // or input would go to the weapon put away.
    EXPECT_EQ(Player().WeaponUnitComponent.get(), &Unit("Weapon3"));
    EXPECT_TRUE(At("//Weapon3").activeSelf());
    EXPECT_FALSE(At("//Weapon1").activeSelf());
    EXPECT_EQ(inv.lastWeapon, 1);

    // Next and previous skip what the player does not own.
    TouchInput::Press("Select Next Weapon");
    Seconds(0.5);
    EXPECT_EQ(inv.currentWeapon, 0) << "past the unowned slots back round to the knife";
    // The way back wraps too: going down from slot 0 starts again at the top and stops at 3, the
    // highest slot owned.
    TouchInput::Press("Select Previous Weapon");
    Seconds(0.5);
    EXPECT_EQ(inv.currentWeapon, 3);
}

TEST_F(Weapons, HolsteredWeaponDoesNotFire) {
    Boot(Targets());
    Aim("//E1/Chest");
    // The same input holsters and draws, so a second press brings the gun back.
    TouchInput::Press("Holster Weapon");
    Frames(2);
    EXPECT_TRUE(Player().MotorComponent->hideWeapon);
    // The weapon's mesh is switched off, while the pistol stays the selected weapon.
    EXPECT_FALSE(At("//Weapon1/Mesh").activeSelf());
    TouchInput::Press("Fire");
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 100);
    TouchInput::Press("Holster Weapon");
    Frames(2);
    TouchInput::Press("Fire");
    Seconds(0.3);
    // Exactly one shot's damage: the press made while holstered was not saved up and fired on
    // drawing.
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 75);
}

TEST_F(Weapons, DroppedWeaponLiesAheadAndCanBeTakenAgain) {
    Boot(Targets());
    auto& inv = Inventory();
    Unit("Weapon2").haveWeapon = true;
    // Ownership was set directly on the unit, so the inventory is told to count again before the
    // drop changes the total.
    inv.UpdateTotalWeapons();
    TouchInput::Press("Select Weapon 2");
    Seconds(0.5);
    TouchInput::Press("Drop Weapon");
    Seconds(0.5);
    EXPECT_FALSE(Unit("Weapon2").haveWeapon);
    EXPECT_EQ(inv.currentWeapon, 1) << "back to the pistol";
    // The pistol alone counts, since the knife is left out of the total.
    EXPECT_EQ(inv.totalWeapons, 1);
    auto* pickup = engine.FindFirst<kit::WeaponPickupItem>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->weaponNumber, 2);
    // Dropped 1.2 units ahead of the player, who stands at z = 0.
    EXPECT_NEAR(pickup->transform().position().z, 1.2f, 0.01f);

    // Sends the message that picks an item up, with the player's object as the one who takes it,
    // so the test need not walk or aim there. Taking the weapon also puts it in hand, as the
    // checks below show.
    pickup->gameObject().SendMessageUpwards("PickUpItem", &Player().gameObject());
    Seconds(0.5);
    EXPECT_TRUE(Unit("Weapon2").haveWeapon);
    EXPECT_EQ(inv.currentWeapon, 2);

    // The knife is the backup: it never leaves the hand.
    TouchInput::Press("Select Weapon 2");
    Unit("Weapon0").haveWeapon = true;
    // Selected by a direct call, where the other switches in this test go through the input.
    inv.Select(0);
    Seconds(0.5);
    TouchInput::Press("Drop Weapon");
    Seconds(0.5);
    EXPECT_TRUE(Unit("Weapon0").haveWeapon);
}

TEST_F(Weapons, SelectWeaponRoutineOnAnotherComponentAndABadSlot) {
    Boot(Targets());
    auto& inv = Inventory();
    Unit("Weapon9").haveWeapon = true;
    // The inventory makes the routine but the player runs it: the switch must not depend on which
    // component it was started on.
    Player().StartRoutine(inv.SelectWeapon(9, false, false));
    Seconds(0.5);
    EXPECT_EQ(inv.currentWeapon, 9);
    // A slot that does not exist must leave the weapon in hand alone and say so in the log, not
    // fail in the middle of the routine.
    Player().StartRoutine(inv.SelectWeapon(42, false, false));
    Seconds(0.5);
    EXPECT_EQ(inv.currentWeapon, 9);
    EXPECT_TRUE(engine::Log::Contains("WeaponInventory: no weapon in slot 42"));
}

TEST_F(Weapons, KnifeSwingLandsAfterItsDelayAndBackstabsFromBehind) {
    // The enemy stands 1.2 units away, close enough for the knife, with its back to the player.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 1.2f, 0));
    Unit("Weapon0").haveWeapon = true;
    // With no other gun owned, the search from slot 1 passes the empty slots and comes round to
    // slot 0.
    TouchInput::Press("Select Next Weapon");  // from the pistol round to the knife
    Seconds(0.5);
    ASSERT_EQ(Inventory().currentWeapon, 0);
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    // Three frames in, the swing is under way but its delay has not run out. This tells a delayed
    // blow from one that lands on the press.
    Frames(3);
    EXPECT_TRUE(Unit("Weapon0").meleeActive);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 100) << "the blow lands after meleeSwingDelay";
    Seconds(0.3);
    // The enemy faces away: a blow from behind is 32 times as hard.
    EXPECT_TRUE(Get<kit::NpcController>("//E1").playerIsBehind);
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 0);
}

// A grenade thrown from the off hand: everything within its radius dies of the blast, recorded as
// an explosion; what is further away is untouched.
TEST_F(Weapons, GrenadeKillsEnemiesWithinItsRadius) {
    // The two near enemies stand 1.5 units either side of the line of the throw, at z = 9. The far
    // one, at z = 22, is there to show that the blast has an edge.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Near1", -1.5f, 9, 0) + ", " +
         Npc("enemy_soldier", "Near2", 1.5f, 9, 0) + ", " + Npc("enemy_soldier", "Far", 0, 22, 0));
    auto& grenade = Unit("Grenade0");
    const int stock = grenade.ammo;
    Aim(Vec3(0, 0, 8));
    // Holding the input raises the grenade and pulls its pin; letting go throws it. The hold must
    // last until the grenade is up, which the checks before the release confirm.
    TouchInput::SetButton("Throw Grenade", true);
    Seconds(0.6);
    ASSERT_EQ(Inventory().currentWeapon, 10) << "the grenade is raised";
    EXPECT_TRUE(grenade.pulling());
    TouchInput::SetButton("Throw Grenade", false);
    Frames(2);
    // The stock falls when the grenade is thrown, not when it is raised.
    EXPECT_EQ(grenade.ammo, stock - 1);
    ASSERT_TRUE(grenade.playerModelAnim);
    EXPECT_TRUE(grenade.playerModelAnim->clipPlaying()) << "the throw plays the arm's throw";
    auto* flying = engine.FindFirst<kit::ExplosiveProjectile>();
    ASSERT_NE(flying, nullptr);
    Seconds(1.0);
    // Looked up again rather than through the earlier pointer, which would dangle if the grenade
    // had already gone off.
    ASSERT_NE(engine.FindFirst<kit::ExplosiveProjectile>(), nullptr) << "the fuse is still burning";
    const Vec3 landed = engine.FindFirst<kit::ExplosiveProjectile>()->transform().position();
    EXPECT_NEAR(landed.y, 0.05, 0.1) << "it lies on the floor";
    const auto knocks = engine::AudioJournal::PlaysOf("clip:grenade_land");
    ASSERT_EQ(knocks.size(), 1u) << "it is heard striking the ground, once";
    // The sound must come from the grenade's place on the ground, not from the player who threw
    // it.
    EXPECT_LT(glm::length(knocks[0].position - landed), 0.01f) << "where it lies";
    // Runs past the end of the fuse. The second lookup must find nothing, which shows that the
    // projectile is removed once it has gone off.
    Seconds(1.2);
    EXPECT_EQ(engine.FindFirst<kit::ExplosiveProjectile>(), nullptr);
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:kit_throw").size(), 1u);
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:kit_explosion").size(), 1u) << "the blast is heard";
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:grenade_land").size(), 1u) << "lying still, it makes no more knocks";
    EXPECT_EQ(Get<kit::ImpactEffects>("//Weapons").explosionCount(), 1) << "and seen";

    for (const char* name : {"Near1", "Near2"}) {
        auto& h = Health(name);
        EXPECT_FLOAT_EQ(h.hitPoints, 0) << name;
        // The cause of death is kept with the victim, next to the ragdoll flag; both are set by
        // the same blast.
        EXPECT_TRUE(h.explosionDamage) << name;
        EXPECT_TRUE(h.ragdollActive) << name;
        EXPECT_FALSE(Get<kit::NpcController>(std::string("//") + name).enabled()) << "the brain is off";
    }
    EXPECT_FLOAT_EQ(Health("Far").hitPoints, 100);
    EXPECT_GE(Player().hitPoints, 100) << "the player stood outside the blast";
    EXPECT_EQ(Inventory().currentWeapon, 1) << "the pistol comes back after an off-hand throw";
}

// A quick tap of the throw input, let go before the frame that raised the grenade was over, still
// throws it: the grenade comes up, its pin is pulled, it flies, and the weapon in hand comes back and
// fires again.
TEST_F(Weapons, ATapOfTheThrowInputThrowsTheGrenadeAndGivesTheGunBack) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    auto& grenade = Unit("Grenade0");
    const int stock = grenade.ammo;
    // Pressed and let go with no frame in between, the shortest tap there is. The throw has to
    // carry itself through without the input being held.
    TouchInput::SetButton("Throw Grenade", true);
    TouchInput::SetButton("Throw Grenade", false);
    Seconds(1.5);
    EXPECT_EQ(grenade.ammo, stock - 1) << "the tap threw one grenade";
    // After 1.5 s the grenade must still exist, thrown but not yet gone off.
    EXPECT_NE(engine.FindFirst<kit::ExplosiveProjectile>(), nullptr);
    Seconds(1.0);
    ASSERT_EQ(Inventory().currentWeapon, 1) << "the pistol is back in hand";
    // Taken as a starting count, so that the check below sees just the one shot that follows.
    const size_t shots = Shots();
    TouchInput::Press("Fire");
    Frames(2);
    EXPECT_EQ(Shots(), shots + 1) << "and it fires";
}

TEST_F(Weapons, GrenadeBlastHurtsThePlayerToo) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    // The explosive is built directly, without a throw, which gives exact control over its place,
    // fuse and damage.
    auto& p = engine.CreateObject("Blast");
    p.transform().SetPosition({0, 0.5f, 2});
    auto& blast = p.AddComponent<kit::ExplosiveProjectile>();
    // With no fuse it goes off within the two frames that follow. The player, about 2 units away,
    // takes the full 30: 100 - 30 = 70.
    blast.fuseTime = 0;
    blast.damage = 30;
    Frames(2);
    EXPECT_FLOAT_EQ(Player().hitPoints, 70);
    EXPECT_EQ(Player().lastAttacker(), nullptr) << "a blast has no attacker";
}

namespace {

// The drawn pieces of the effects of that name that show right now.
std::vector<engine::MeshRenderer*> Showing(engine::Engine& e, const std::string& name) {
    std::vector<engine::MeshRenderer*> all, out;
    e.FindAll<engine::MeshRenderer>(all);
    // Presence alone is not enough: a piece that stays in the scene with its renderer off counts
    // as gone.
    for (auto* r : all)
        if (r->enabled() && r->gameObject().name() == name) out.push_back(r);
    return out;
}

// Adds up the live particles of the systems with that name. Zero can mean that no such system
// exists or that its particles have all died, so a test first checks for some before it checks for
// none.
int Particles(engine::Engine& e, const std::string& name) {
    std::vector<engine::ParticleSystem*> all;
    e.FindAll<engine::ParticleSystem>(all);
    int n = 0;
    for (auto* p : all)
        if (p->gameObject().name() == name) n += p->particleCount();
    return n;
}

}  // namespace

// A shot flashes at the barrel and streaks towards where it lands for a moment; its case flies out to
// the right and comes to rest on the floor; the wall keeps a mark facing out of it, and the oldest
// marks give way once there are too many.
TEST_F(Weapons, ShotsFlashStreakThrowCasesAndMarkTheWall) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + R"(, { "name": "Wall", "position": [0, 1.7, 10.25],
        "components": [ { "type": "BoxCollider", "size": [20, 10, 0.5] } ] })");
    auto& fx = Get<kit::ImpactEffects>("//Weapons");
    // Lowered so that a few shots are enough to pass the limit.
    fx.maxMarks = 4;
    Aim(Vec3(0.3f, 1.9f, 10));
    TouchInput::Press("Fire");
    // Looks after a single frame, because the flash and the streak are gone a tenth of a second
    // later.
    Frames(1);
    ASSERT_EQ(Showing(engine, "MuzzleFlash").size(), 1u);
    const Vec3 flash = Showing(engine, "MuzzleFlash")[0]->transform().position();
    EXPECT_LT(glm::length(flash - At("//Player").transform().position()), 2.0f) << "at the gun";
    ASSERT_EQ(Showing(engine, "Tracer").size(), 1u);
    // The list is a temporary, but the reference is to the renderer's own transform, which lives
    // on in the scene.
    const auto& tracer = Showing(engine, "Tracer")[0]->transform();
    EXPECT_GT(tracer.position().z, flash.z);
    EXPECT_LT(tracer.position().z, 10.0f);
    // The dot product of two unit directions is 1 when they agree; 0.01 of slack allows about 8
    // degrees between them.
    EXPECT_NEAR(glm::dot(tracer.forward(), glm::normalize(Vec3(0.3f, 1.9f, 10) - flash)), 1.0f, 0.01f) << "along the shot";
    ASSERT_EQ(Showing(engine, "BulletMark").size(), 1u);
    const auto& mark = Showing(engine, "BulletMark")[0]->transform();
    EXPECT_NEAR(mark.position().z, 10.0f, 0.01f);
    EXPECT_NEAR(mark.position().x, 0.3f, 1e-3);
    // The wall's near side looks back at the player along -z, so the mark must too.
    EXPECT_NEAR(mark.forward().z, -1.0f, 1e-3) << "facing out of the wall";
    Seconds(0.1);
    EXPECT_TRUE(Showing(engine, "MuzzleFlash").empty()) << "a flash lasts a moment";
    EXPECT_TRUE(Showing(engine, "Tracer").empty());
    ASSERT_EQ(Showing(engine, "Casing").size(), 1u);
    Seconds(1.0);
    ASSERT_EQ(Showing(engine, "Casing").size(), 1u);
    const Vec3 casing = Showing(engine, "Casing")[0]->transform().position();
    EXPECT_NEAR(casing.y, 0.0f, 0.05f) << "lies on the floor";
    // Compared with the flash, which is at the barrel, so the case has to have travelled at least
    // 0.2 to the side.
    EXPECT_GT(casing.x, flash.x + 0.2f) << "thrown out to the right";
    Seconds(0.5);
    EXPECT_TRUE(Showing(engine, "Casing").empty());
    // Six more shots make seven with the first, so three marks must have given way. The list of
    // marks and the drawn pieces have to shrink together.
    for (int i = 0; i < 6; ++i) {
        TouchInput::Press("Fire");
        Seconds(0.3);
    }
    EXPECT_EQ(Showing(engine, "BulletMark").size(), 4u) << "the newest maxMarks stay";
    EXPECT_EQ(fx.marks().size(), 4u);
}

// A shot into a soldier puffs blood where it lands and leaves no mark on him; a grenade's blast
// flashes, burns and smokes.
TEST_F(Weapons, FleshBleedsAndBlastsFlashAndSmoke) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 8, 0));
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    Frames(1);
    EXPECT_GT(Particles(engine, "BloodPuff"), 0);
    // The soldier can move, so a mark left on him would hang in the air; flesh gets blood in its
    // place.
    EXPECT_TRUE(Showing(engine, "BulletMark").empty());
    Seconds(1);
    EXPECT_EQ(Particles(engine, "BloodPuff"), 0) << "the puff settles";

    // Starts the blast's effects directly, so that no grenade has to be thrown and waited for.
    Get<kit::ImpactEffects>("//Weapons").ExplosionAt(Vec3(0, 0, 5), 5);
    Frames(1);
    ASSERT_EQ(Showing(engine, "BlastFlash").size(), 1u);
    // Kept as a number, because the same piece is measured again ten frames later and must have
    // grown.
    const float early = Showing(engine, "BlastFlash")[0]->size.x;
    EXPECT_GT(Particles(engine, "Fire"), 0);
    EXPECT_GT(Particles(engine, "Smoke"), 0);
    Frames(10);
    ASSERT_EQ(Showing(engine, "BlastFlash").size(), 1u);
    EXPECT_GT(Showing(engine, "BlastFlash")[0]->size.x, early) << "the flash swells";
    Seconds(1);
    EXPECT_TRUE(Showing(engine, "BlastFlash").empty());
    // The blast dies away in order: the flash is over within about a second, while the smoke
    // outlasts it and is gone after three more.
    EXPECT_GT(Particles(engine, "Smoke"), 0) << "the smoke hangs on";
    Seconds(3);
    EXPECT_EQ(Particles(engine, "Smoke"), 0);
}
