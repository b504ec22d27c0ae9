#pragma once
// An NPC's brain. It belongs to a faction: faction 1 stands with the player, every other faction
// hunts the player and fights any faction but its own. It looks for enemies within its sight range
// and field of view (a clear line from its eyes), chases what it sees with its navigation agent, and
// shoots or strikes at it at intervals. A faction-1 NPC with followOnUse follows the player on
// command and walks to points the player picks.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
struct RaycastHit;
class AudioSource;
class NavMeshAgent;
}

namespace kit {

class NpcHealth;
class PlayerContract;
class WeaponInventory;

class NpcController : public engine::Component {
public:
    int factionNum = 2;
    bool followOnUse = false;
    bool huntPlayer = false;          // set once the NPC hunts the player
    bool ignoreFriendlyFire = false;  // a player's hit does not turn it against the player
    float sightRange = 40;
    float fieldOfView = 120;          // degrees
    float eyeHeight = 1.6f;
    float attackRange = 25;
    bool meleeAttack = false;         // strikes instead of shooting
    float meleeRange = 1.8f;
    float attackDamage = 10;
    float attackInterval = 1.0f;
    float walkSpeed = 2.0f;
    float runSpeed = 4.0f;
    float followDistance = 3.0f;
    float behindAngle = 120;          // the player counts as behind outside this cone ahead, degrees
    engine::Asset fireSound;
    engine::Asset alertSound;
    engine::Asset followSound;
    engine::Ref<engine::AudioSource> voiceSource;
    engine::Ref<NpcHealth> npcHealth;

    // How it fights the player. The defaults shoot at once and never miss; a level's soldiers give
    // the player a fair fight: a moment to react, warning shots that fly close by, an aim that
    // settles the longer the player stays in view and suffers with distance and a moving target, and
    // only a few of them shooting at once while the rest move about. The difficulty scales the
    // reaction, the accuracy and the number of shooters.
    float reactionTime = 0;    // seconds from spotting the player to the first shot
    int warningShots = 0;      // the first shots after spotting the player miss close by
    float hitChance = 1;       // chance a shot hits a still player close by once the aim has settled
    float aimSettleTime = 0;   // seconds in view for the aim to settle; it starts at a quarter
    float rangeAccuracy = 1;   // the share of the accuracy left at attack range (all of it within 5)
    float movingAccuracy = 1;  // the share left against a player on the move
    bool takesTurns = false;   // shoots the player only while it has one of the few turns to fire

    // State.
    bool damaged = false;
    bool playerAttacked = false;
    float attackedTime = -10;
    bool playerIsBehind = false;
    bool following = false;
    bool movingToPosition = false;
    engine::Vec3 commandedPosition{0, 0, 0};
    engine::Ref<engine::GameObject> target;  // what it fights now: the player's object or an NPC's
    float targetEyeHeight = 0;
    float lastAttackTime = -10;
    engine::Ref<PlayerContract> playerContract;
    engine::Ref<WeaponInventory> playerInventory;

    float thinkInterval = 0.25f;  // seconds between looks around for a new enemy
    // Seconds between checks of the line to the target while fighting (0: every frame). In between
    // it keeps to what it last saw, as a soldier does between glances; its shots still test the line.
    float sightCheckInterval = 0.1f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Every brain enabled on an active object of the current engine, in the order they woke.
    static const std::vector<NpcController*>& Active();

    // The use command of faction-1 NPCs: starts or stops following the player.
    void CommandNPC();
    // Walk to a point and wait there (the player's move command).
    void GoTo(const engine::Vec3& position);
    void TargetPlayer(float aimEyeHeight);
    void TargetCharacter(NpcController& other);
    // Stops the brain for good: the character died.
    void Die();

    // What the difficulty makes of the fight: the reaction time and accuracy scaled, how many
    // soldiers taking turns shoot at the player at once, and the warning shots added or taken away.
    struct FightPace {
        float reaction = 1, accuracy = 1;
        int shooters = 2, warnings = 0;
    };
    static FightPace PaceFor(int difficulty);
    // The chance this shot at the player hits, on what the soldier sees now (no warning shot).
    float ChanceToHit(float distance, double secondsInView, bool playerMoving) const;
    // Soldiers with a turn to shoot at the player now.
    static int ShootersNow();

