#include <cmath>

#include "CombatFixture.h"
#include "platform/kit/Hit.h"
#include "platform/engine/physics/Physics.h"

using game::GameController;
using game::kZoneWithoutBrainLine;

using namespace combattest;
using engine::Vec3;

namespace {

class Combat : public CombatTest {};

}  // namespace

TEST_F(Combat, ZoneMultiplierScalesOnlyThePlayersHits) {
    BootFight(Soldier("E1", 0, 10));
    auto& chest = Zone("/E1/Chest");
    chest.damageMultiplier = 2.5f;
    struct Case {
        bool player;
        float hitPointsAfter;
    };
    for (const Case c : {Case{true, 200}, Case{false, 260}}) {
        auto& h = Health("/E1");
        h.hitPoints = h.initialHitPoints = 300;
        const Vec3 from = Object("/E1/Chest").transform().position() + Vec3(0, 0, -5);
        chest.ApplyDamage(40, {0, 0, 1}, from, c.player ? Weapon() : nullptr, c.player, false);
        EXPECT_FLOAT_EQ(h.hitPoints, c.hitPointsAfter) << (c.player ? "player" : "enemy");
    }
}

// A brain that is neither damaged nor hunting turns on whoever hurt it once a hit finds it below 65 %
// of its health: the player, or a character of another faction.
TEST_F(Combat, BrainTurnsOnItsAttackerBelowSixtyFivePercent) {
    BootFight(Soldier("E1", 0, 10) + ", " + Soldier("E2", 6, 10) + ", " + Soldier("Friend", -8, 30, "", "friendly_npc"));
    enum class From { Player, OtherFaction, SameFaction };
    struct Case {
        const char* what;
        float healthBefore;
        From from;
        bool explosion;
        const char* newTarget;  // null: no reaction
    };
    const Case cases[] = {
        {"player at 70 %", 70, From::Player, false, nullptr},
        {"player at 64 %", 64, From::Player, false, "/Player"},
        {"other faction at 64 %", 64, From::OtherFaction, false, "/Friend"},
        {"same faction at 64 %", 64, From::SameFaction, false, nullptr},
        {"player's blast at 64 %", 64, From::Player, true, nullptr},
    };
    for (const Case& c : cases) {
        auto& brain = Brain("/E1");
        brain.damaged = brain.huntPlayer = brain.playerAttacked = false;
        brain.target = nullptr;
        auto& h = Health("/E1");
        h.hitPoints = c.healthBefore;
        engine::Transform* attacker = c.from == From::Player         ? Weapon()
                                      : c.from == From::OtherFaction ? &Object("/Friend").transform()
                                                                     : &Object("/E2").transform();
        h.ApplyDamage(1, {0, 0, 1}, attacker->position(), attacker, c.from == From::Player, c.explosion, nullptr, 0);
        EXPECT_FLOAT_EQ(h.hitPoints, c.healthBefore - 1) << c.what;
        EXPECT_EQ(brain.damaged, c.newTarget != nullptr) << c.what;
        EXPECT_EQ(brain.target.get(), c.newTarget ? &Object(c.newTarget) : nullptr) << c.what;
        EXPECT_EQ(brain.playerAttacked, c.newTarget && c.from == From::Player) << c.what;
    }
}

TEST_F(Combat, MeleeBlowFromBehindTakesThirtyTwoTimesTheDamage) {
    BootFight(Soldier("E1", 0, 10, R"(, "overrides": { ".": { "components": [
        { "type": "NpcHealth", "sloMoBackstab": true, "sloMoBackstabTime": 0.5 } ] } })"));
    auto& h = Health("/E1");
    auto& brain = Brain("/E1");
    struct Case {
        bool behind, swinging;
        float after;
    };
    for (const Case c : {Case{false, true, 98}, Case{true, false, 98}, Case{true, true, 36}}) {
        h.hitPoints = 100;
        player->bulletTimeActive = false;
        brain.playerIsBehind = c.behind;
        // The weapon says whether its blow is a melee swing.
        h.ApplyDamage(kit::Hit{2, {0, 0, 1}, PlayerEye(), Weapon(), true, false, c.swinging});
        EXPECT_FLOAT_EQ(h.hitPoints, c.after) << c.behind << c.swinging;
        EXPECT_EQ(player->bulletTimeActive, c.after == 36) << "bullet time only for the backstab";
    }
}

