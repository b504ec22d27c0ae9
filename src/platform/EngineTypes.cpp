/*
 * Fills one registry with the engine's component types by calling a registration function for each
 * type or family in turn. It keeps no state of its own: the caller chooses the registry, and the
 * same reference goes to each call. The order is written out by hand and not worked out from the
 * types, so a new type that builds on another has to be placed below it, as the character
 * controller is placed below the colliders.
 */
#include "platform/EngineTypes.h"

#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FrontEndPage.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ModelView.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace platform {

void RegisterEngineTypes(engine::Registry& r) {
    // physics (Collider first: the box, sphere, capsule and character controller build on it)
    engine::RegisterColliderTypes(r);
    engine::RegisterRigidbodyType(r);
    engine::RegisterCharacterControllerType(r);
    // UI
    engine::RegisterCanvas(r);
    engine::RegisterRectTransform(r);
    engine::RegisterText(r);
    engine::RegisterImage(r);
    engine::RegisterButton(r);
    engine::RegisterModelView(r);
    engine::RegisterFrontEndPage(r);
    // media and navigation
    engine::RegisterAudioSource(r);
    engine::RegisterAnimator(r);
    engine::RegisterNavMeshAgent(r);
    engine::RegisterNavMeshSurface(r);
    engine::RegisterParticleSystem(r);
    engine::RegisterCamera(r);
    engine::RegisterLight(r);
    engine::RegisterMeshRenderer(r);
}

}  // namespace platform
