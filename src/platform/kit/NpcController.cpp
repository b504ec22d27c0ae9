/*
 * Runs a character's fight frame by frame: Update drops a dead target, looks for a new one at
 * intervals, then attacks, holds its place or gives chase; with no target it follows the player or
 * walks to a commanded point. Sight tests go through LineTo, and its answer for the current target
 * is kept between checks. Shooting at the player takes its own path, FightPlayer, where reaction
 * time and turns decide when a shot goes and ShotMisses whether it hits. Brains share a live list
 * and a list of turn holders, and must leave both when disabled or destroyed.
 */
#include "platform/kit/NpcController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"

namespace kit {

using engine::GameObject;
using engine::Time;
using engine::Vec3;

namespace {

// Climbs the parents from g, so a collider on a limb counts as part of the character whose root is
// given. A null g gives false.
bool IsWithin(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

// The height of the player's body capsule, for where NPCs aim.
float BodyHeight(const GameObject& body) {
    // The scale turns the capsule's own height into world units: 1.8 at scale 0.5 gives 0.9. A
    // body without a character controller counts as 2 units high.
    if (auto* cc = body.GetComponent<engine::CharacterController>()) return cc->height * body.transform().lossyScale();
    return 2.0f;
}

// How many brains have woken since the application started: each takes the next of six phases, so
// their sight checks spread over the frames. A class-wide count, it goes with the application.
unsigned brainsWoken = 0;

// The soldiers whose turn it is to shoot at the player; class-wide, it goes with the application.
std::vector<NpcController*>& ShooterList() {
    static std::vector<NpcController*> shooters;
    return shooters;
}

// Neither list owns its brains, so a pointer left behind would dangle once the component is gone.
// Taking out a brain that is in neither list does nothing.
void Forget(NpcController* npc) {
    auto& shooters = ShooterList();
    shooters.erase(std::remove(shooters.begin(), shooters.end(), npc), shooters.end());
    // The live list is reached through the current engine; without one, only the turn list can be
    // cleared.
    if (!engine::Engine::HasCurrent()) return;
    auto& list = engine::Engine::Current().Live<NpcController>();
    list.erase(std::remove(list.begin(), list.end(), npc), list.end());
}

// A turn to shoot lasts this long; then the soldier lets the others have theirs for a while.
constexpr double kTurnSeconds = 4.0;
// Counted from the moment the soldier asks again after its turn ran out, not from the end of the
// turn.
constexpr double kRestSeconds = 2.0;
// A soldier waiting for its turn steps this far to one side, then back, every few seconds.
constexpr float kSideStep = 2.5f;
constexpr double kSideStepSeconds = 2.5;
// A player going faster than this is on the move, and harder to hit.
constexpr float kMovingSpeed = 1.0f;

}  // namespace

// The reference is to the live list itself, so a brain enabled, disabled or destroyed during a
// loop over it changes the vector under that loop.
const std::vector<NpcController*>& NpcController::Active() { return engine::Engine::Current().Live<NpcController>(); }

// Forget comes first so that a brain can't stand in the list twice. It also drops any turn to
// shoot, and the brain joins at the end of the list.
void NpcController::OnEnable() {
    Forget(this);
    engine::Engine::Current().Live<NpcController>().push_back(this);
}

void NpcController::OnDestroy() { Forget(this); }

void NpcController::Awake() {
    // The phases run 0, 1/6, up to 5/6, and the seventh brain gets 0 again.
    phase_ = static_cast<float>(brainsWoken++ % 6) / 6.0f;
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    // Walk overwrites the agent's setting, so the original is kept here; an agent set not to turn
    // is then never made to turn by a walk.
    if (agent_) agentTurns_ = agent_->updateRotation;
    if (!npcHealth) npcHealth = gameObject().GetComponent<NpcHealth>();
}

// Fills only the references that are still empty, so one set beforehand stays. The brain does not
// search again later: without a player it can still fight other NPCs, but it neither hunts nor
// follows.
void NpcController::Start() {
    if (!playerContract) playerContract = FindPlayer();
    if (playerContract && !playerInventory) playerInventory = playerContract->WeaponInventoryComponent;
}

// Leaving the lists frees a held turn for another soldier. Stand is needed because the agent is a
// component of its own and does not stop with the brain.
void NpcController::OnDisable() {
    Forget(this);
    Stand();
}

// Uses the character's own up axis, so the eyes tilt with the body. Both sight lines and shots
// start here.
Vec3 NpcController::EyePosition() const { return transform().position() + transform().up() * eyeHeight; }

bool NpcController::CanSee(const GameObject& other, const Vec3& point, bool anyDirection) const {
    return LineTo(other, point, anyDirection) == Line::Clear;
}

// The cheap tests for range and view cone come before the raycast, so most hopeless looks cost no
// physics query.
NpcController::Line NpcController::LineTo(const GameObject& other, const Vec3& point, bool anyDirection) const {
    const Vec3 eye = EyePosition();
    const Vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist > sightRange) return Line::Blocked;
    // A point at the eye itself has no direction to divide out, and counts as seen.
    if (dist < 1e-4f) return Line::Clear;
    const Vec3 dir = to / dist;
    if (!anyDirection) {
        Vec3 flatFwd = transform().forward();
        // Cosines are compared instead of angles: a 120 degree view gives cos 60 = 0.5, so a point
        // 45 degrees off (0.71) passes and one 70 degrees off (0.34) fails. The direction keeps
        // its height, so the cone limits the view up and down too.
        const float cosHalf = std::cos(glm::radians(fieldOfView * 0.5f));
        if (glm::dot(glm::normalize(flatFwd), dir) < cosHalf) return Line::Blocked;
    }
    // The first thing along the line that is not part of this NPC must be the target.
    engine::RaycastHit hit;
    // The ray goes half a unit past the point, to meet a surface lying a little behind it. A ray
    // that meets nothing counts as blocked: the target must have a collider that stops it.
    if (!engine::Physics::RaycastPast(gameObject(), eye, dir, dist + 0.5f, hit)) return Line::Blocked;
    if (IsWithin(&hit.collider->gameObject(), other)) return Line::Clear;
    // Another faction's NPC in the way blocks the line as a wall does. Only the NPC's own side
    // gives Comrade, which makes Update hold its place instead of walking on.
    const NpcController* in = hit.collider->gameObject().GetComponentInParent<NpcController>();
    return in && in != this && !HostileTo(*in) ? Line::Comrade : Line::Blocked;
}

// An empty reference or an inactive object counts as dead. A target that is neither player nor NPC
// lives as long as it is active.
bool NpcController::TargetAlive() const {
    GameObject* t = target.get();
    if (!t || !t->activeInHierarchy()) return false;
    // The player it already knows is the usual target: no search through the object's components.
    if (PlayerContract* p = playerContract.get(); p && &p->gameObject() == t) return p->hitPoints >= 1;
    if (PlayerContract* p = t->GetComponent<PlayerContract>()) return p->hitPoints >= 1;
    // Die disables the brain, so this test drops a dead NPC even while its object stays active.
    if (NpcController* n = t->GetComponent<NpcController>()) return n->enabled() && n->npcHealth && n->npcHealth->hitPoints > 0;
    return true;
}

Vec3 NpcController::TargetAimPoint() const {
    GameObject* t = target.get();
    return t ? t->transform().position() + Vec3(0, targetEyeHeight, 0) : Vec3(0, 0, 0);
}

// The stretched interval follows the frame rate: 48 live brains at 30 frames a second give 48 / 30
// / 8 = 0.2 seconds. Every live brain is counted, fighting or not.
double NpcController::SightInterval() const {
    const double crowd = static_cast<double>(Active().size()) * Time::deltaTime() / kSightChecksPerFrame;
    return std::max<double>(sightCheckInterval, crowd);
}

bool NpcController::TargetInSight(GameObject& t, const Vec3& aimPoint, double now) {
    const bool fresh = sightTarget_.get() != &t;
    // A new target is checked at once, since the stored answer belongs to another one. The negated
    // test also makes a negative interval check on every frame.
    if (fresh || now >= nextSight_ || !(sightCheckInterval > 0)) {
        // The view cone is left out, because the NPC already fights this target and may not have
        // turned to it yet.
        const Line line = LineTo(t, aimPoint, true);
        sightClear_ = line == Line::Clear;
        sightComrade_ = line == Line::Comrade;
        sightTarget_ = &t;
        // Only the first interval after a new target is shortened: at 0.1 seconds, phase 0 looks
        // again after about 0.017 and phase 5/6 after 0.1. Full intervals from then on keep the
        // brains apart.
        nextSight_ = now + SightInterval() * (fresh ? phase_ + 1.0f / 6.0f : 1.0f);
    }
    return sightClear_;
}

// The values stand for reaction, accuracy, shooters and warnings. A reaction of 0.5 seconds
// becomes 0.8 at difficulty 0 and 0.25 at 2; any other number, 1 included, gets the defaults of
// FightPace.
NpcController::FightPace NpcController::PaceFor(int difficulty) {
    switch (difficulty) {
        case 0: return {1.6f, 0.6f, 2, 1};
        case 2: return {0.5f, 1.35f, 3, -1};
        default: return {};
    }
}

int NpcController::ShootersNow() { return static_cast<int>(ShooterList().size()); }

float NpcController::ChanceToHit(float distance, double secondsInView, bool playerMoving) const {
    // A hitChance of 1 or more skips every factor below, so distance, movement and difficulty
    // can't spoil that soldier's aim.
    if (!(hitChance < 1)) return 1;
    // For example, hitChance 0.6 with accuracy 1, one second in view of a settle time of 2
    // (0.625), distance 15 of range 25 with rangeAccuracy 0.5 (0.75) and movingAccuracy 0.5 gives
    // about 0.14.
    float p = hitChance * PaceFor(engine::Application::difficulty()).accuracy;
    if (aimSettleTime > 0)
        p *= std::clamp(0.25f + 0.75f * static_cast<float>(secondsInView) / aimSettleTime, 0.25f, 1.0f);
    // The outer test keeps the divisor above zero; with a range of 5 or less, distance takes
    // nothing away.
    if (attackRange > 5) p *= glm::mix(1.0f, rangeAccuracy, std::clamp((distance - 5) / (attackRange - 5), 0.0f, 1.0f));
    if (playerMoving) p *= movingAccuracy;
    // The accuracy factor can lift the product above 1: 0.9 at difficulty 2 gives 1.215.
    return std::clamp(p, 0.0f, 1.0f);
}

bool NpcController::TargetIsPlayer() const {
    const PlayerContract* p = playerContract.get();
    return p && target.get() == &p->gameObject();
}

// Called again while the player is already the target, it keeps the reaction and the count of
// warning shots running; only a change of target starts them over.
void NpcController::TargetPlayer(float aimEyeHeight) {
    if (!playerContract) return;
    if (!TargetIsPlayer()) {
        // A fresh sighting: the reaction and the warning shots come again.
        spotted_ = false;
        shotsAtPlayer_ = 0;
        inViewSince_ = -1;
    }
    // Set after the test above, which needs the old target.
    target = &playerContract->gameObject();
    targetEyeHeight = aimEyeHeight;
    huntPlayer = true;
}

// The state of the fight with the player is left alone here; TargetPlayer resets it if the NPC
// turns back to the player.
void NpcController::TargetCharacter(NpcController& other) {
    target = &other.gameObject();
    targetEyeHeight = other.eyeHeight;
}

// The player comes first: if it is hostile and in view, no NPC is considered, however near.
void NpcController::LookForTarget() {
    PlayerContract* p = playerContract.get();
    if (HostileToPlayer() && p && p->hitPoints >= 1) {
        // For a body 2 units high this is 0.5 above its position. The same height goes to
        // TargetPlayer, so shots aim at the point this look tested.
        const float h = 0.25f * BodyHeight(p->gameObject());
        if (CanSee(p->gameObject(), p->transform().position() + Vec3(0, h, 0), false)) {
            TargetPlayer(h);
            if (voiceSource && !alertSound.empty()) voiceSource->PlayOneShot(alertSound);
            return;
        }
    }
    // The nearest living NPC of another faction in view.
    NpcController* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (NpcController* other : Active()) {
        if (other == this || !other->enabled() || !HostileTo(*other)) continue;
        if (!other->npcHealth || other->npcHealth->hitPoints <= 0) continue;
        const Vec3 eye = other->EyePosition();
        const float d = glm::length(eye - EyePosition());
        // Distance is tested first, so a ray is cast only for an enemy nearer than the best so
        // far.
        if (d < bestDist && CanSee(other->gameObject(), eye, false)) {
            best = other;
            bestDist = d;
        }
    }
    if (best) TargetCharacter(*best);
}

void NpcController::Face(const Vec3& point) {
    if (faced_ && point == facedPoint_ && transform().version() == facedVersion_) return;
    Vec3 d = point - transform().position();
    // Without the height difference the body stays upright. A point straight above or below then
    // gives no direction, and the rotation is kept.
    d.y = 0;
    if (glm::length(d) < 1e-4f) return;
    transform().SetRotation(engine::LookRotation(glm::normalize(d)));
    faced_ = true;
    facedPoint_ = point;
    // Read after the turn, so the turn itself does not count as a later move when the next call
    // compares versions.
    facedVersion_ = transform().version();
}

// Every setting is written on each call, because the walk before may have used the other gait and
// Stand leaves the agent stopped. The destination is given only to an active agent.
void NpcController::Walk(const Vec3& destination, float speed, float stopWithin, Gait gait) {
    if (engine::NavMeshAgent* a = agent_.get()) {
        a->speed = speed;
        a->avoidOthers = gait == Gait::Walk;
        a->updateRotation = agentTurns_ && gait == Gait::Walk;
        a->stoppingDistance = stopWithin;
        a->isStopped = false;
        if (a->isActiveAndEnabled()) a->SetDestination(destination);
    }
}

void NpcController::Stand() {
    if (engine::NavMeshAgent* a = agent_.get()) {
        a->isStopped = true;
        a->ResetPath();
    }
}

void NpcController::Update() {
    const double now = Time::time();
    if (PlayerContract* p = playerContract.get()) {
        Vec3 to = p->transform().position() - transform().position();
        to.y = 0;
        const float len = glm::length(to);
        // behindCosOf_ starts as NaN, which equals nothing, so the first frame always works out
        // the cosine; after that only a changed angle does.
        if (!(behindAngle == behindCosOf_)) {
            behindCosOf_ = behindAngle;
            behindCos_ = std::cos(glm::radians(behindAngle * 0.5f));
        }
        // With 120 degrees the limit is cos 60 = 0.5, so a player straight to the side (0) already
        // counts as behind. One directly above or below does not.
        playerIsBehind = len > 1e-4f && glm::dot(transform().forward(), to / len) < behindCos_;
    }

    // Clearing comes before the search, so a new enemy can be found in the frame the old one died.
    // While a target lives, no other is looked for.
    if (!TargetAlive()) target = nullptr;
    if (!target && now >= nextLook_) {
        nextLook_ = now + thinkInterval;
        LookForTarget();
    }

    if (GameObject* t = target.get()) {
        const Vec3 aim = TargetAimPoint();
        const float dist = glm::length(t->transform().position() - transform().position());
        const float reach = meleeAttack ? meleeRange : attackRange;
        // A melee NPC fights the player on the plain path below, without reaction time, turns or
        // warning shots.
        const bool player = TargetIsPlayer() && !meleeAttack;
        // The distance is tested first, so no line is checked for a target out of reach.
        if (dist <= reach && TargetInSight(*t, aim, now)) {
            if (player) {
                FightPlayer(*t, aim, now);
                return;
            }
            Stand();
            Face(t->transform().position());
            if (now >= lastAttackTime + attackInterval) {
                lastAttackTime = static_cast<float>(now);
                Attack(*t, aim);
            }
        } else if (dist <= reach && sightComrade_ && sightTarget_.get() == t) {
            // In reach but behind a comrade: it holds its place, facing the fight, rather than
            // pressing into the ranks ahead, and shoots once the line clears.
            Stand();
            Face(t->transform().position());
        } else {
            if (player) LostSightOfPlayer(now);
            // Stopping at half the reach (12.5 units for a range of 25) leaves room for the target
            // to step back without leaving it.
            Walk(t->transform().position(), runSpeed, reach * 0.5f);
        }
        // A fight goes before orders; following or walking to a point resumes once the target is
        // gone.
        return;
    }

    if (following && playerContract) {
        const Vec3 pp = playerContract->transform().position();
        if (glm::length(pp - transform().position()) > followDistance)
            Walk(pp, runSpeed, followDistance);
        else
            Stand();
    } else if (movingToPosition) {
        // Repeated each frame, so the walk resumes after a fight. The flag stays set on arrival,
        // which keeps the NPC at its post.
        Walk(commandedPosition, walkSpeed, 0.5f);
    }
}

void NpcController::FightPlayer(GameObject& player, const Vec3& aim, double now) {
    const FightPace pace = PaceFor(engine::Application::difficulty());
    // Runs once each time the player comes into view. The later time wins, so ducking out can't
    // shorten a reaction: with 1 second from time 0, a second look at 0.3 would allow 0.8, but
    // readyAt_ stays 1.0.
    if (inViewSince_ < 0) {
        inViewSince_ = now;
        // The first sight takes a whole reaction; a second look after losing the player half of one.
        readyAt_ = std::max(readyAt_, now + reactionTime * pace.reaction * (spotted_ ? 0.5 : 1.0));
        spotted_ = true;
    }
    if (takesTurns && !HasTurn(now)) {
        // Waiting for a turn: it steps to one side and back, facing the player, never a still target.
        Face(player.transform().position());
        if (now >= nextMove_) {
            nextMove_ = now + kSideStepSeconds;
            moveSide_ = -moveSide_;
            Vec3 to = player.transform().position() - transform().position();
            to.y = 0;
            // A player directly above or below gives no sideways direction, so the step is
            // skipped.
            if (glm::length(to) > 1e-3f) {
                const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), to)) * (kSideStep * moveSide_);
                // A short step in its own rank: the crowd only keeps it from pressing into the
                // comrades beside it, it does not plan a way round them.
                Walk(transform().position() + side, walkSpeed, 0.3f, Gait::StepAside);
            }
        }
        return;
    }
    // Ends a side step still under way from the wait for a turn.
    Stand();
    Face(player.transform().position());
    // The reaction time also runs while the soldier waits for its turn, so one whose turn comes
    // late may shoot at once.
    if (now >= readyAt_ && now >= lastAttackTime + attackInterval) {
        lastAttackTime = static_cast<float>(now);
        Attack(player, aim);
    }
}