// Bullet time on a kill: the death's chance counts only for the player's kills; the head zone's chance
// only for headshot kills.
TEST_F(Combat, BulletTimeChanceOnKills) {
    struct Case {
        const char* what;
        float deathChance, headChance;
        bool player;
        const char* zone;
        bool bulletTime;
    };
    const Case cases[] = {
        {"player kill, death chance 1", 1, 0, true, "Chest", true},
        {"player kill, death chance 0", 0, 0, true, "Chest", false},
        {"enemy kill, death chance 1", 1, 0, false, "Chest", false},
        {"headshot kill, head chance 1", 0, 1, true, "Head", true},
        {"headshot kill, head chance 0", 0, 0, true, "Head", false},
    };
    std::string soldiers;
    for (size_t i = 0; i < std::size(cases); ++i)
        soldiers += (i ? ", " : "") + Soldier("K" + std::to_string(i), 3.0f * static_cast<float>(i), 10);
    BootFight(soldiers);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string npc = "/K" + std::to_string(i);
        player->bulletTimeActive = false;
        Health(npc).sloMoDeathChance = c.deathChance;
        Zone(npc + "/Head").sloMoKillChance = c.headChance;
        auto& zone = Zone(npc + "/" + c.zone);
        const Vec3 from = zone.transform().position() + Vec3(0, 0, -5);
        zone.ApplyDamage(300, {0, 0, 1}, from, c.player ? Weapon() : nullptr, c.player, false);
        ASSERT_FLOAT_EQ(Health(npc).hitPoints, 0) << c.what;
        EXPECT_EQ(player->bulletTimeActive, c.bulletTime) << c.what;
    }
}

// The killing hit: marker hidden, one kill counted, the kill icon on for 2 s, the death event and the
// ragdoll; a corpse takes no more hits, so it never counts twice.
TEST_F(Combat, DeathRunsOnceAndTheKillIconHidesAfterTwoSeconds) {
    BootFight(Soldier("E1", 0, 10));
    ASSERT_TRUE(Object("/E1/Arrow").activeSelf());
    PlayerShot("/E1/Chest", 70);  // 84 after the chest's multiplier
    EXPECT_EQ(GameController::DeadNumber, 0);
    EXPECT_FALSE(Icon("EnemyKillIcon").activeSelf());
    PlayerShot("/E1/Chest", 70);
    EXPECT_EQ(GameController::DeadNumber, 1);
    EXPECT_EQ(GameController::Headshot, 0);
    EXPECT_FALSE(Object("/E1/Arrow").activeSelf());
    EXPECT_TRUE(Icon("EnemyKillIcon").activeSelf());
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:enemy_death").size(), 1u) << "the death event plays the cry";
    EXPECT_TRUE(Health("/E1").ragdollActive);
    EXPECT_FALSE(Brain("/E1").enabled());

    // Hits on the corpse, through a zone and straight at the health, from the player and the others. The
    // kit's guns spare a corpse's parts; a head hit that reaches one anyway is no headshot.
    PlayerShot("/E1/Head", 200, 2);
    Zone("/E1/Chest").ApplyDamage(200, {0, 0, 1}, Vec3(0), nullptr, false, false);
    Health("/E1").ApplyDamage(200, {0, 0, 1}, Vec3(0), nullptr, true, true, nullptr, 0);
    EXPECT_EQ(GameController::DeadNumber, 1);
    EXPECT_EQ(GameController::Headshot, 0);
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:enemy_death").size(), 1u);

    Seconds(1.9);
    EXPECT_TRUE(Icon("EnemyKillIcon").activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(Icon("EnemyKillIcon").activeSelf());
}

// A body removed at once by the plain death takes its icon timer with it: the icon stays up.
TEST_F(Combat, PlainDeathRemovesTheBodyBeforeItsIconTimerFires) {
    BootFight(Soldier("E1", 0, 10, R"(, "overrides": { ".": { "components": [
        { "type": "NpcHealth", "bodies": [] } ] } })"));
    PlayerShot("/E1/Chest", 200);
    EXPECT_EQ(GameController::DeadNumber, 1);
    Seconds(2.5);
    EXPECT_EQ(scene::FindObject(*engine_, "/E1"), nullptr);
    EXPECT_TRUE(Icon("EnemyKillIcon").activeSelf());
}

