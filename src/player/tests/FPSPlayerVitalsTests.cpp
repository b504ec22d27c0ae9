// Healing, hunger and thirst, their readouts and warning colours, the per-frame tick and the health
// kits, on the kit's real player rig.
#include <cmath>

#include "game/Keys.h"
#include "platform/engine/ui/Image.h"
#include "player/tests/VitalsFixture.h"

using namespace engine;
using playertest::SameColour;
using playertest::VitalsTest;
using store::Prefs;

namespace {
const Color kNormal{1, 1, 1, 1};
}

TEST(VitalsDisplay, RoundsHalvesToTheEvenNumberAlsoBelowZero) {
    struct Case {
        float value, shown;
    };
    for (const Case c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {40.5f, 40}, {25.5f, 26}, {99.4f, 99}})
        EXPECT_EQ(vitals::Rounded(c.value), c.shown) << c.value;
}

TEST_F(VitalsTest, HealPlayerTable) {
    struct Case {
        float hp, amount;
        bool hungry;
        float after;
        bool hurtEffects;  // the pain flash and timeLastDamaged of a hit
    };
    const Case cases[] = {
        {1, 30, false, 1, false},          // at exactly 1 nothing heals
        {1.01f, 30, false, 31.01f, false},  // just above it does
        {90, 30, false, 100, false},        // capped at the maximum
        {50, -20, false, 30, true},         // negative healing is a hit
        {3, -5, true, -2, false},           // starving goes below zero, without the hit's effects
    };
    for (const Case& c : cases) {
        BootVitals();
        RunFor(1);
        player->hitPoints = c.hp;
        player->timeLastDamaged = -50;
        player->HealPlayer(c.amount, c.hungry);
        EXPECT_FLOAT_EQ(player->hitPoints, c.after) << c.hp << " + " << c.amount;
        EXPECT_EQ(Object("painFadeObj").activeSelf(), c.hurtEffects) << c.hp << " + " << c.amount;
        EXPECT_EQ(player->timeLastDamaged > 0, c.hurtEffects) << c.hp << " + " << c.amount;
        if (c.hp > 1) EXPECT_FLOAT_EQ(HealthShown(), std::nearbyint(c.after));
    }
    // The starving player's -2 shows in red.
    EXPECT_FLOAT_EQ(HealthShown(), -2);
    Frame();
    EXPECT_EQ(HealthText().text, "-2");
    EXPECT_TRUE(SameColour(HealthText().color, vitals::kRed));
}

TEST_F(VitalsTest, WarningColoursOfTheThreeTexts) {
    BootVitals();
    struct Case {
        float value;
        Color health, need;
    };
    const Case cases[] = {
        {25, vitals::kRed, kNormal},      {25.5f, vitals::kYellow, kNormal}, {40, vitals::kYellow, kNormal},
        {40.5f, kNormal, kNormal},        {65, kNormal, kNormal},            {66, kNormal, vitals::kYellow},
        {85, kNormal, vitals::kYellow},   {86, kNormal, vitals::kRed},
    };
    for (const Case& c : cases) {
        player->hitPoints = c.value;
        player->HealPlayer(0, false);
        EXPECT_TRUE(SameColour(HealthText().color, c.health)) << "health " << c.value;
        player->hungerPoints = c.value;
        player->UpdateHunger(0);
        EXPECT_TRUE(SameColour(Object("hungerUiObj").GetComponent<Text>()->color, c.need)) << "hunger " << c.value;
        player->thirstPoints = c.value;
        player->UpdateThirst(0);
        EXPECT_TRUE(SameColour(Object("thirstUiObj").GetComponent<Text>()->color, c.need)) << "thirst " << c.value;
    }
    player->hitPoints = 40.5f;
    player->HealPlayer(0, false);
    EXPECT_FLOAT_EQ(HealthShown(), 40);
}

