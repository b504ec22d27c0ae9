/*
 * Small kit components that each keep one piece of shared state up to date: the deadzone aiming
 * mode, the record of impacts, the world's distance from the origin and the menu flag. The pivot
 * rig and the menu publish theirs on the player contract, where other components can read it.
 */
#include "platform/kit/SmallRoles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

// A player above this object is preferred; the scene-wide lookup serves a rig placed outside the
// player's hierarchy.
void WeaponPivotRig::Start() {
    player_ = gameObject().GetComponentInParent<PlayerContract>();
    if (!player_) player_ = FindPlayer();
}

void WeaponPivotRig::Update() {
    PlayerContract* p = player_.get();
    InputFlags* in = p ? p->InputComponent.get() : nullptr;
    if (in && in->deadzonePress) deadzoneLooking = !deadzoneLooking;
    if (p) {
        // The rig's own flag is the master and is copied out every frame, so a change made
        // directly to either dzAiming is overwritten at the next update.
        p->dzAiming = deadzoneLooking;
        if (LookController* look = p->LookComponent.get()) look->dzAiming = deadzoneLooking;
    }
}

void ImpactEffects::ImpactAt(const engine::Vec3& point, const engine::Vec3& normal, engine::GameObject*) {
    ++impactCount_;
    lastPoint_ = point;
    // The newest mark goes to the back and the oldest leaves from the front: with maxMarks 2, a
    // third impact drops the first. Zero or a negative limit keeps none, while impactCount_ still
    // counts on.
    marks_.push_back(point);
    while (!marks_.empty() && static_cast<int>(marks_.size()) > std::max(0, maxMarks)) marks_.pop_front();
    if (engine::ParticleSystem* ps = impactParticles.get()) {
        // Lifted slightly along the normal so the particles start off the surface rather than in
        // it.
        ps->transform().SetPosition(point + normal * 0.02f);
        ps->Emit(particlesPerImpact);
    }
}

void OriginShifter::LateUpdate() {
    // A copy, so it stays fixed while the loop moves the shifter's own root. Every root shifts by
    // the same amount and relative positions hold: with the shifter at (600, 0, 0), a root at
    // (610, 0, 5) goes to (10, 0, 5).
    const engine::Vec3 p = transform().position();
    if (glm::length(p) <= threshold) return;
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    for (size_t i = 0; i < scene->rootCount(); ++i) {
        engine::Transform& t = scene->root(i)->transform();
        t.localPosition -= p;
    }
    ++shiftCount_;
}

void KitMenu::OnEnable() {
    if (menuObj) menuObj->SetActive(true);
    if (PlayerContract* p = FindPlayer()) p->menuDisplayed = true;
}

void KitMenu::OnDisable() {
    if (menuObj) menuObj->SetActive(false);
    // Disabling can happen when no engine is current, and the player lookup relies on players
    // enlisted with the engine, so it is skipped then.
    if (engine::Engine::HasCurrent())
        if (PlayerContract* p = FindPlayer()) p->menuDisplayed = false;
}

void RegisterSmallRoles(engine::Registry& r) {
    r.Add<WeaponPivotRig>("WeaponPivotRig")
        .Field("childTransform", &WeaponPivotRig::childTransform)
        .Field("deadzoneZooming", &WeaponPivotRig::deadzoneZooming)
        .Field("deadzoneLooking", &WeaponPivotRig::deadzoneLooking)
        .Field("swayLeadingMode", &WeaponPivotRig::swayLeadingMode);
    r.Add<ImpactEffects>("ImpactEffects")
        .Field("impactParticles", &ImpactEffects::impactParticles)
        .Field("particlesPerImpact", &ImpactEffects::particlesPerImpact)
        .Field("maxMarks", &ImpactEffects::maxMarks);
    r.Add<OriginShifter>("OriginShifter").Field("threshold", &OriginShifter::threshold);
    r.Add<KitMenu>("KitMenu").Field("useMainMenu", &KitMenu::useMainMenu).Field("menuObj", &KitMenu::menuObj);
}

}  // namespace kit
