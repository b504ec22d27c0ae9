#include <cmath>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/media/AudioSource.h"

#include "KitFixture.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

using namespace kittest;
using engine::Vec3;
using touch::TouchInput;

namespace {

// The helpers search the scene by name on each call, so they fail with an exception once the
// character is gone.
class Npcs : public KitTest {
protected:
    kit::NpcController& Brain(const std::string& npc) { return Get<kit::NpcController>("//" + npc); }
    kit::NpcHealth& Health(const std::string& npc) { return Get<kit::NpcHealth>("//" + npc); }
    float Distance(const std::string& a, const std::string& b) {
        return glm::length(At(a).transform().position() - At(b).transform().position());
    }
};

}  // namespace

// An enemy that sees the player shoots; the player's damage entry hears of it with the enemy's own
// node as the attacker and no melee flag. One that faces away sees nothing.
TEST_F(Npcs, EnemyThatSeesThePlayerShootsThroughTheDamageEntry) {
    // Both soldiers stand at the same depth, and only their yaw decides who notices the player.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Facing", 0, 12, 180) + ", " +
         Npc("enemy_soldier", "Away", 6, 12, 0));
    Seconds(0.5);
    auto& p = Player();
    EXPECT_EQ(p.hitsTaken(), 1) << "one shot per attack interval";
    EXPECT_FLOAT_EQ(p.hitPoints, 90);
    EXPECT_EQ(p.lastAttacker(), &At("//Facing"));
    EXPECT_FALSE(p.lastHitWasMelee());
    EXPECT_TRUE(Brain("Facing").huntPlayer);
    EXPECT_FALSE(Brain("Away").huntPlayer);
    // A single shot sound matches the single hit, so the soldier facing away did not fire and
    // miss.
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:kit_npc_shot").size(), 1u);

    // Two more shots fit in these two seconds, for three in 2.5 s.
    Seconds(2.0);
    EXPECT_EQ(p.hitsTaken(), 3);
}

namespace {

// Soldiers that fight fair: a reaction time, two warning shots, sure shots after them (so the test
// reads whole hits) and turns to shoot.
std::string FairSoldier(const std::string& name, float x, float z) {
    return Npc("enemy_soldier", name, x, z, 180,
               R"(, "overrides": { ".": { "components": [ { "type": "NpcController", "reactionTime": 0.8,
                   "warningShots": 2, "takesTurns": true } ] } })");
}

std::string FiveFairSoldiers() {
    std::string s = std::string(kFloor) + ", " + PlayerRig();
    for (int i = 0; i < 5; ++i) s += ", " + FairSoldier("S" + std::to_string(i), -6.0f + 3.0f * i, 12);
    return s;
}

size_t EnemyShots() { return engine::AudioJournal::PlaysOf("clip:kit_npc_shot").size(); }

}  // namespace

// Five soldiers see the player at once: nobody fires for a moment, then two of them shoot while the
// others step about, their first two shots each fly past, and only then do shots hit. Turns pass
// round, so in a longer fight more than two have shot, but never more than two at once.
TEST_F(Npcs, FairSoldiersReactWarnAndTakeTurnsToShoot) {
    Boot(FiveFairSoldiers());
    auto& p = Player();
    Seconds(0.5);
    EXPECT_EQ(EnemyShots(), 0u) << "a moment to react";
    Seconds(0.75);
    EXPECT_EQ(EnemyShots(), 2u) << "two shoot at once";
    EXPECT_EQ(kit::NpcController::ShootersNow(), 2);
    Seconds(1.0);
    EXPECT_EQ(EnemyShots(), 4u);
    EXPECT_FLOAT_EQ(p.hitPoints, 100) << "the first two shots of each fly past";
    Seconds(1.0);
    EXPECT_FLOAT_EQ(p.hitPoints, 80) << "then both hit";

    std::set<const engine::GameObject*> attackers;
    int mostAtOnce = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Frames(1);
        mostAtOnce = std::max(mostAtOnce, kit::NpcController::ShootersNow());
        if (p.lastAttacker()) attackers.insert(p.lastAttacker());
        if (p.hitPoints < 30) p.hitPoints = 100;  // the fight goes on
    }
    EXPECT_EQ(mostAtOnce, 2);
    EXPECT_GE(attackers.size(), 3u) << "the turns pass round";
    bool moved = false;
    for (int frame = 0; frame < 60 * 6 && !moved; ++frame) {
        Frames(1);
        for (int i = 0; i < 5 && !moved; ++i) {
            const engine::Transform& t = At("//S" + std::to_string(i)).transform();
            moved = glm::length(t.position() - Vec3(-6.0f + 3.0f * i, 0, 12)) > 1.0f;
            if (!moved) continue;
            Vec3 toPlayer = p.transform().position() - t.position();
            toPlayer.y = 0;
            EXPECT_GT(glm::dot(t.forward(), glm::normalize(toPlayer)), 0.99f)
                << "a soldier stepping aside keeps facing the player, not where it steps";
        }
    }
    EXPECT_TRUE(moved) << "a soldier waiting for its turn steps aside";
}

