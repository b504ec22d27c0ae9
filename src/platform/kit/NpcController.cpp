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

// How many brains have woken since the application started: each takes the next of six phases, so
// their sight checks spread over the frames. A class-wide count, it goes with the application.
unsigned brainsWoken = 0;

void Forget(NpcController* npc) {
    if (!engine::Engine::HasCurrent()) return;
    auto& list = engine::Engine::Current().Live<NpcController>();
    list.erase(std::remove(list.begin(), list.end(), npc), list.end());
}

}  // namespace

const std::vector<NpcController*>& NpcController::Active() { return engine::Engine::Current().Live<NpcController>(); }

void NpcController::OnEnable() {
    Forget(this);
    engine::Engine::Current().Live<NpcController>().push_back(this);
}

void NpcController::OnDestroy() { Forget(this); }

void NpcController::Awake() {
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
    const Vec3 eye = EyePosition();
    const Vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist > sightRange) return false;
    if (dist < 1e-4f) return true;
    const Vec3 dir = to / dist;
    if (!anyDirection) {
        Vec3 flatFwd = transform().forward();
        const float cosHalf = std::cos(glm::radians(fieldOfView * 0.5f));
        if (glm::dot(glm::normalize(flatFwd), dir) < cosHalf) return false;
    }
    // The first thing along the line that is not part of this NPC must be the target.
    engine::RaycastHit hit;
    if (!engine::Physics::RaycastPast(gameObject(), eye, dir, dist + 0.5f, hit)) return false;
    return IsWithin(&hit.collider->gameObject(), other);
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
        sightClear_ = CanSee(t, aimPoint, true);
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
        .ClassWide([] { brainsWoken = 0; })
        .Field("factionNum", &NpcController::factionNum)
        .Field("followOnUse", &NpcController::followOnUse)
        .Field("huntPlayer", &NpcController::huntPlayer)
        .Field("ignoreFriendlyFire", &NpcController::ignoreFriendlyFire)
        .Field("sightRange", &NpcController::sightRange)
        .Field("fieldOfView", &NpcController::fieldOfView)
        .Field("eyeHeight", &NpcController::eyeHeight)
        .Field("attackRange", &NpcController::attackRange)
        .Field("meleeAttack", &NpcController::meleeAttack)
        .Field("meleeRange", &NpcController::meleeRange)
        .Field("attackDamage", &NpcController::attackDamage)
        .Field("attackInterval", &NpcController::attackInterval)
        .Field("walkSpeed", &NpcController::walkSpeed)
        .Field("runSpeed", &NpcController::runSpeed)
        .Field("followDistance", &NpcController::followDistance)
        .Field("behindAngle", &NpcController::behindAngle)
        .Field("thinkInterval", &NpcController::thinkInterval)
        .Field("sightCheckInterval", &NpcController::sightCheckInterval)
        .Field("fireSound", &NpcController::fireSound)
        .Field("alertSound", &NpcController::alertSound)
        .Field("followSound", &NpcController::followSound)
        .Field("voiceSource", &NpcController::voiceSource)
        .Field("npcHealth", &NpcController::npcHealth)
        .Field("damaged", &NpcController::damaged)
        .Field("playerAttacked", &NpcController::playerAttacked)
        .Field("attackedTime", &NpcController::attackedTime)
        .Field("playerIsBehind", &NpcController::playerIsBehind)
        .Field("following", &NpcController::following)
        .Field("movingToPosition", &NpcController::movingToPosition)
        .Field("commandedPosition", &NpcController::commandedPosition)
        .Field("target", &NpcController::target)
        .Handler("CommandNPC", &NpcController::CommandNPC);
}

}  // namespace kit
