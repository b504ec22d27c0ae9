#include "platform/kit/NpcController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"

namespace kit {

using engine::GameObject;
using engine::Time;
using engine::Vec3;

namespace {

bool IsWithin(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

// The height of the player's body capsule, for where NPCs aim.
float BodyHeight(const GameObject& body) {
    if (auto* cc = body.GetComponent<engine::CharacterController>()) return cc->height * body.transform().lossyScale();
    return 2.0f;
}

std::vector<NpcController*>& ActiveList() {
    static std::vector<NpcController*> active;
    return active;
}

void Forget(NpcController* npc) {
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), npc), list.end());
}

}  // namespace

const std::vector<NpcController*>& NpcController::Active() { return ActiveList(); }

void NpcController::OnEnable() {
    Forget(this);
    ActiveList().push_back(this);
}

void NpcController::OnDestroy() { Forget(this); }

void NpcController::Awake() {
    static unsigned brainsWoken = 0;
    phase_ = static_cast<float>(brainsWoken++ % 6) / 6.0f;
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    if (!npcHealth) npcHealth = gameObject().GetComponent<NpcHealth>();
}

void NpcController::Start() {
    if (!playerContract) playerContract = FindPlayer();
    if (playerContract && !playerInventory) playerInventory = playerContract->WeaponInventoryComponent;
}

void NpcController::OnDisable() {
    Forget(this);
    Stand();
}

Vec3 NpcController::EyePosition() const { return transform().position() + transform().up() * eyeHeight; }

bool NpcController::CanSee(const GameObject& other, const Vec3& point, bool anyDirection) const {
    return LineTo(other, point, anyDirection) == Line::Clear;
}

NpcController::Line NpcController::LineTo(const GameObject& other, const Vec3& point, bool anyDirection) const {
    const Vec3 eye = EyePosition();
    const Vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist > sightRange) return Line::Blocked;
    if (dist < 1e-4f) return Line::Clear;
    const Vec3 dir = to / dist;
    if (!anyDirection) {
        Vec3 flatFwd = transform().forward();
        const float cosHalf = std::cos(glm::radians(fieldOfView * 0.5f));
        if (glm::dot(glm::normalize(flatFwd), dir) < cosHalf) return Line::Blocked;
    }
    // The first thing along the line that is not part of this NPC must be the target.
    engine::RaycastHit hit;
    if (!engine::Physics::RaycastPast(gameObject(), eye, dir, dist + 0.5f, hit)) return Line::Blocked;
    if (IsWithin(&hit.collider->gameObject(), other)) return Line::Clear;
    const NpcController* in = hit.collider->gameObject().GetComponentInParent<NpcController>();
    return in && in != this && !HostileTo(*in) ? Line::Comrade : Line::Blocked;
}

bool NpcController::TargetAlive() const {
    GameObject* t = target.get();
    if (!t || !t->activeInHierarchy()) return false;
    // The player it already knows is the usual target: no search through the object's components.
    if (PlayerContract* p = playerContract.get(); p && &p->gameObject() == t) return p->hitPoints >= 1;
    if (PlayerContract* p = t->GetComponent<PlayerContract>()) return p->hitPoints >= 1;
    if (NpcController* n = t->GetComponent<NpcController>()) return n->enabled() && n->npcHealth && n->npcHealth->hitPoints > 0;
    return true;
}

Vec3 NpcController::TargetAimPoint() const {
    GameObject* t = target.get();
    return t ? t->transform().position() + Vec3(0, targetEyeHeight, 0) : Vec3(0, 0, 0);
}

double NpcController::SightInterval() const {
    const double crowd = static_cast<double>(Active().size()) * Time::deltaTime() / kSightChecksPerFrame;
    return std::max<double>(sightCheckInterval, crowd);
}

bool NpcController::TargetInSight(GameObject& t, const Vec3& aimPoint, double now) {
    const bool fresh = sightTarget_.get() != &t;
    if (fresh || now >= nextSight_ || !(sightCheckInterval > 0)) {
        const Line line = LineTo(t, aimPoint, true);
        sightClear_ = line == Line::Clear;
        sightComrade_ = line == Line::Comrade;
        sightTarget_ = &t;
        nextSight_ = now + SightInterval() * (fresh ? phase_ + 1.0f / 6.0f : 1.0f);
    }
    return sightClear_;
}

