// The crosshair's sprite over pickups, its transparency, and the hit marker, on the kit's real player
// rig.
#include <string>

#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/LookController.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/WeaponPivotRig.h"
#include "player/tests/PlayerFixture.h"

using namespace engine;
using playertest::PlayerTest;

namespace {

// Each sprite has a name of its own, so a test can tell from the name alone which rule chose the
// picture.
const char* kReticles = R"("pickupReticle": "sprite:pickup", "swapReticle": "sprite:swap",
    "noPickupReticle": "sprite:no_pickup", "hitMarker": "clip:hit_marker")";

// Pickups lying around, one of each kind the crosshair tells apart, and one plain box.
const char* kPickups = R"(
    { "name": "Shotgun", "components": [ { "type": "WeaponPickupItem", "weaponNumber": 2, "weaponPickupReticle": "sprite:weapon_pickup" } ] },
    { "name": "BareShotgun", "components": [ { "type": "WeaponPickupItem", "weaponNumber": 2 } ] },
    { "name": "Medkit", "components": [ { "type": "HealthPickupItem", "healthPickupReticle": "sprite:health_pickup" } ] },
    { "name": "BareMedkit", "components": [ { "type": "HealthPickupItem" } ] },
    { "name": "Rounds", "components": [ { "type": "AmmoPickupItem", "ammoPickupReticle": "sprite:ammo_pickup" } ] },
    { "name": "Crate", "components": [ { "type": "BoxCollider" } ] })";

}  // namespace

// Runs the sprite choice through a table of inventory states for one shotgun pickup, then checks
// the other kinds of pickup and a weapon number out of range.
TEST_F(PlayerTest, ThePickupSpriteFollowsWhatThePickupWouldDo) {
    Boot(kReticles, kPickups);
    kit::WeaponInventory& inv = *player->WeaponInventoryComponent;
    // The Shotgun pickup carries weapon number 2, so the rows change the state of this very unit
    // to stand for owning it.
    kit::WeaponUnit& shotgun = *inv.UnitAt(2);
    auto& shotgunPickup = *Object("Shotgun").GetComponent<kit::WeaponPickupItem>();
    auto sprite = [&](const char* body) { return player->PickupSprite(Object(body)).name; };

    struct Row {
        const char* what;
        bool full, swapReticle, owned, dupe, removeOnUse;
        const char* expected;
    };
    // Some rows differ in a single flag to isolate its effect. The first two differ only in the
    // swap reticle, and the two "owned" rows only in removeOnUse. The first and last differ only
    // in dupe: when a drop would duplicate the weapon, a full inventory shows the pickup's own
    // sprite instead of the swap one.
    const Row rows[] = {
        {"full inventory, swap reticle on", true, true, false, false, true, "sprite:swap"},
        {"full inventory, swap reticle off", true, false, false, false, true, "sprite:weapon_pickup"},
        {"not owned", false, true, false, false, true, "sprite:weapon_pickup"},
        {"owned, goes away on use", false, true, true, false, true, "sprite:weapon_pickup"},
        {"owned, stays", false, true, true, false, false, "sprite:no_pickup"},
        {"a drop would duplicate it", false, true, false, true, false, "sprite:no_pickup"},
        {"full, but a drop would duplicate it", true, true, false, true, true, "sprite:weapon_pickup"},
    };
    for (const Row& row : rows) {
        // Full means the count equals the maximum. Each row sets all five inputs, so nothing
        // carries over from the row before.
        inv.totalWeapons = row.full ? inv.maxWeapons : 1;
        player->useSwapReticle = row.swapReticle;
        shotgun.haveWeapon = row.owned;
        shotgun.dropWillDupe = row.dupe;
        shotgunPickup.removeOnUse = row.removeOnUse;
        EXPECT_EQ(sprite("Shotgun"), row.expected) << row.what;
    }

    // Pickups without a sprite of their own show the general one.
    shotgun.haveWeapon = false;
    // The last row left the duplicate flag set and the inventory full. BareShotgun names slot 2 as
    // well, so it would be judged by that leftover state.
    shotgun.dropWillDupe = false;
    inv.totalWeapons = 1;
    EXPECT_EQ(sprite("BareShotgun"), "sprite:pickup");
    EXPECT_EQ(sprite("Medkit"), "sprite:health_pickup");
    EXPECT_EQ(sprite("BareMedkit"), "sprite:pickup");
    EXPECT_EQ(sprite("Rounds"), "sprite:ammo_pickup");
    EXPECT_EQ(sprite("Crate"), "sprite:pickup");

    // A weapon number that names no slot is a scene fault: it reads as nothing to take, not a crash.
    shotgunPickup.weaponNumber = 40;
    // Set to the value that gave the no-pickup sprite for an owned weapon above; the last row had
    // left it true.
    shotgunPickup.removeOnUse = false;
    EXPECT_EQ(sprite("Shotgun"), "sprite:no_pickup");
}

