#pragma once
// A thrown grenade in flight: it falls, stops where it lands (with a knock that warns whoever is
// near), and when its fuse runs out it damages everything within its radius as an explosion and
// pushes loose bodies away.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class ExplosiveProjectile : public engine::Component {
public:
    engine::Vec3 velocity{0, 0, 0};
    float gravity = 9.81f;
    float fuseTime = 2.0f;
    float radius = 5.0f;
    float damage = 200.0f;
    float explosionForce = 10.0f;
    bool fromPlayer = true;  // thrown by the player: its kills are the player's
    engine::Asset explosionSound;
    engine::Asset landingSound;
    int groundMask = ~((1 << 2) | (1 << 8) | (1 << 13));  // lands on the world, not on bodies

    void Start() override;
    void Update() override;

    void Explode();
    bool exploded() const { return exploded_; }

private:
    double fuseEnd_ = 0;
    bool exploded_ = false;
    bool landed_ = false;
};

void RegisterExplosiveProjectile(engine::Registry& r);

}  // namespace kit
