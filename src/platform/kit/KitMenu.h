#pragma once
// The kit's in-game menu: its panel shows while the component is enabled, and the player knows.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class KitMenu : public engine::Component {
public:
    bool useMainMenu = true;
    engine::Ref<engine::GameObject> menuObj;  // the menu's panel, shown while the component is enabled

    void OnEnable() override;
    void OnDisable() override;
};

void RegisterKitMenu(engine::Registry& r);

}  // namespace kit
