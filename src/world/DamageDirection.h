#pragma once
// Where the hurt comes from: an arc at the edge of the screen toward each shooter that hit the player,
// on an ellipse round the screen's centre (the top for a shot from ahead, the bottom for one from
// behind). An arc follows its shooter while the player turns or the shooter moves, holds full for a
// moment and then fades; a hit with no shooter (a fall, a blast, hunger) shows no arc. Each shooter
// keeps its own arc while there are arcs to spare; a new shooter takes the oldest one.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

class DamageDirection : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> arcs;  // the arcs to place, hidden while unused
    engine::Ref<engine::GameObject> Player;        // whose view the directions are taken from
    engine::Vec2 radius{520, 270};                 // half axes of the ellipse, in canvas units
    float holdSeconds = 0.6f;                      // full strength after the hit
    float fadeSeconds = 1.2f;                      // then fading out

    // A hit from this shooter: its arc comes up at full strength.
    void Hit(engine::Transform& attacker);

    void Start() override;
    void Update() override;

    // The bearing of a world point from the player, in degrees: 0 ahead, 90 to the right, ±180 behind.
    static float Bearing(const engine::Transform& player, engine::Vec3 point);

private:
    struct Shown {
        engine::Ref<engine::GameObject> shooter;
        engine::Vec3 from{0, 0, 0};  // where the shot came from, kept when the shooter is gone
        float age = -1;              // seconds since the hit; below 0 the arc is free
    };
    void Place(size_t slot);
    std::vector<Shown> shown_;
};

void RegisterDamageDirection(engine::Registry& r);

}  // namespace game