// Asking also takes: the first soldier to ask while a place is free gets it, so call this only
// when it is ready to use the turn.
bool NpcController::HasTurn(double now) {
    auto& shooters = ShooterList();
    const bool holding = std::find(shooters.begin(), shooters.end(), this) != shooters.end();
    if (holding && now < turnUntil_) return true;
    // The rest set here makes the next test fail in this same call, leaving the place to others. A
    // turn taken at 10 runs to 14; if asked at 14.1, the soldier may try again from 16.1.
    if (holding) GiveUpTurn(now + kRestSeconds);
    if (now < nextTurn_) return false;
    if (static_cast<int>(shooters.size()) >= PaceFor(engine::Application::difficulty()).shooters) return false;
    shooters.push_back(this);
    turnUntil_ = now + kTurnSeconds;
    return true;
}

// Takes the earliest time for asking again; the current time means no rest. It may be called
// without holding a turn.
void NpcController::GiveUpTurn(double askAgainAt) {
    auto& shooters = ShooterList();
    shooters.erase(std::remove(shooters.begin(), shooters.end(), this), shooters.end());
    nextTurn_ = askAgainAt;
}

// Runs on every frame of a chase after the player. spotted_ and the shot count stay, so finding
// the player again brings half a reaction and no new warning shots.
void NpcController::LostSightOfPlayer(double now) {
    inViewSince_ = -1;
    GiveUpTurn(now);
}