// The difficulty sets how soon the first shot comes and how many shoot at once; the damage of a
// hit is the same at every difficulty.
TEST_F(Npcs, TheDifficultySetsTheReactionAndTheNumberOfShooters) {
    struct Case {
        int difficulty;
        double firstShotAfter, firstShotBy;  // seconds after the soldiers first see the player
        int shooters;
    };
    const Case cases[] = {{0, 1.2, 1.6, 2}, {1, 0.75, 1.1, 2}, {2, 0.35, 0.7, 3}};
    for (const Case& c : cases) {
        engine::Application::SetDifficulty(c.difficulty);
        Boot(FiveFairSoldiers());
        engine::AudioJournal::Clear();
        double firstShot = -1;
        int mostAtOnce = 0;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            Frames(1);
            if (firstShot < 0 && EnemyShots() > 0) firstShot = frame / 60.0;
            mostAtOnce = std::max(mostAtOnce, kit::NpcController::ShootersNow());
        }
        EXPECT_GE(firstShot, c.firstShotAfter) << "difficulty " << c.difficulty;
        EXPECT_LE(firstShot, c.firstShotBy) << "difficulty " << c.difficulty;
        EXPECT_EQ(mostAtOnce, c.shooters) << "difficulty " << c.difficulty;
        EXPECT_EQ(static_cast<int>(Player().hitPoints) % 10, 0) << "each hit takes its whole 10";
    }
    engine::Application::SetDifficulty(1);
}

// The aim of a soldier that fights fair: better the longer the player stays in view, worse with
// distance and against a moving player, better at a harder difficulty; one that never misses is
// sure at any range.
TEST_F(Npcs, AFairSoldiersAimSettlesInViewAndSuffersWithDistanceAndMovement) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Sure", 0, 12, 180));
    auto& npc = Brain("Sure");
    EXPECT_FLOAT_EQ(npc.ChanceToHit(24, 0, true), 1) << "the kit's soldier never misses";
    npc.hitChance = 0.6f;
    npc.aimSettleTime = 3;
    npc.rangeAccuracy = 0.45f;
    npc.movingAccuracy = 0.6f;
    EXPECT_LT(npc.ChanceToHit(8, 0, false), npc.ChanceToHit(8, 1.5, false));
    EXPECT_LT(npc.ChanceToHit(8, 1.5, false), npc.ChanceToHit(8, 3, false));
    EXPECT_FLOAT_EQ(npc.ChanceToHit(8, 3, false), npc.ChanceToHit(8, 30, false)) << "settled";
    EXPECT_LT(npc.ChanceToHit(20, 3, false), npc.ChanceToHit(8, 3, false));
    EXPECT_LT(npc.ChanceToHit(8, 3, true), npc.ChanceToHit(8, 3, false));
    float byDifficulty[3];
    for (int d = 0; d < 3; ++d) {
        engine::Application::SetDifficulty(d);
        byDifficulty[d] = npc.ChanceToHit(8, 3, false);
    }
    engine::Application::SetDifficulty(1);
    EXPECT_LT(byDifficulty[0], byDifficulty[1]);
    EXPECT_LT(byDifficulty[1], byDifficulty[2]);
}

