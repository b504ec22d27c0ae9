#pragma once
// The kit's pickups. Each answers "PickUpItem" (argument: the player's object), sent when the player
// uses it, and goes away after use when removeOnUse is set.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace kit {

class PlayerContract;

class PickupItem : public engine::Component {
public:
    bool removeOnUse = true;
    engine::Asset pickupSound;

    void PickUpItem(engine::GameObject* user);
    // What the pickup gives; false when the player cannot take it now (it then stays).
    virtual bool Give(PlayerContract& player) = 0;
};

class HealthPickupItem : public PickupItem {
public:
    float healthToAdd = 25;
    engine::Asset healthPickupReticle;
    bool Give(PlayerContract& player) override;
};

class FoodPickupItem : public PickupItem {
public:
    float hungerToRemove = 30;
    float healthToAdd = 5;
    bool Give(PlayerContract& player) override;
};

class DrinkPickupItem : public PickupItem {
public:
    float thirstToRemove = 30;
    float healthToAdd = 5;
    bool Give(PlayerContract& player) override;
};

class AmmoPickupItem : public PickupItem {
public:
    int weaponNumber = 1;
    int ammoToAdd = 24;
    engine::Asset ammoPickupReticle;
    bool Give(PlayerContract& player) override;
};

class WeaponPickupItem : public PickupItem {
public:
    int weaponNumber = 1;
    engine::Asset weaponPickupReticle;
    bool Give(PlayerContract& player) override;
};

void RegisterPickups(engine::Registry& r);

}  // namespace kit
