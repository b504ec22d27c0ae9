#include "KitFixture.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/StateHash.h"

using namespace kittest;
using touch::TouchInput;

namespace {

// A fight in a world of its own: the shotgun's spread draws random numbers, the enemies shoot back
// and chase, the friend joins in.
struct Fight : KitWorld {
    uint64_t Run() {
        Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 1, 8, 180) + ", " +
             Npc("enemy_soldier", "E2", -2, 14, 180) + ", " + Npc("friendly_npc", "F1", 3, 2, 0));
        Get<kit::WeaponUnit>("//Weapon2").haveWeapon = true;
        TouchInput::Press("Select Weapon 2");
        Seconds(0.5);
        for (int i = 0; i < 6; ++i) {
            Aim(i % 2 ? "//E2/Chest" : "//E1/Chest");
            TouchInput::Press("Fire");
            Seconds(1.0);
        }
        TouchInput::SetButton("Forward", true);
        Seconds(1.0);
        return scene::StateHash(engine);
    }
};

uint64_t FightWithSeed(uint64_t seed) {
    Fight world;
    engine::Random::Seed(seed);
    return world.Run();
}

}  // namespace

// The same seed and the same input give the same fight, bit for bit.
TEST(Replay, SameSeedSameFight) {
    const uint64_t first = FightWithSeed(11);
    EXPECT_EQ(FightWithSeed(11), first);
    EXPECT_NE(FightWithSeed(12), first) << "the spread does draw from the seed";
}
