// Hits on the player: the block, the readouts and low-health warning, the pain flash, pain sounds and
// camera kick, the level-failed sequence, death and restart, and the world's harm (falls, damage
// zones), on the kit's real player rig.
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/DamageZone.h"
#include "player/tests/VitalsFixture.h"

using namespace engine;
using playertest::SameColour;
using playertest::VitalsTest;

namespace {

// The kick's two integers, as a hit draws them after `drawsBefore` other random values: 1..49 away
// from 0 become 50, -49..-1 become -50.
std::pair<int, int> KickIntegers(uint64_t seed, int drawsBefore) {
    Random::Seed(seed);
    for (int i = 0; i < drawsBefore; ++i) Random::Next();
    auto full = [](int r) { return r >= 1 && r <= 49 ? 50 : r <= -1 && r >= -49 ? -50 : r; };
    const int r1 = full(Random::Range(100, -100));
    const int r2 = full(Random::Range(100, -100));
    Random::Seed(seed);
    return {r1, r2};
}

Quat Kicked(const Quat& from, std::pair<int, int> r, float t) {
    const Vec3 e = ToEulerDegrees(from);
    const Quat target = EulerDegrees(Vec3(e.x - static_cast<float>(r.first), e.y - static_cast<float>(r.second), e.z));
    return glm::slerp(from, target, t);
}

bool SameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

}  // namespace

class DamageTest : public VitalsTest {
protected:
    // A raised block weapon: the pistol in hand, made into one for the test.
    kit::WeaponUnit& RaiseBlock(bool onlyMelee = false) {
        kit::WeaponUnit& w = *player->WeaponUnitComponent;
        w.zoomIsBlock = true;
        w.blockDefenseAmt = 0.6f;
        w.blockCoverage = 0.5f;
        w.onlyBlockMelee = onlyMelee;
        w.blockSound = Asset{"clip:hit_marker"};
        w.shootStartTime = -10;
        player->zoomed = true;
        return w;
    }
    Transform* At(const std::string& name) { return &Object(name).transform(); }
    int Emitted(const std::string& name) { return Object(name).GetComponent<ParticleSystem>()->particleCount(); }
};

// A defence of 0.6 takes 60 % off the hit: the 40 % left gets through.
TEST_F(DamageTest, ABlockedMeleeHitKeepsFortyPercentAndKicksLightly) {
    BootVitals();
    RunFor(1);
    ASSERT_TRUE(player->WeaponUnitComponent);
    RaiseBlock();
    const Quat before = Camera().localRotation();
    const auto r = KickIntegers(11, 0);  // a blocked hit draws nothing before the kick
    player->ApplyDamage(50, At("Ahead"), true);
    EXPECT_FLOAT_EQ(player->hitPoints, 80);
    EXPECT_EQ(Plays("clip:hit_marker"), 1u);
    EXPECT_EQ(player->otherfx->clip.name, "clip:hit_marker");
    EXPECT_EQ(Emitted("Sparks"), 12);  // 12.5 rounds to the even 12
    EXPECT_EQ(Emitted("Dust"), 4);     // 3.5 to 4
    EXPECT_EQ(player->blockParticleSys.get(), Object("Dust").GetComponent<ParticleSystem>());
    EXPECT_FALSE(Object("painFadeObj").activeSelf());
    EXPECT_EQ(PainSounds(), 0u);
    EXPECT_TRUE(SameRotation(Camera().localRotation(), Kicked(before, r, 0.025f)));
    EXPECT_GT(player->blockAngle, 0.9f);
    // The block holds for the next hit (the weapon's hit does not cancel it).
    EXPECT_FALSE(player->blockState);
    EXPECT_TRUE(player->zoomed);
}

TEST_F(DamageTest, WhatCannotBeBlocked) {
    struct Case {
        const char* name;
        const char* from;  // nullptr: no attacker
        bool melee, onlyMelee, swinging;
    };
    const Case cases[] = {
        {"no attacker", nullptr, true, false, false},
        {"from behind", "Behind", true, false, false},
        {"a shot at a melee-only block", "Ahead", false, true, false},
        {"while still swinging", "Ahead", true, false, true},
    };
    for (const Case& c : cases) {
        BootVitals();
        RunFor(1);
        kit::WeaponUnit& w = RaiseBlock(c.onlyMelee);
        if (c.swinging) w.shootStartTime = static_cast<float>(Time::time());
        player->ApplyDamage(50, c.from ? At(c.from) : nullptr, c.melee);
        EXPECT_FLOAT_EQ(player->hitPoints, 50) << c.name;
        EXPECT_EQ(Plays("clip:hit_marker"), 0u) << c.name;
        EXPECT_TRUE(Object("painFadeObj").activeSelf()) << c.name;
    }
}