    engine::Vec3 EyePosition() const;
    bool HostileTo(const NpcController& other) const { return other.factionNum != factionNum; }
    bool HostileToPlayer() const { return factionNum != 1; }
    // A clear line from the eyes to a point on target within sight range (and the view cone unless
    // the NPC already fights it).
    bool CanSee(const engine::GameObject& target, const engine::Vec3& point, bool anyDirection) const;

private:
    // What the line from the eyes to a point meets first: the target, something else, or one of the
    // NPC's own side standing in the way.
    enum class Line { Clear, Blocked, Comrade };
    Line LineTo(const engine::GameObject& target, const engine::Vec3& point, bool anyDirection) const;
    void Attack(engine::GameObject& target, const engine::Vec3& aimPoint);
    // The shot as the player would see it: flash, tracer and where it struck.
    static constexpr float kEffectsRange = 80;
    void ShowShot(const engine::Vec3& eye, const engine::Vec3& dir, const engine::Vec3& end, const engine::RaycastHit* hit);
    void LookForTarget();
    bool TargetAlive() const;
    engine::Vec3 TargetAimPoint() const;
    void Face(const engine::Vec3& point);
    // A walk goes round the others and turns the soldier to where it walks. A step aside, in its own
    // rank while it waits for its turn, only keeps clear of the comrades beside it, and leaves the
    // soldier facing where Face turned it (the player), so the agent does not turn it away first.
    enum class Gait { Walk, StepAside };
    void Walk(const engine::Vec3& destination, float speed, float stopWithin, Gait gait = Gait::Walk);
    void Stand();

    bool TargetInSight(engine::GameObject& target, const engine::Vec3& aimPoint, double now);
    bool TargetIsPlayer() const;
    // The fight with the player in view and in reach: its turn to shoot, or a move while others shoot.
    void FightPlayer(engine::GameObject& player, const engine::Vec3& aim, double now);
    bool HasTurn(double now);
    void GiveUpTurn(double now);
    void LostSightOfPlayer(double now);
    // A shot at the player flies close by instead of hitting it.
    bool ShotMisses(float distance, double now);
    // A big crowd in a fight does not look all at once: when every brain glancing at its interval
    // would take more than this many glances a frame between them, each one's interval stretches
    // until they fit. A level's soldiers and friends, a score or two, never reach it (it begins at 48
    // brains at 60 frames a second); a crowd of 100 glances about five times a second.
    static constexpr int kSightChecksPerFrame = 8;
    double SightInterval() const;

    engine::Ref<engine::NavMeshAgent> agent_;
    bool agentTurns_ = true;  // the agent's updateRotation as the scene set it
    // The cosine of half behindAngle, for the angle it was worked out for: asked every frame.
    float behindCosOf_ = std::numeric_limits<float>::quiet_NaN();
    float behindCos_ = 0;
    double nextLook_ = 0;
    // The last look at the target: which one, what it showed, when to look again. Brains look at
    // staggered moments (phase_), so a crowd that spots the player at once does not look as one.
    engine::Ref<engine::GameObject> sightTarget_;
    bool sightClear_ = false;
    bool sightComrade_ = false;  // a comrade stood in the line
    double nextSight_ = 0;
    float phase_ = 0;
    // What the brain last turned to face, and its placement right after: while neither moved, it
    // still faces that way and turns no further.
    engine::Vec3 facedPoint_{0, 0, 0};
    std::uint64_t facedVersion_ = 0;
    bool faced_ = false;
    // The fight with the player: when it came into view (-1: out of view), no shot before readyAt_,
    // shots since it was spotted, the turn to shoot held until turnUntil_ and asked for again from
    // nextTurn_, and where a soldier waiting for its turn moves to.
    bool spotted_ = false;
    double inViewSince_ = -1;
    double readyAt_ = 0;
    int shotsAtPlayer_ = 0;
    double turnUntil_ = -1;
    double nextTurn_ = 0;
    double nextMove_ = 0;
    int moveSide_ = 1;
};

void RegisterNpcController(engine::Registry& r);

}  // namespace kit
