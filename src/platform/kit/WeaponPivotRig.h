#pragma once
// The weapon pivot: dead-zone aiming, switched by the player's input and told to the player and the
// look controller.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class PlayerContract;

class WeaponPivotRig : public engine::Component {
public:
    engine::Ref<engine::GameObject> childTransform;  // the weapon's pivot node
    bool deadzoneZooming = false;
    bool deadzoneLooking = false;
    bool swayLeadingMode = false;

    // The dead-zone aiming input switches looking with a dead zone on and off, and tells the player
    // and the look controller.
    void Start() override;
    void Update() override;

private:
    engine::Ref<PlayerContract> player_;
};

void RegisterWeaponPivotRig(engine::Registry& r);

}  // namespace kit