TEST_F(DamageTest, AHitThatCancelsTheBlockPutsTheWeaponDown) {
    BootVitals();
    RunFor(1);
    RaiseBlock().hitCancelsBlock = true;
    player->ApplyDamage(10, At("Ahead"), true);
    EXPECT_FALSE(player->zoomed);
    EXPECT_TRUE(player->blockState);
}

TEST_F(DamageTest, PainSoundsBigAndLittleWithACoolDown) {
    struct Case {
        float hp, damage;
        const char* clip;
    };
    for (const Case& c : {Case{100, 31, "clip:pain_big"}, {50, 10, "clip:pain_little"}, {45, 10, "clip:pain_big"}}) {
        BootVitals();
        RunFor(1);
        player->hitPoints = c.hp;
        player->ApplyDamage(c.damage, nullptr, false);
        EXPECT_EQ(Plays(c.clip), 1u) << c.hp << " - " << c.damage;
        EXPECT_EQ(PainSounds(), 1u) << c.hp << " - " << c.damage;
        EXPECT_GE(player->gotHitTimer, Time::time() + 0.5 - 1e-4);
        EXPECT_LE(player->gotHitTimer, Time::time() + 0.75 + 1e-4);
    }
    // Two hits within half a second: one sound.
    BootVitals();
    RunFor(1);
    player->ApplyDamage(5, nullptr, false);
    RunFor(0.4);
    player->ApplyDamage(5, nullptr, false);
    EXPECT_EQ(PainSounds(), 1u);
    RunFor(0.4);
    player->ApplyDamage(5, nullptr, false);
    EXPECT_EQ(PainSounds(), 2u);

    // Holding the breath (under water) the drowning voice answers instead.
    BootVitals();
    RunFor(1);
    player->MotorComponent->holdingBreath = true;
    player->ApplyDamage(40, nullptr, false);
    EXPECT_EQ(Plays("clip:pain_drown"), 1u);
    EXPECT_EQ(PainSounds(), 1u);
}

TEST_F(DamageTest, TheCameraKick) {
    struct Case {
        const char* name;
        float damage;
        bool zoomed, thirdPerson;
        float t;
    };
    const Case cases[] = {
        {"any real hit kicks fully", 0.024f, false, false, 0.15f},
        {"a graze kicks in proportion", 0.008f, false, false, 0.05f},
        {"zoomed in, a third", 0.048f, true, false, 0.1f},
        {"third person, none", 30, false, true, 0},
    };
    for (const Case& c : cases) {
        BootVitals();
        RunFor(1);
        Camera().SetLocalRotation(EulerDegrees(Vec3(5, 10, 0)));
        player->zoomed = c.zoomed;
        player->CameraRigComponent->thirdPersonActive = c.thirdPerson;
        const Quat before = Camera().localRotation();
        // An unblocked hit draws the flash's alpha and the pain sound's cool-down first.
        const auto r = KickIntegers(5, 2);
        player->ApplyDamage(c.damage, nullptr, false);
        const Quat want = c.thirdPerson ? before : Kicked(before, r, c.t);
        EXPECT_TRUE(SameRotation(Camera().localRotation(), want)) << c.name;
        if (!c.thirdPerson) EXPECT_FALSE(SameRotation(Camera().localRotation(), before)) << c.name;
    }
    // The kick wears off again.
    BootVitals();
    RunFor(1);
    player->ApplyDamage(20, nullptr, false);
    EXPECT_FALSE(SameRotation(Camera().localRotation(), Quat(1, 0, 0, 0)));
    RunFor(3);
    EXPECT_TRUE(SameRotation(Camera().localRotation(), Quat(1, 0, 0, 0)));
}

