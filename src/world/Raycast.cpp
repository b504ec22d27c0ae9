/*
 * Casts a ray along the watched object's forward direction each frame and switches the level's
 * controls and an effect according to what it meets. A miss or an untagged hit returns early, so
 * the effect then keeps its last state.
 */
#include "world/Raycast.h"

#include "level/GameController.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/physics/Physics.h"

namespace game {

namespace {
// Inclusive limit, in world units.
constexpr float kRevealDistance = 20;
}

void Raycast::Update() {
    if (!missingRefs_.Check(*this, MainObect.get(), "MainObect", "nothing is looked at")) return;
    engine::RaycastHit hit;
    const engine::Transform& eye = MainObect->transform();
    if (!engine::Physics::Raycast(eye.position(), eye.forward(), hit)) return;
    if (!hit.collider || hit.collider->gameObject().tag != "hitobject" || !hit.gameObject()) return;
    // Measured from this component's object, which need not be the one casting the ray, to the
    // target object's position, not to the point hit.
    const float d = glm::distance(transform().position(), hit.gameObject()->transform().position());
    if (d <= kRevealDistance) {
        // The effect is still shown when there is no level controller.
        if (GameController* level = GameController::Instance.get()) {
            engine::Show(level->joystick);
            engine::Show(level->RunButt);
        }
        engine::Show(Particle);
    } else {
        engine::Hide(Particle);
    }
}

void RegisterRaycast(engine::Registry& r) {
    r.Add<Raycast>("Raycast")
        .Field("MainObect", &Raycast::MainObect, "the object whose forward direction is tested (the camera)")
        .Field("Particle", &Raycast::Particle, "the effect shown while the target is close");
}

}  // namespace game