// The class-wide counters are script-settable; a kill at their limit leaves them there.
TEST_F(Combat, KillAndHeadshotCountersStopAtTheirLimit) {
    BootFight(Soldier("H0", 0, 30));
    GameController::DeadNumber = 2147483647;
    GameController::Headshot = 2147483647;
    engine::GameObject& z = Object("/H0/Head");
    Zone("/H0/Head").ApplyDamage(40, {0, 0, 1}, z.transform().position() + Vec3(0, 0, -5), Weapon(), true, false);
    EXPECT_TRUE(Zone("/H0/Head").headShotState);
    EXPECT_EQ(GameController::DeadNumber, 2147483647);
    EXPECT_EQ(GameController::Headshot, 2147483647);
}

// Only a killing player shot on the head zone from under 15 units, and not a blast, counts a headshot.
TEST_F(Combat, HeadshotNeedsAKillingPlayerShotFromUnderFifteenUnits) {
    struct Case {
        const char* what;
        float distance, damage;
        bool explosion;
        bool headshot;
    };
    const Case cases[] = {
        {"kill from 14.9", 14.9f, 40, false, true},
        {"kill from 15", 15, 40, false, false},
        {"wound from 5", 5, 10, false, false},
        {"blast kill from 5", 5, 40, true, false},
    };
    std::string soldiers;
    for (size_t i = 0; i < std::size(cases); ++i)
        soldiers += (i ? ", " : "") + Soldier("H" + std::to_string(i), 3.0f * static_cast<float>(i), 30);
    BootFight(soldiers);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string head = "/H" + std::to_string(i) + "/Head";
        const int before = GameController::Headshot;
        const size_t clips = engine::AudioJournal::PlaysOf("clip:headshot").size();
        engine::GameObject& z = Object(head);
        const Vec3 from = z.transform().position() + Vec3(0, 0, -c.distance);
        Zone(head).ApplyDamage(c.damage, {0, 0, 1}, from, Weapon(), true, c.explosion);
        EXPECT_EQ(GameController::Headshot - before, c.headshot ? 1 : 0) << c.what;
        EXPECT_EQ(Zone(head).headShotState, c.headshot) << c.what;
        EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:headshot").size() - clips, c.headshot ? 1u : 0u) << c.what;
        if (c.headshot) {
            EXPECT_TRUE(Icon("HeadshotIcon").activeSelf()) << c.what;
            EXPECT_FALSE(Icon("EnemyKillIcon").activeSelf()) << c.what << ": only the headshot icon shows";
        }
    }
    EXPECT_EQ(GameController::DeadNumber, 3);

    // Enabling the zone again clears its headshot.
    Object("/H0/Head").SetActive(false);
    Object("/H0/Head").SetActive(true);
    EXPECT_FALSE(Zone("/H0/Head").headShotState);
}

TEST_F(Combat, ZoneWithoutBrainLogsAndHurtsNobody) {
    BootFight(Soldier("E1", 0, 10));
    Zone("/E1/Head").AIComponent = nullptr;
    PlayerShot("/E1/Head", 200);
    EXPECT_TRUE(engine::Log::Contains(kZoneWithoutBrainLine));
    EXPECT_FLOAT_EQ(Health("/E1").hitPoints, 100);
    EXPECT_EQ(GameController::DeadNumber, 0);
}

// Living characters pass through corpses: a living part that touches a dead one stops colliding with
// it; nothing changes between two living parts, or when the touching part is the dead one's.
TEST_F(Combat, LivingPartsStopCollidingWithCorpses) {
    BootFight(Soldier("Dead", 0, 10) + ", " + Soldier("Alive", 3, 10) + ", " + Soldier("Other", 6, 10));
    PlayerShot("/Dead/Chest", 200);
    auto collider = [&](const std::string& path) { return Object(path).GetComponent<engine::Collider>(); };
    auto touch = [&](const std::string& zone, const std::string& other) {
        engine::Collision c;
        c.collider = collider(other);
        c.gameObject = &Object(other);
        Zone(zone).OnCollisionEnter(c);
    };
    touch("/Alive/Chest", "/Other/Chest");
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*collider("/Alive/Chest"), *collider("/Other/Chest")));
    touch("/Dead/Head", "/Alive/Head");
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*collider("/Dead/Head"), *collider("/Alive/Head")));
    touch("/Alive/Chest", "/Dead/Chest");
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*collider("/Alive/Chest"), *collider("/Dead/Chest")));
}
