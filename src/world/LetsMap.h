#pragma once
// An enemy's marker on the HUD: a copy of the marker template under "MiniMapCanvas" that sits over
// the enemy (at PositionOffset from its placement, above the head for example) while the enemy lives
// and stands in front of the camera. It sits on the object that carries the enemy's NpcHealth.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class RectTransform;
}
namespace kit {
class NpcHealth;
}

namespace game {

class LetsMap : public engine::Component {
public:
    std::string MarkerPrefab = "enemy_marker";  // the marker template, a prefab of a HUD element
    engine::Ref<engine::GameObject> ArrowPointer;
    engine::Vec3 PositionOffset{0, 2.2f, 0};

    void Start() override;
    void Update() override;
    // An enemy put away or destroyed takes its marker off the screen.
    void OnDisable() override;

private:
    void Hide();
    void Report(const std::string& what);

    engine::Ref<engine::RectTransform> CanvasName;
    engine::Ref<kit::NpcHealth> health_;
    std::uint64_t healthLookedAt_ = ~std::uint64_t{0};
    std::vector<std::string> reported_;
};

void RegisterLetsMap(engine::Registry& r);

}  // namespace game
