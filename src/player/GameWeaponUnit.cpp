/*
 * Lets the weapon in hand drive the sniper-scope view. After the kit's late step, LateUpdate reads
 * the player's zoom through the inventory, brings the weapon mesh to rest while scoped, and has
 * the player's InputControl swap the pictures and models.
 */
#include "player/GameWeaponUnit.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"

namespace game {

using engine::Time;

void GameWeaponUnit::LateUpdate() {
    kit::WeaponUnit::LateUpdate();
    ScopeViewStep();
}

void GameWeaponUnit::ScopeViewStep() {
    // A paused or frozen frame leaves the view as it is.
    if (!(Time::timeScale() > 0 && Time::deltaTime() > 0 && Time::smoothDeltaTime() > 0)) return;
    kit::WeaponInventory* inv = inventory();
    auto* player = inv ? dynamic_cast<FPSPlayer*>(inv->player()) : nullptr;
    if (!player) return;
    auto* input = dynamic_cast<InputControl*>(player->InputComponent.get());
    if (!input) return;

    // A zoom that blocks counts as the normal view.
    const bool scoped = player->zoomed && !zoomIsBlock;
    if (scoped && weaponMesh) {
        const engine::Vec3 pos = weaponMesh->transform().localPosition();
        const engine::Vec3 rest = meshRestPosition();
        const engine::Vec3 to = rest - pos;
        // The mesh moves 0.05 units per second, so a 0.02 s frame moves it 0.001; the last step
        // lands exactly on the rest position.
        const float maxStep = 0.05f * Time::smoothDeltaTime();
        const float dist = glm::length(to);
        weaponMesh->transform().SetLocalPosition(dist <= maxStep || dist == 0 ? rest : pos + to / dist * maxStep);
    }
    input->ApplyScopeView(scoped);
}

void RegisterGameWeaponUnit(engine::Registry& r) {
    // Scenes naming the kit's "WeaponUnit" get the game's weapon, with the kit's fields and handlers.
    r.StandsInFor<GameWeaponUnit, kit::WeaponUnit>("WeaponUnit");
}

}  // namespace game