TEST_F(Npcs, WallBetweenHidesThePlayer) {
    // The wall reaches from the floor to y = 4 and stands halfway between the two. The soldier
    // faces the player, so only the wall can hide the player from it.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 180) +
         R"(, { "name": "Wall", "position": [0, 2, 6], "components": [
               { "type": "BoxCollider", "size": [6, 4, 0.5] } ] })");
    Seconds(2);
    EXPECT_EQ(Player().hitsTaken(), 0);
    EXPECT_FALSE(Brain("E1").huntPlayer);
}

// A soldier in reach of the player with a comrade in its line of fire holds its place instead of
// pressing into the one ahead, and fires once the line clears.
TEST_F(Npcs, ASoldierBehindAComradeHoldsItsPlaceUntilTheLineClears) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Front", 0, 12, 180) + ", " +
         Npc("enemy_soldier", "Back", 0, 17, 180));
    Brain("Back").TargetPlayer(0.45f);
    const Vec3 start = At("//Back").transform().position();
    Seconds(3);
    EXPECT_LT(glm::length(At("//Back").transform().position() - start), 0.05f) << "it kept its place";
    EXPECT_EQ(Player().lastAttacker(), &At("//Front")) << "only the front soldier fired";
    At("//Front").SetActive(false);
    Seconds(1.5);
    EXPECT_EQ(Player().lastAttacker(), &At("//Back"));
    EXPECT_LT(glm::length(At("//Back").transform().position() - start), 0.05f) << "it fired from where it stood";
}

// A hurt enemy turns on the player once a hit finds it below 65 % of its health.
TEST_F(Npcs, HurtEnemyTurnsOnThePlayer) {
    struct Case {
        const char* npc;
        float firstHit;
        bool reacts;
    };
    // The threshold is compared with the health before the hit is taken off. A first hit of 36
    // leaves 64 yet turns nobody, because it found 100. The next hit finds 64 and does. After a
    // first hit of 30 the next finds 70, which is still above 65.
    const Case cases[] = {{"At70", 30, false}, {"At64", 36, true}};
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "At70", 0, 12, 0) + ", " +
         Npc("enemy_soldier", "At64", 4, 12, 0));
    // Both soldiers look away, so sight cannot explain a reaction, and the brain learns who shot
    // from the transform passed here.
    engine::Transform* shooter = &At("//Player").transform();
    const Vec3 from = shooter->position();
    for (const Case& c : cases) {
        auto& h = Health(c.npc);
        h.ApplyDamage(c.firstHit, {0, 0, 1}, from, shooter, true, false, nullptr, 0);
        EXPECT_FALSE(Brain(c.npc).damaged) << c.npc << ": the hit from full health never turns it";
        h.ApplyDamage(1, {0, 0, 1}, from, shooter, true, false, nullptr, 0);
        // No frame runs between the hit and these checks: the brain's flags and target are set
        // within the damage call.
        EXPECT_EQ(Brain(c.npc).damaged, c.reacts) << c.npc;
        EXPECT_EQ(Brain(c.npc).playerAttacked, c.reacts) << c.npc;
        EXPECT_EQ(Brain(c.npc).target.get() == &At("//Player"), c.reacts) << c.npc;
    }
    Seconds(1.5);
    EXPECT_EQ(Player().lastAttacker(), &At("//At64")) << "the hurt one shoots though it faced away";
}

TEST_F(Npcs, EnemyChasesWhatItSawAndStrikesUpClose) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " +
         Npc("enemy_soldier", "Brute", 0, 12, 180,
             R"(, "overrides": { ".": { "components": [ { "type": "NpcController", "meleeAttack": true,
                 "attackDamage": 20 } ] } })"));
    Seconds(4);
    // The soldier starts 12 units off, so ending inside 1.9 shows that it ran to the player before
    // striking.
    EXPECT_LT(Distance("//Brute", "//Player"), 1.9f);
    EXPECT_GE(Player().hitsTaken(), 1);
    EXPECT_TRUE(Player().lastHitWasMelee());
    EXPECT_EQ(Player().lastAttacker(), &At("//Brute"));
}