TEST_F(DamageTest, AnInvulnerablePlayerKeepsItsHealthButFeelsTheHit) {
    BootVitals(R"("invulnerable": true)");
    RunFor(1);
    Object("healthUiObj").GetComponent<kit::HealthReadout>()->healthGui = 0;  // shows the refresh
    const Quat before = Camera().localRotation();
    player->ApplyDamage(60, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    EXPECT_FLOAT_EQ(player->timeLastDamaged, static_cast<float>(Time::time()));
    EXPECT_TRUE(Object("painFadeObj").activeSelf());
    EXPECT_GE(player->painFadeColor.a, player->PainColor.a);
    EXPECT_LE(player->painFadeColor.a, player->PainColor.a + 0.1f);
    EXPECT_EQ(Plays("clip:pain_big"), 1u);
    EXPECT_FALSE(SameRotation(Camera().localRotation(), before));
    EXPECT_FLOAT_EQ(HealthShown(), 100);
}

// The kit's readings of the hits taken (the count, the last attacker, melee or not) follow the
// game's damage step as they follow the kit's own: benches and kit tests read them off the player.
TEST_F(DamageTest, EveryAcceptedHitIsCountedWithItsAttacker) {
    BootVitals(R"("invulnerable": true)");
    RunFor(1);
    ASSERT_TRUE(player->WeaponUnitComponent);
    struct Case {
        const char* what;
        float damage;
        const char* attacker;
        bool melee;
        int counted;
    };
    const Case cases[] = {
        {"a shot", 10, "Ahead", false, 1},
        {"a blow from nowhere", 10, nullptr, true, 1},
        {"an amount that is not a number", std::nanf(""), "Ahead", false, 0},
    };
    for (const Case& c : cases) {
        const int before = player->hitsTaken();
        player->ApplyDamage(c.damage, c.attacker ? At(c.attacker) : nullptr, c.melee);
        EXPECT_EQ(player->hitsTaken() - before, c.counted) << c.what;
        if (!c.counted) continue;
        EXPECT_EQ(player->lastAttacker(), c.attacker ? &Object(c.attacker) : nullptr) << c.what;
        EXPECT_EQ(player->lastHitWasMelee(), c.melee) << c.what;
    }
    // A blocked hit is still a hit taken.
    RaiseBlock();
    const int beforeBlock = player->hitsTaken();
    player->ApplyDamage(50, At("Ahead"), true);
    EXPECT_EQ(Plays("clip:hit_marker"), 1u) << "the block's sound";
    EXPECT_EQ(player->hitsTaken(), beforeBlock + 1);
    // A failed player takes no more hits.
    player->invulnerable = false;
    player->ApplyDamage(200, nullptr, false);
    const int failed = player->hitsTaken();
    player->ApplyDamage(10, At("Ahead"), false);
    EXPECT_EQ(player->hitsTaken(), failed);
}

TEST_F(DamageTest, FallingBelowOneFailsTheLevelThreeSecondsLater) {
    BootVitals();
    RunFor(1);
    player->ApplyDamage(100, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 0);
    EXPECT_FALSE(Object("healthtext").activeSelf());
    EXPECT_TRUE(SameColour(HealthText().color, vitals::kRed));
    RunFor(2.9);
    EXPECT_FALSE(Object("LevelFailPanel").activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(Object("LevelFailPanel").activeSelf());

    // Further hits change nothing: no second fail, no sound.
    const size_t sounds = PainSounds();
    Object("LevelFailPanel").SetActive(false);
    RunFor(1);
    player->ApplyDamage(30, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 0);
    EXPECT_EQ(PainSounds(), sounds);
    RunFor(3.5);
    EXPECT_FALSE(Object("LevelFailPanel").activeSelf());
}

TEST_F(DamageTest, BelowOneHitsOnlyClampToZeroWhenAsked) {
    for (bool underZero : {true, false}) {
        BootVitals(underZero ? R"("showHpUnderZero": true)" : R"("showHpUnderZero": false)");
        RunFor(1);
        player->ApplyDamage(110, nullptr, false);
        EXPECT_FLOAT_EQ(player->hitPoints, -10);
        player->ApplyDamage(5, nullptr, false);
        EXPECT_FLOAT_EQ(player->hitPoints, underZero ? -10 : 0);
    }
}

TEST_F(DamageTest, AHitLeavingExactlyOneDoesNotFail) {
    BootVitals();
    RunFor(1);
    Object("healthtext").SetActive(false);
    player->ApplyDamage(99, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 1);
    EXPECT_TRUE(Object("healthtext").activeSelf());
    RunFor(3.5);
    EXPECT_FALSE(Object("LevelFailPanel").activeSelf());
}

TEST_F(DamageTest, TheLowHealthWarning) {
    BootVitals();
    RunFor(1);
    player->ApplyDamage(70, nullptr, false);
    EXPECT_TRUE(Object("HealthImage").activeSelf());
    EXPECT_TRUE(WarningSound().enabled());
    EXPECT_TRUE(SameColour(HealthText().color, vitals::kYellow));
    RunFor(3.1);
    // The sound stops; the image stays until a kit is used.
    EXPECT_FALSE(WarningSound().enabled());
    EXPECT_TRUE(Object("HealthImage").activeSelf());

    // A hit straight into the red shows no image.
    BootVitals();
    RunFor(1);
    player->ApplyDamage(80, nullptr, false);
    EXPECT_TRUE(SameColour(HealthText().color, vitals::kRed));
    EXPECT_FALSE(Object("HealthImage").activeSelf());
}

TEST_F(DamageTest, DamageMessagesCarryTheirArgumentsInAnArray) {
    using V = game::FPSPlayer::DamageValue;
    BootVitals();
    RunFor(1);
    RaiseBlock();
    Transform* ahead = At("Ahead");
    struct Case {
        const char* name;
        std::vector<V> array;
        float hpAfter;
    };
    const std::vector<Case> cases = {
        {"two values", {V{10.0f}, V{ahead}}, 100},
        {"a flag for the damage", {V{true}, V{ahead}, V{true}}, 100},
        {"a number for the attacker", {V{10.0f}, V{1.0f}, V{true}}, 100},
        {"nothing for the flag", {V{10.0f}, V{ahead}, V{}}, 100},
        {"a blocked melee hit", {V{10.0f}, V{ahead}, V{true}}, 96},
        {"no attacker", {V{10.0f}, V{}, V{false}}, 86},
    };
    for (const Case& c : cases) {
        player->ApplyDamageEmerald(c.array);
        EXPECT_FLOAT_EQ(player->hitPoints, c.hpAfter) << c.name;
    }
    EXPECT_TRUE(Log::Contains("FPSPlayer: ApplyDamageEmerald needs the damage, the attacker and the melee flag; got 2 values"));
    EXPECT_TRUE(Log::Contains("FPSPlayer: ApplyDamageEmerald needs a number, an attacker or none, and a flag; ignored"));
}

// Dying while the level's opening fade from black still runs: that fade is stopped, or its end would
// switch the fade object off and take the fade to black, and with it the reload, along.
TEST_F(DamageTest, DeathStopsThePlayerAndTheOpeningFadeThenLoadsTheLevelAgain) {
    BootVitals();
    RunFor(0.5);
    player->Healthcounter = 77;  // marks this life's player
    kit::PlayerMotor& motor = *player->MotorComponent;
    motor.inputX = 1;
    motor.inputY = 1;
    motor.cancelSprint = false;
    player->Die();
    EXPECT_FLOAT_EQ(motor.inputX, 0);
    EXPECT_FLOAT_EQ(motor.inputY, 0);
    EXPECT_TRUE(motor.cancelSprint);
    EXPECT_EQ(player->otherfx->clip.name, "clip:player_die");
    RunFor(1.1);
    EXPECT_TRUE(Object("levelLoadFadeObj").activeSelf());
    EXPECT_EQ(engine_->FindFirst<game::FPSPlayer>()->Healthcounter, 77);
    RunFor(0.3);
    EXPECT_EQ(engine_->FindFirst<game::FPSPlayer>()->Healthcounter, 0);

    // Drowning, the player dies with the drowning voice.
    BootVitals();
    RunFor(2);
    player->MotorComponent->drowning = true;
    player->Die();
    EXPECT_EQ(Plays("clip:player_die_drown"), 1u);
    EXPECT_EQ(Plays("clip:player_die"), 0u);
}

TEST_F(DamageTest, RestartMapFadesOutAndLoadsTheLevelAgain) {
    BootVitals();
    RunFor(1);
    player->Healthcounter = 77;
    player->WeaponUnitComponent->shooting = true;
    player->allowBulletTime = false;
    SetScale(0.35f);
    player->RestartMap();
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_TRUE(player->restarting);
    EXPECT_FALSE(player->WeaponUnitComponent->shooting);
    EXPECT_TRUE(Object("levelLoadFadeObj").activeSelf());
    RunFor(1);
    EXPECT_EQ(engine_->FindFirst<game::FPSPlayer>()->Healthcounter, 77);
    RunFor(0.4);
    EXPECT_EQ(engine_->FindFirst<game::FPSPlayer>()->Healthcounter, 0);
}

TEST_F(DamageTest, HardLandingsAndDamageZonesHurt) {
    BootVitals();
    RunFor(1);
    // A step down is nothing; a drop of ten metres is.
    player->transform().SetPosition(Vec3(0, 2.5f, 0));
    RunFor(1.5);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    player->transform().SetPosition(Vec3(0, 11, 0));
    RunFor(2);
    EXPECT_LT(player->hitPoints, 80);
    EXPECT_GT(player->hitPoints, 0);
    EXPECT_EQ(PainSounds(), 1u);

    // A zone that burns 10 every half second while the player stands in it.
    BootVitals();
    RunFor(1);
    GameObject& fire = engine_->CreateObject("Fire");
    fire.transform().SetPosition(Vec3(0, 1, 6));
    auto& box = fire.AddComponent<BoxCollider>();
    box.size = Vec3(2, 3, 2);
    box.isTrigger = true;
    auto& zone = fire.AddComponent<kit::DamageZone>();
    zone.damage = 10;
    zone.delay = 0.5f;
    RunFor(0.5);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    player->transform().SetPosition(Vec3(0, 1.1f, 6));
    RunFor(0.1);
    EXPECT_FLOAT_EQ(player->hitPoints, 90);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(player->hitPoints, 80);
    player->transform().SetPosition(Vec3(0, 1.1f, -6));
    RunFor(1.5);
    EXPECT_FLOAT_EQ(player->hitPoints, 80);
}