TEST_F(VitalsTest, HungerAndThirstStayWithinTheirRangeAndStopWhenThePlayerIsDown) {
    BootVitals();
    RunFor(2);
    player->hungerPoints = 10;
    player->UpdateHunger(-30);
    EXPECT_FLOAT_EQ(player->hungerPoints, 0);
    EXPECT_FLOAT_EQ(player->lastHungerTime, static_cast<float>(Time::time()));
    player->thirstPoints = 95;
    player->UpdateThirst(30);
    EXPECT_FLOAT_EQ(player->thirstPoints, 100);
    EXPECT_FLOAT_EQ(Object("thirstUiObjShadow").GetComponent<kit::ThirstReadout>()->thirstGui, 100);

    player->hitPoints = 0.5f;
    player->UpdateHunger(20);
    player->UpdateThirst(-20);
    EXPECT_FLOAT_EQ(player->hungerPoints, 0);
    EXPECT_FLOAT_EQ(player->thirstPoints, 100);

    // Amounts that are not numbers never reach the vitals.
    player->hitPoints = 50;
    player->HealPlayer(std::nanf(""), false);
    player->UpdateHunger(INFINITY);
    EXPECT_FLOAT_EQ(player->hitPoints, 50);
    EXPECT_FLOAT_EQ(player->hungerPoints, 0);
    EXPECT_TRUE(Log::Contains("FPSPlayer: HealPlayer with an amount that is not a number; ignored"));
}

TEST_F(VitalsTest, HungerClimbsEverySevenSecondsAndStarvesOnlyAtItsMaximum) {
    BootVitals(R"("usePlayerHunger": true)");
    EXPECT_TRUE(Object("hungerUiObj").activeSelf());
    EXPECT_TRUE(Object("hungerUiObjShadow").activeSelf());
    RunFor(7.5);
    EXPECT_FLOAT_EQ(player->hungerPoints, 1);

    // Just short of full, no starving, however long since the last starve step.
    player->hungerPoints = 99.5f;
    player->lastHungerTime = static_cast<float>(Time::time());
    player->lastStarveTime = -100;
    RunFor(6.5);
    EXPECT_FLOAT_EQ(player->hungerPoints, 99.5f);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    // The next hunger step lifts it to the maximum, and the starving starts on that frame.
    RunFor(1);
    EXPECT_FLOAT_EQ(player->hungerPoints, 100);
    EXPECT_FLOAT_EQ(player->hitPoints, 95);
    EXPECT_TRUE(Object("painFadeObj").activeSelf());
    EXPECT_EQ(PainSounds(), 0u);  // the starve step has no voice
    RunFor(3.1);
    EXPECT_FLOAT_EQ(player->hitPoints, 90);

    // Fed, hunger drops and the damage stops.
    player->UpdateHunger(-30);
    RunFor(5);
    EXPECT_FLOAT_EQ(player->hitPoints, 90);
    EXPECT_FLOAT_EQ(player->hungerPoints, 70);
}

// The tick, not only the start step, keeps each readout in step with its vital: whatever else shows
// or hides them, a vital that is on is shown on every frame and one that is off is hidden.
TEST_F(VitalsTest, TheReadoutsOfAVitalFollowWhetherItIsOn) {
    BootVitals(R"("usePlayerHunger": true)");
    RunFor(0.5);
    for (const char* name : {"hungerUiObj", "hungerUiObjShadow"}) Object(name).SetActive(false);
    for (const char* name : {"thirstUiObj", "thirstUiObjShadow"}) Object(name).SetActive(true);
    Frame();
    for (const char* name : {"hungerUiObj", "hungerUiObjShadow"}) EXPECT_TRUE(Object(name).activeSelf()) << name;
    for (const char* name : {"thirstUiObj", "thirstUiObjShadow"}) EXPECT_FALSE(Object(name).activeSelf()) << name;

    player->usePlayerHunger = false;
    player->usePlayerThirst = true;
    Frame();
    for (const char* name : {"hungerUiObj", "hungerUiObjShadow"}) EXPECT_FALSE(Object(name).activeSelf()) << name;
    for (const char* name : {"thirstUiObj", "thirstUiObjShadow"}) EXPECT_TRUE(Object(name).activeSelf()) << name;
}