// Checks the crosshair's alpha for each mode, including which mode wins when several are on
// together.
TEST_F(PlayerTest, CrosshairTransparencyFollowsTheDeadZoneAndZoomModes) {
    Boot();
    kit::WeaponUnit& pistol = *player->WeaponInventoryComponent->currentWeaponUnit;
    kit::WeaponPivotRig& pivot = *player->PivotRigComponent;
    kit::CameraRig& rig = *player->CameraRigComponent;
    const float initial = player->initialReticleColor.a;
    // The starting alpha must differ from 0 and 1, or the rows could not tell an untouched
    // crosshair from one forced hidden or fully opaque.
    ASSERT_FLOAT_EQ(initial, 0.8f);  // the fixture's crosshair image

    struct Row {
        const char* what;
        bool enabled, showAiming, dzZooming, dzLooking, sway, thirdPerson, zoomed;
        float expected;
    };
    // The third-person row is zoomed too, yet expects the initial 0.8 where the next row expects
    // 1, so third person outranks zoom. The plain row is also zoomed and stays at 0.8: zoom alone
    // changes nothing outside dead-zone zooming.
    const Row rows[] = {
        {"crosshair switched off", false, true, false, false, false, false, false, 0},
        {"weapon without an aiming crosshair", true, false, false, false, false, false, false, 0},
        {"dead-zone zooming, third person", true, true, true, false, false, true, true, initial},
        {"dead-zone zooming, zoomed", true, true, true, false, false, false, true, 1},
        {"dead-zone zooming, sway leading", true, true, true, false, true, false, false, initial},
        {"dead-zone zooming, hip", true, true, true, false, false, false, false, 0},
        {"dead-zone looking", true, true, false, true, false, false, false, 1},
        {"plain", true, true, false, false, false, false, true, initial},
    };
    for (const Row& row : rows) {
        player->crosshairEnabled = row.enabled;
        pistol.showAimingCrosshair = row.showAiming;
        pivot.deadzoneZooming = row.dzZooming;
        pivot.deadzoneLooking = row.dzLooking;
        pivot.swayLeadingMode = row.sway;
        rig.thirdPersonActive = row.thirdPerson;
        player->zoomed = row.zoomed;
        EXPECT_FLOAT_EQ(player->CrosshairAlpha(pistol), row.expected) << row.what;
    }
}

