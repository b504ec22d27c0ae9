// The grenade throw against the saved stock, on the kit's real player rig: a grenade leaves the hand
// only while the stock holds one, and the stock never goes below 0.
#include <string>

#include "game/Keys.h"
#include "platform/engine/ui/Text.h"
#include "player/tests/PlayerFixture.h"

using namespace engine;
using playertest::PlayerTest;
using store::Prefs;
using touch::TouchInput;

namespace {

const char* kCounter = R"(
    { "name": "Counter", "components": [ { "type": "Text" },
        { "type": "GrenadCounter", "GrenadeAmmo": "/Counter#Text",
          "WB": "/PlayerRig/Player/CameraParent/MainCamera/Weapons/Grenade0#WeaponUnit" } ] })";

}  // namespace

TEST_F(PlayerTest, AThrowTakesOneGrenadeOffTheStockAndNoneFromAnEmptyOne) {
    struct Row {
        int stored;
        bool thrown;
        int storedAfter;
        const char* text;
    };
    const Row rows[] = {
        {3, true, 2, "2 / 10"},
        {1, true, 0, "0 / 10"},
        {0, false, 0, "0 / 10"},
        // An older save may hold a stock below zero: nothing is thrown and the stock is left alone.
        {-1, false, -1, "-1 / 10"},
    };
    for (const Row& row : rows) {
        Prefs::SetInt(keys::Grenade, row.stored);
        Boot("", kCounter);
        // The grenade in hand holds rounds of its own from the scene; the stock decides.
        kit::WeaponUnit& grenade = *player->WeaponInventoryComponent->UnitAt(10);
        grenade.ammo = 3;
        TouchInput::SetButton("Throw Grenade", true);
        Frames(40);
        TouchInput::SetButton("Throw Grenade", false);
        Frames(3);
        EXPECT_EQ(engine_->Find("Grenade0 Projectile") != nullptr, row.thrown) << row.stored;
        EXPECT_EQ(Prefs::GetInt(keys::Grenade), row.storedAfter) << row.stored;
        EXPECT_EQ(Object("Counter").GetComponent<Text>()->text, row.text) << row.stored;
        EXPECT_GE(grenade.ammo, 0) << row.stored;
        // Either way the hand goes back to the pistol.
        Frames(60);
        EXPECT_EQ(player->WeaponInventoryComponent->currentWeapon, 1) << row.stored;
    }
}
