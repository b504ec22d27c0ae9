#pragma once
// The HUD's grenade counter: the stored stock over the grenade's maximum ("5 / 10"), and the grenade
// button, shown while grenades are left (its stand-in grenadebutton2 shows when none are). The text is
// written at the level's start and by each throw; the button follows the stored stock every frame, so
// grenades granted during the level show on the button at once.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"

namespace engine {
class Text;
}
namespace kit {
class WeaponUnit;
}

namespace game {

class GrenadCounter : public engine::Component {
public:
    engine::Ref<engine::Text> GrenadeAmmo;
    engine::Ref<kit::WeaponUnit> WB;
    engine::Ref<engine::GameObject> grenadebutton;
    engine::Ref<engine::GameObject> grenadebutton2;

    // The counter of the running level, set at its start.
    static engine::Ref<GrenadCounter> instance;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The text as it reads after the throw under way: one grenade fewer than stored.
    void UpdateAmmoUI();

private:
    void ShowCount(long long count);
    engine::MissingRefs missingRefs_;
};

void RegisterGrenadCounter(engine::Registry& r);

}  // namespace game