bool NpcController::ShotMisses(float distance, double now) {
    // Counts the shot as a side effect, so this must be called exactly once for each shot at the
    // player.
    ++shotsAtPlayer_;
    // Difficulty changes the number only for soldiers that give warnings: 2 becomes 3 at
    // difficulty 0 and 1 at 2, while 0 stays 0.
    const int warnings = warningShots > 0 ? std::max(0, warningShots + PaceFor(engine::Application::difficulty()).warnings) : 0;
    if (shotsAtPlayer_ <= warnings) return true;
    bool moving = false;
    if (const PlayerContract* p = playerContract.get())
        if (const PlayerMotor* motor = p->MotorComponent.get()) {
            // Only speed along the ground counts, so falling or jumping on the spot does not make
            // the player harder to hit.
            const Vec3 v = motor->velocity();
            moving = glm::length(Vec3(v.x, 0, v.z)) > kMovingSpeed;
        }
    const float chance = ChanceToHit(distance, inViewSince_ < 0 ? 0 : now - inViewSince_, moving);
    // A sure shot draws no number, so soldiers that never miss leave the random sequence alone.
    return chance < 1 && engine::Random::Value() >= chance;
}

void NpcController::Attack(GameObject& t, const Vec3& aimPoint) {
    if (voiceSource && !fireSound.empty()) voiceSource->PlayOneShot(fireSound);
    const Vec3 eye = EyePosition();
    const Vec3 to = aimPoint - eye;
    const float dist = glm::length(to);
    // With the aim point at the eye there is nothing to normalise, so the shot goes straight
    // ahead.
    const Vec3 dir = dist > 1e-5f ? to / dist : transform().forward();
    GameObject* struck = &t;
    // ShotMisses stands last because it counts a shot and may draw a random number; blows and
    // shots at other NPCs must do neither.
    if (!meleeAttack && TargetIsPlayer() && ShotMisses(dist, Time::time())) {
        // A near miss: it cracks past a little beside or over the player and strikes what lies behind.
        Vec3 right = glm::cross(Vec3(0, 1, 0), dir);
        // For a shot straight up or down the cross product vanishes, and the NPC's own right axis
        // takes its place.
        right = glm::length(right) > 1e-4f ? glm::normalize(right) : transform().right();
        const float side = (engine::Random::Value() < 0.5f ? -1.0f : 1.0f) * engine::Random::Range(0.9f, 1.5f);
        const Vec3 past = aimPoint + right * side + Vec3(0, engine::Random::Range(-0.2f, 0.7f), 0);
        const Vec3 missDir = glm::normalize(past - eye);
        engine::RaycastHit hit;
        const bool landed = engine::Physics::RaycastPast(gameObject(), eye, missDir, attackRange, hit);
        // The offset ray can still meet the player's body. The shot is then drawn to full range
        // without a mark, and since this branch returns early, a miss hurts nobody.
        const bool onPlayer = landed && hit.collider && hit.collider->gameObject().GetComponentInParent<PlayerContract>();
        ShowShot(eye, missDir, landed && !onPlayer ? hit.point : eye + missDir * attackRange,
                 landed && !onPlayer ? &hit : nullptr);
        return;
    }
    if (!meleeAttack) {
        // The shot lands on whatever is first along the line.
        engine::RaycastHit hit;
        const bool landed = engine::Physics::RaycastPast(gameObject(), eye, dir, attackRange, hit);
        ShowShot(eye, dir, landed ? hit.point : eye + dir * attackRange, landed ? &hit : nullptr);
        if (!landed) return;
        struck = &hit.collider->gameObject();
    }
    // The struck collider may sit on a child of the player, hence the search up the parents. A
    // blow gets here without a ray, with the target itself as what was struck.
    if (PlayerContract* p = struck->GetComponentInParent<PlayerContract>()) {
        p->ApplyDamage(attackDamage, &transform(), meleeAttack);
        return;
    }
    // A hit zone on the struck object goes first, so it can adjust the hit. Without one, the hit
    // goes straight to the health of the brain found up the parents.
    if (HitZone* zone = struck->GetComponent<HitZone>()) {
        zone->TakeHit(Hit{attackDamage, dir, eye, &transform(), false, false});
        return;
    }
    if (NpcController* other = struck->GetComponentInParent<NpcController>())
        if (NpcHealth* h = other->npcHealth.get())
            h->ApplyDamage(Hit{attackDamage, dir, eye, &transform(), false, false});
}