// Follows one hit from the marker's appearance to its end, then repeats the hit with a blade in
// hand.
TEST_F(PlayerTest, AHitShowsTheMarkerForAMomentWithOneSoundButNotWithABlade) {
    Boot(kReticles);
    Frames(2);
    const Image& marker = *Object("hitmarkerUiObj").GetComponent<Image>();
    EXPECT_FALSE(marker.enabled());

    // The kit's shot that hits reaches the player through the contract.
    engine::Registry::Get().Call(*player, "UpdateHitTime");
    Frame();
    EXPECT_TRUE(marker.enabled());
    EXPECT_TRUE(player->hitMarkerState);
    // Frames last 1/60 s here, so with the one before them these make 13 frames, about 0.22 s. The
    // single sound counted below shows that it plays per hit, not per frame.
    Frames(12);  // 0.2 s
    EXPECT_TRUE(marker.enabled());
    EXPECT_EQ(AudioJournal::PlaysOf("clip:hit_marker").size(), 1u);
    // This brings the total to 21 frames, or 0.35 s.
    Frames(8);  // past 0.3 s
    EXPECT_FALSE(marker.enabled());
    EXPECT_FALSE(player->hitMarkerState);
    EXPECT_FLOAT_EQ(marker.color.a, 0.7f);

    // With the knife in hand a hit shows nothing.
    player->WeaponUnitComponent = player->WeaponInventoryComponent->UnitAt(0);
    player->UpdateHitTime();
    // Three frames are 0.05 s, well inside the time a marker stays up, so one shown by mistake
    // would still be visible. The sound count of 1 is the first hit's.
    Frames(3);
    EXPECT_FALSE(marker.enabled());
    EXPECT_EQ(AudioJournal::PlaysOf("clip:hit_marker").size(), 1u);
}

TEST_F(PlayerTest, TheUseRayReachesFromThePlayerInEitherViewAndLookingAwayDropsTheTarget) {
    Boot(kReticles, R"(
        { "name": "Medkit", "tag": "Usable", "position": [0, 1.7, 1.9],
          "components": [ { "type": "BoxCollider", "size": [0.3, 0.3, 0.3] }, { "type": "HealthPickupItem" } ] },
        { "name": "Crate", "position": [1.4, 1.7, 1.4], "components": [ { "type": "BoxCollider", "size": [0.3, 0.3, 0.3] } ] })");
    kit::LookController& look = *player->LookComponent;
    look.LookAt({0, 1.7f, 1.9f});
    Frames(2);
    EXPECT_TRUE(player->crosshairTextureState) << "the medkit is in reach";
    EXPECT_EQ(Object("crosshairUiObj").GetComponent<Image>()->sprite.name, "sprite:pickup");

    // Pressing on it makes it the thing to pick up; looking at something else in reach forgets it.
    touch::TouchInput::SetButton("Use", true);
    Frames(2);
    ASSERT_TRUE(player->objToPickup);
    // Comparing addresses proves that it is this medkit, not merely some pickup.
    EXPECT_EQ(&player->objToPickup->gameObject(), &Object("Medkit"));
    look.LookAt({1.4f, 1.7f, 1.4f});
    Frames(2);
    EXPECT_FALSE(player->objToPickup);
    EXPECT_FALSE(player->crosshairTextureState);
    touch::TouchInput::SetButton("Use", false);
    Frames(30);

    // The third-person camera sits behind the player, but the reach still starts at the player.
    kit::CameraRig& rig = *player->CameraRigComponent;
    rig.thirdPersonActive = true;
    look.LookAt({0, 1.7f, 1.9f});
    // One second of frames gives the camera time to draw back behind the player.
    Frames(60);
    // This has to hold for the last check to mean anything: with the camera still close, a reach
    // measured from the camera could pass as well.
    ASSERT_GT(rig.currentDistance, 2.5f);
    look.LookAt({0, 1.7f, 1.9f});
    Frames(2);
    EXPECT_TRUE(player->crosshairTextureState) << "in reach from the player, not from the camera";
}

// The same command is given twice, with only the floor's layer changed: on layer 0 it must
// register, on layer 5 it must not.
TEST_F(PlayerTest, MoveCommandsGoToGroundOnTheDefaultLayerOnly) {
    for (int layer : {0, 5}) {
        // A new boot for each pass keeps the command time set on layer 0 from being mistaken for
        // one on layer 5.
        Boot();
        Object("Floor").layer = layer;
        player->LookComponent->LookAt({0, 0, 12});
        // 40 frames are about 0.67 s.
        Frames(40);  // past the half second since the last command (none yet, at time 0)
        Press("Use");
        EXPECT_EQ(player->moveCommandedTime > 0, layer == 0) << "ground on layer " << layer;
    }
}