// On a baked level a wall between them is no shortcut: a brute hunting the player walks round its
// end to strike, and a friend told to follow comes round it too, neither ever stepping through it.
class NpcsOnAMesh : public Npcs {
protected:
    void BootBehindAWall(const std::string& npc) {
        Boot(R"({ "name": "Arena", "components": [ { "type": "NavMeshSurface" } ], "children": [ )" +
             std::string(kFloor) + R"(, { "name": "Wall", "position": [0, 1.5, 6], "components": [
                 { "type": "BoxCollider", "size": [10, 3, 0.5] } ] } ] }, )" + PlayerRig() + ", " + npc);
    }
    // Runs until `done` or 12 s; true when the NPC never stood inside the wall.
    template <class F>
    bool RunKeepingOutOfTheWall(const std::string& npc, F&& done) {
        bool clear = true;
        for (int frame = 0; frame < 60 * 12 && !done(); ++frame) {
            Frames(1);
            const Vec3 p = At(npc).transform().position();
            if (std::abs(p.x) < 5 && std::abs(p.z - 6) < 0.25f) clear = false;
        }
        return clear;
    }
};

TEST_F(NpcsOnAMesh, HunterWalksAroundTheWallToStrike) {
    BootBehindAWall(Npc("enemy_soldier", "Brute", 0, 12, 0,
                        R"(, "overrides": { ".": { "components": [ { "type": "NpcController", "meleeAttack": true } ] } })"));
    Brain("Brute").TargetPlayer(0.5f);
    EXPECT_TRUE(RunKeepingOutOfTheWall("//Brute", [&] { return Player().hitsTaken() > 0; }));
    EXPECT_LT(Distance("//Brute", "//Player"), 1.9f);
    EXPECT_GE(Player().hitsTaken(), 1);
    EXPECT_TRUE(Player().lastHitWasMelee());
}

TEST_F(NpcsOnAMesh, FollowerComesAroundTheWall) {
    BootBehindAWall(Npc("friendly_npc", "Friend", 2, 12, 0));
    Brain("Friend").CommandNPC();
    EXPECT_TRUE(RunKeepingOutOfTheWall("//Friend", [] { return false; }));
    EXPECT_LE(Distance("//Friend", "//Player"), Brain("Friend").followDistance + 0.3f);
    EXPECT_LT(At("//Friend").transform().position().z, 5.5f) << "on the player's side of the wall";
}

TEST_F(Npcs, FactionsFightEachOther) {
    // The two face each other along x, 10 units apart, with the player 20 units off to the side.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Enemy", 10, 20, 270) + ", " +
         Npc("friendly_npc", "Friend", 0, 20, 90));
    Seconds(0.5);
    EXPECT_EQ(Brain("Enemy").target.get(), &At("//Friend"));
    EXPECT_EQ(Brain("Friend").target.get(), &At("//Enemy"));
    EXPECT_LT(Health("Friend").hitPoints, 100);
    EXPECT_LT(Health("Enemy").hitPoints, 100);
    EXPECT_EQ(Player().hitsTaken(), 0) << "the friend never shoots the player";
}

// A friendly NPC follows after the use command and stops near the player; the next command stops
// it, and the roster sends followers to a point.
TEST_F(Npcs, FriendlyNpcFollowsAfterCommand) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("friendly_npc", "Friend", 0, 12, 0) +
         R"(, { "name": "NPC Manager", "components": [ { "type": "NpcRoster" } ] })");
    auto& friendNpc = Brain("Friend");
    Seconds(1);
    // 145 is 12 squared plus 1 squared: 12 units along z and one unit at right angles to it
    // between the two nodes.
    EXPECT_NEAR(Distance("//Friend", "//Player"), std::sqrt(145.0f), 0.01) << "stands until commanded";

    friendNpc.CommandNPC();
    EXPECT_TRUE(friendNpc.following);
    Seconds(4);
    // The small allowance is for where the last step ends, as the friend halts near the limit and
    // not exactly on it.
    EXPECT_LE(Distance("//Friend", "//Player"), friendNpc.followDistance + 0.05f);

    // Sending the followers to a point also clears their following flag. That is why the next
    // command makes the friend follow again instead of stopping it.
    Get<kit::NpcRoster>("//NPC Manager").MoveFolowingNpcs({8, 0, 0});
    EXPECT_FALSE(friendNpc.following);
    Seconds(6);
    EXPECT_LT(glm::length(At("//Friend").transform().position() - Vec3(8, 0, 0)), 0.6f);

    friendNpc.CommandNPC();
    EXPECT_TRUE(friendNpc.following) << "the command resumes following";
}