void NpcController::ShowShot(const Vec3& eye, const Vec3& dir, const Vec3& end, const engine::RaycastHit* hit) {
    ImpactEffects* fx = ImpactEffects::Current();
    if (!fx) return;
    // Nobody sees a fight far off: its flashes and marks are not worth drawing.
    const engine::Camera* cam = engine::Camera::main();
    // Measured from the camera to the shooter, not to where the shot lands.
    if (!cam || glm::length(cam->transform().position() - eye) > kEffectsRange) return;
    const Vec3 right = transform().right();
    // The flash starts ahead of, right of and below the eye, while the ray that decided the hit
    // began at the eye. The offset is for show only.
    fx->ShotFired(eye + dir * 0.55f + right * 0.2f - Vec3(0, 0.25f, 0), end, right, false);
    // Marks on walls and floors, blood on other characters; a hit on the player shows on the screen.
    if (hit && hit->collider && !hit->collider->gameObject().GetComponentInParent<PlayerContract>())
        fx->ImpactAt(hit->point, hit->normal, &hit->collider->gameObject());
}

// Either way a pending walk order is dropped, and the sound plays on stopping as well as on
// starting.
void NpcController::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    following = !following;
    movingToPosition = false;
    if (!following) Stand();
    if (voiceSource && !followSound.empty()) voiceSource->PlayOneShot(followSound);
}