void NpcController::TargetPlayer(float aimEyeHeight) {
    if (!playerContract) return;
    target = &playerContract->gameObject();
    targetEyeHeight = aimEyeHeight;
    huntPlayer = true;
}

void NpcController::TargetCharacter(NpcController& other) {
    target = &other.gameObject();
    targetEyeHeight = other.eyeHeight;
}

void NpcController::LookForTarget() {
    PlayerContract* p = playerContract.get();
    if (HostileToPlayer() && p && p->hitPoints >= 1) {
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
    d.y = 0;
    if (glm::length(d) < 1e-4f) return;
    transform().SetRotation(engine::LookRotation(glm::normalize(d)));
    faced_ = true;
    facedPoint_ = point;
    facedVersion_ = transform().version();
}

void NpcController::Walk(const Vec3& destination, float speed, float stopWithin) {
    if (engine::NavMeshAgent* a = agent_.get()) {
        a->speed = speed;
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
        playerIsBehind = len > 1e-4f &&
                         glm::dot(transform().forward(), to / len) < std::cos(glm::radians(behindAngle * 0.5f));
    }

    if (!TargetAlive()) target = nullptr;
    if (!target && now >= nextLook_) {
        nextLook_ = now + thinkInterval;
        LookForTarget();
    }

    if (GameObject* t = target.get()) {
        const Vec3 aim = TargetAimPoint();
        const float dist = glm::length(t->transform().position() - transform().position());
        const float reach = meleeAttack ? meleeRange : attackRange;
        if (dist <= reach && TargetInSight(*t, aim, now)) {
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
            Walk(t->transform().position(), runSpeed, reach * 0.5f);
        }
        return;
    }

    if (following && playerContract) {
        const Vec3 pp = playerContract->transform().position();
        if (glm::length(pp - transform().position()) > followDistance)
            Walk(pp, runSpeed, followDistance);
        else
            Stand();
    } else if (movingToPosition) {
        Walk(commandedPosition, walkSpeed, 0.5f);
    }
}

void NpcController::Attack(GameObject& t, const Vec3& aimPoint) {
    if (voiceSource && !fireSound.empty()) voiceSource->PlayOneShot(fireSound);
    const Vec3 eye = EyePosition();
    const Vec3 to = aimPoint - eye;
    const float dist = glm::length(to);
    const Vec3 dir = dist > 1e-5f ? to / dist : transform().forward();
    GameObject* struck = &t;
    if (!meleeAttack) {
        // The shot lands on whatever is first along the line.
        engine::RaycastHit hit;
        const bool landed = engine::Physics::RaycastPast(gameObject(), eye, dir, attackRange, hit);
        ShowShot(eye, dir, landed ? hit.point : eye + dir * attackRange, landed ? &hit : nullptr);
        if (!landed) return;
        struck = &hit.collider->gameObject();
    }
    if (PlayerContract* p = struck->GetComponentInParent<PlayerContract>()) {
        p->ApplyDamage(attackDamage, &transform(), meleeAttack);
        return;
    }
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
    if (!cam || glm::length(cam->transform().position() - eye) > kEffectsRange) return;
    const Vec3 right = transform().right();
    fx->ShotFired(eye + dir * 0.55f + right * 0.2f - Vec3(0, 0.25f, 0), end, right, false);
    // Marks on walls and floors, blood on other characters; a hit on the player shows on the screen.
    if (hit && hit->collider && !hit->collider->gameObject().GetComponentInParent<PlayerContract>())
        fx->ImpactAt(hit->point, hit->normal, &hit->collider->gameObject());
}

void NpcController::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    following = !following;
    movingToPosition = false;
    if (!following) Stand();
    if (voiceSource && !followSound.empty()) voiceSource->PlayOneShot(followSound);
}

void NpcController::GoTo(const Vec3& position) {
    following = false;
    movingToPosition = true;
    commandedPosition = position;
    Walk(position, walkSpeed, 0.5f);
}

void NpcController::Die() {
    target = nullptr;
    following = movingToPosition = false;
    Stand();
    if (voiceSource) voiceSource->Stop();
    SetEnabled(false);
}

void RegisterNpcController(engine::Registry& r) {
    r.Add<NpcController>("NpcController")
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