TEST_F(Npcs, OnlyFactionOneNpcsWithFollowOnUseObey) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 0) + ", " +
         Npc("friendly_npc", "Stubborn", 5, 12, 0,
             R"(, "overrides": { ".": { "components": [ { "type": "NpcController", "followOnUse": false } ] } })"));
    // Each character fails one condition: the soldier has the wrong faction, and the friend has
    // followOnUse switched off. Both calls are ignored without an error.
    Brain("E1").CommandNPC();
    Brain("Stubborn").CommandNPC();
    EXPECT_FALSE(Brain("E1").following);
    EXPECT_FALSE(Brain("Stubborn").following);
}

// A backstab is what the striker says it is: the same blow from behind is 32 times as hard only as a
// melee swing, and a swing from in front is a plain blow.
TEST_F(Npcs, OnlyAMeleeSwingFromBehindBackstabs) {
    struct Case {
        bool behind, melee;
        float left;
    };
    const Case cases[] = {{true, true, 100 - 32 * 2}, {true, false, 98}, {false, true, 98}};
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 0));
    for (const Case& c : cases) {
        auto& h = Health("E1");
        h.hitPoints = 100;
        Brain("E1").playerIsBehind = c.behind;
        kit::Hit blow{2, {0, 0, 1}, At("//Player").transform().position(), nullptr, true, false, c.melee};
        h.ApplyDamage(blow);
        EXPECT_FLOAT_EQ(h.hitPoints, c.left) << "behind " << c.behind << ", melee " << c.melee;
    }
}

// Deaths: with ragdoll parts the body topples and stays; without, it goes (after removeDelay).
TEST_F(Npcs, RagdollAndPlainDeaths) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "Ragdoll", 0, 12, 0) + ", " +
         Npc("enemy_soldier", "Plain", 5, 12, 0,
             R"(, "overrides": { ".": { "components": [ { "type": "NpcHealth", "bodies": [], "removeDelay": 1 } ] } })"));
    auto& rag = Health("Ragdoll");
    // 150 damage against 100 health stops at zero, not at -50. The attacker may be null, as it is
    // here. The ragdoll starts and the brain is switched off within the call.
    rag.ApplyDamage(150, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_FLOAT_EQ(rag.hitPoints, 0);
    EXPECT_TRUE(rag.ragdollActive);
    EXPECT_FALSE(Brain("Ragdoll").enabled());
    // Read before any frame runs, while the body is still upright.
    const float headY = At("//Ragdoll/Head").transform().position().y;
    Seconds(1.5);
    EXPECT_LT(At("//Ragdoll/Head").transform().position().y, headY - 0.5f) << "the body falls";
    rag.ApplyDamage(50, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_FLOAT_EQ(rag.hitPoints, 0) << "a dead body takes no more";

    // With an empty bodies list there is no ragdoll, so the object is destroyed after removeDelay.
    // It is still there at 0.5 s and gone by 1.2 s.
    engine::Ref<engine::GameObject> plain = &At("//Plain");
    Health("Plain").ApplyDamage(150, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    Seconds(0.5);
    EXPECT_TRUE(plain) << "stays for removeDelay";
    Seconds(0.7);
    EXPECT_FALSE(plain);
}

TEST_F(Npcs, ZoneWithoutBrainLogsAndHurtsNobody) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " +
         Npc("enemy_soldier", "E1", 0, 12, 0,
             R"(, "overrides": { "Chest": { "components": [ { "type": "NpcBodyZone", "AIComponent": null } ] } })"));
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    Seconds(0.2);
    // The shot does reach the zone, as the log line shows, but without a brain the damage goes
    // nowhere and the soldier keeps all its health. The fixture clears the log on construction, so
    // the line comes from this test.
    EXPECT_FLOAT_EQ(Health("E1").hitPoints, 100);
    EXPECT_TRUE(engine::Log::Contains("NpcBodyZone: /E1/Chest was hit but has no character to hurt"));
}