// The walk starts at once, but with a live target the next Update goes back to the fight and the
// order waits.
void NpcController::GoTo(const Vec3& position) {
    following = false;
    movingToPosition = true;
    commandedPosition = position;
    Walk(position, walkSpeed, 0.5f);
}

// Target and orders are cleared so that nothing is left to resume. Disabling makes enemies drop
// this NPC, as TargetAlive and LookForTarget both ask for an enabled brain.
void NpcController::Die() {
    target = nullptr;
    following = movingToPosition = false;
    Stand();
    if (voiceSource) voiceSource->Stop();
    SetEnabled(false);
}

void RegisterNpcController(engine::Registry& r) {
    r.Add<NpcController>("NpcController")
        .ClassWide([] {
            // Puts the shared state back to its start: phases count from 0 again, and no pointer
            // to an earlier brain keeps a turn occupied.
            brainsWoken = 0;
            ShooterList().clear();
        })
        .Field("factionNum", &NpcController::factionNum,
               "its side: 1 the player's friends, 2 the enemy; it fights other sides")
        .Field("followOnUse", &NpcController::followOnUse, "the player's use input makes it follow or stop")
        .State("huntPlayer", &NpcController::huntPlayer, "set once it hunts the player wherever the player is")
        .Field("ignoreFriendlyFire", &NpcController::ignoreFriendlyFire,
               "a hit from the player does not turn it against the player")
        .Field("sightRange", &NpcController::sightRange, "it sees enemies within this distance, units")
        .Field("fieldOfView", &NpcController::fieldOfView, "width of its view cone, degrees")
        .Field("eyeHeight", &NpcController::eyeHeight,
               "height of its eyes above its feet, units; the line of sight starts there")
        .Field("attackRange", &NpcController::attackRange, "it shoots at targets within this distance, units")
        .Field("meleeAttack", &NpcController::meleeAttack, "it strikes instead of shooting")
        .Field("meleeRange", &NpcController::meleeRange, "it strikes targets within this distance, units")
        .Field("attackDamage", &NpcController::attackDamage, "hit points each shot or blow takes")
        .Field("attackInterval", &NpcController::attackInterval, "seconds between two attacks")
        .Field("walkSpeed", &NpcController::walkSpeed, "speed while patrolling or following, units per second")
        .Field("runSpeed", &NpcController::runSpeed, "speed while chasing or fighting, units per second")
        .Field("followDistance", &NpcController::followDistance, "a follower keeps this far from the player, units")
        .Field("behindAngle", &NpcController::behindAngle,
               "the player counts as behind it outside this cone ahead, degrees (backstabs)")
        .Field("thinkInterval", &NpcController::thinkInterval, "seconds between looks around for a new enemy")
        .Field("sightCheckInterval", &NpcController::sightCheckInterval,
               "seconds between checks of the line to its target while fighting (0: every frame)")
        .Field("fireSound", &NpcController::fireSound, "clip of its shot")
        .Field("alertSound", &NpcController::alertSound, "clip played when it first spots an enemy")
        .Field("followSound", &NpcController::followSound, "clip it says when told to follow")
        .Field("reactionTime", &NpcController::reactionTime, "seconds from spotting the player to its first shot")
        .Field("warningShots", &NpcController::warningShots,
               "how many of its first shots after spotting the player miss close by")
        .Field("hitChance", &NpcController::hitChance,
               "chance 0..1 that a shot hits a still player close by once its aim has settled")
        .Field("aimSettleTime", &NpcController::aimSettleTime,
               "seconds the player must stay in view for its aim to settle; the aim starts at a quarter")
        .Field("rangeAccuracy", &NpcController::rangeAccuracy,
               "share 0..1 of its accuracy left at attack range (all of it within 5 units)")
        .Field("movingAccuracy", &NpcController::movingAccuracy,
               "share 0..1 of its accuracy left against a moving player")
        .Field("takesTurns", &NpcController::takesTurns,
               "it shoots the player only while it holds one of the few turns to fire")
        .Field("voiceSource", &NpcController::voiceSource, "audio source its cries and clips play through")
        .Field("npcHealth", &NpcController::npcHealth, "its health component; none: the one on its object")
        .State("damaged", &NpcController::damaged, "it has been hurt and fights back")
        .State("playerAttacked", &NpcController::playerAttacked, "the player attacked it")
        .State("attackedTime", &NpcController::attackedTime, "game time it was last attacked, seconds")
        .State("playerIsBehind", &NpcController::playerIsBehind, "the player stands behind it, outside its view cone")
        .State("following", &NpcController::following, "it follows the player")
        .State("movingToPosition", &NpcController::movingToPosition, "it walks to commandedPosition")
        .State("commandedPosition", &NpcController::commandedPosition, "where the player last sent it, world position")
        .State("target", &NpcController::target, "what it fights now: the player's object or another NPC's")
        .Handler("CommandNPC", &NpcController::CommandNPC);
}

}  // namespace kit
