#pragma once
// The game's weapon unit: the kit's weapon with the sniper-scope view added to its late step and the
// saved grenade stock added to its throw step. While the player is zoomed with a weapon whose zoom
// aims (rather than blocks), the HUD shows the scope pictures and the arms and weapon models are
// hidden; otherwise the normal view shows. The throw step lives with the loadout, in
// armory/GameWeaponUnitThrow.cpp.
#include "platform/kit/WeaponUnit.h"

namespace game {

class GameWeaponUnit : public kit::WeaponUnit {
public:
    void LateUpdate() override;

    // The scope view's share of the late step.
    void ScopeViewStep();

    // A grenade leaving the hand takes one off the saved stock ("Grenade"); with none in stock it
    // stays in the hand.
    bool ThrowStep() override;
};

void RegisterGameWeaponUnit(engine::Registry& r);

}  // namespace game