TEST_F(Npcs, PickupsAnswerPickUpItem) {
    Boot(std::string(kFloor) + ", " + PlayerRig() +
         R"(, { "prefab": "pickup_health", "name": "Med", "position": [0, 0, 3] },
             { "prefab": "pickup_ammo", "name": "Ammo", "position": [2, 0, 3] },
             { "prefab": "pickup_weapon", "name": "Gun", "position": [4, 0, 3] },
             { "prefab": "pickup_food", "name": "Food", "position": [6, 0, 3] },
             { "prefab": "pickup_drink", "name": "Drink", "position": [8, 0, 3] })");
    auto& p = Player();
    engine::GameObject* playerObj = &p.gameObject();
    At("//Med").SendMessageUpwards("PickUpItem", playerObj);
    // A frame passes before the search, so a kit that had been used up would be gone by then.
    Frames(1);
    EXPECT_NE(scene::FindObject(engine, "//Med"), nullptr) << "a healthy player leaves the kit";

    p.hitPoints = 50;
    At("//Med").SendMessageUpwards("PickUpItem", playerObj);
    Frames(1);
    // The kit gives 25 points. With full health it was refused above and stayed in the scene.
    EXPECT_FLOAT_EQ(p.hitPoints, 75);
    EXPECT_EQ(scene::FindObject(engine, "//Med"), nullptr) << "used up";

    auto& inv = Get<kit::WeaponInventory>("//Weapons");
    const int ammo = inv.UnitAt(1)->ammo;
    At("//Ammo").SendMessageUpwards("PickUpItem", playerObj);
    EXPECT_EQ(inv.UnitAt(1)->ammo, ammo + 24);

    At("//Gun").SendMessageUpwards("PickUpItem", playerObj);
    // Time for the inventory to switch to the new weapon. Picking it up both grants it and selects
    // it.
    Seconds(0.5);
    EXPECT_TRUE(inv.UnitAt(2)->haveWeapon);
    EXPECT_EQ(inv.currentWeapon, 2);
    EXPECT_EQ(inv.totalWeapons, 2);

    p.hungerPoints = 50;
    p.thirstPoints = 20;
    At("//Food").SendMessageUpwards("PickUpItem", playerObj);
    At("//Drink").SendMessageUpwards("PickUpItem", playerObj);
    // Food takes 30 off the hunger, from 50 to 20. The drink would take more than the 20 points of
    // thirst left, so that stops at zero.
    EXPECT_FLOAT_EQ(p.hungerPoints, 20);
    EXPECT_FLOAT_EQ(p.thirstPoints, 0) << "never below nothing";
    // Food and drink also heal: together they add 10 to the 75 left by the health kit.
    EXPECT_FLOAT_EQ(p.hitPoints, 85);
}

// A hurt enemy cries out, once for a burst of hits; a killing hit leaves the cry to its death.
TEST_F(Npcs, AHitThatDoesNotKillCriesOutOnceForABurst) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 0));
    auto& h = Health("E1");
    auto cries = [] { return engine::AudioJournal::PlaysOf("clip:enemy_pain").size(); };
    h.ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    h.ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_EQ(cries(), 1u) << "two hits at once: one cry";
    Seconds(1);
    h.ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_EQ(cries(), 2u);
    Seconds(1);
    h.ApplyDamage(500, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_EQ(cries(), 2u) << "the killing hit";
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:enemy_pain").back().spatialBlend, 1.0f) << "heard from where it stands";
}