TEST_F(VitalsTest, StarvingToOneHitPointSendsDieAndTheLevelFadesOut) {
    BootVitals(R"("usePlayerHunger": true, "hungerPoints": 100, "hitPoints": 6)");
    player->Healthcounter = 77;  // marks this life's player
    RunFor(3.2);
    EXPECT_FLOAT_EQ(player->hitPoints, 1);
    EXPECT_EQ(Plays("clip:player_die"), 1u);
    EXPECT_TRUE(Object("levelLoadFadeObj").activeSelf());
    EXPECT_FALSE(Object("LevelFailPanel").activeSelf());  // death by hunger is no failed mission
    RunFor(1.3);
    // The scene was loaded again: a fresh player as the scene sets it up.
    player = engine_->FindFirst<game::FPSPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Healthcounter, 0);
}

TEST_F(VitalsTest, DyingOfThirstCallsDieDirectly) {
    BootVitals(R"("usePlayerThirst": true, "thirstPoints": 100, "hitPoints": 4)");
    player->bulletTimeActive = true;
    player->allowBulletTime = false;  // wanted, but the game runs at normal speed
    EXPECT_TRUE(Object("thirstUiObj").activeSelf());
    EXPECT_FALSE(Object("hungerUiObj").activeSelf());
    RunFor(3.2);
    EXPECT_FLOAT_EQ(player->hitPoints, -1);
    EXPECT_FALSE(player->bulletTimeActive);
    EXPECT_EQ(Plays("clip:player_die"), 1u);
    EXPECT_TRUE(Object("levelLoadFadeObj").activeSelf());
}

TEST_F(VitalsTest, RegenerationStartsSevenSecondsAfterTheLastHitAtTwentyFivePerSecond) {
    BootVitals(R"("regenerateHealth": true)");
    RunFor(1);
    player->ApplyDamage(50, nullptr, false);
    RunFor(6.9);
    EXPECT_FLOAT_EQ(player->hitPoints, 50);
    RunFor(1.1);
    EXPECT_NEAR(player->hitPoints, 75, 25.0f / 60 + 1e-3f);
    RunFor(2);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);

    // In slow motion it heals by game time, so more slowly in real time.
    player->ApplyDamage(50, nullptr, false);
    RunFor(7.1);
    const float before = player->hitPoints;
    player->allowBulletTime = false;  // the time scale stays where it is set
    SetScale(0.5f);
    RunFor(1);
    EXPECT_NEAR(player->hitPoints - before, 12.5f, 0.5f);
}

TEST_F(VitalsTest, HealthKitsTable) {
    struct Case {
        float hp;
        int kits;
        float hpAfter;
        int kitsAfter;
    };
    const Case cases[] = {
        {100, 3, 100, 3},  // full health keeps the kit
        {50, 0, 50, 0},    // no kit, no healing
        {1, 2, 1, 1},      // at 1 hit point the kit is used up and heals nothing
        {30, 2, 100, 1},
    };
    for (const Case& c : cases) {
        Prefs::SetInt(keys::HealthCounter, c.kits);
        BootVitals();
        Object("HealthImage").SetActive(true);
        WarningSound().SetEnabled(false);
        player->hitPoints = c.hp;
        player->HealthAdd();
        EXPECT_FLOAT_EQ(player->hitPoints, c.hpAfter) << c.hp << " with " << c.kits;
        EXPECT_EQ(player->Healthcounter, c.kitsAfter) << c.hp << " with " << c.kits;
        // A used kit is spent in the save too.
        EXPECT_EQ(Prefs::GetInt(keys::HealthCounter), c.kitsAfter) << c.hp << " with " << c.kits;
        const bool used = c.kitsAfter < c.kits;
        EXPECT_EQ(Object("HealthImage").activeSelf(), !used);
        EXPECT_EQ(WarningSound().enabled(), used);
        if (used) EXPECT_EQ(Object("healthcountertext").GetComponent<Text>()->text, std::to_string(c.kitsAfter));
    }
}

TEST_F(VitalsTest, TheHealthOfferAddsTwoKitsUpToEleven) {
    for (auto [kits, after] : {std::pair{0, 2}, {9, 11}, {10, 10}, {11, 11}}) {
        Prefs::SetInt(keys::HealthCounter, kits);
        BootVitals();
        player->HealthCounterfunc();
        EXPECT_EQ(player->Healthcounter, after) << kits;
        EXPECT_EQ(Prefs::GetInt(keys::HealthCounter), after) << kits;
    }
}
