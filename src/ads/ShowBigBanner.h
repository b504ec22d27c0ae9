#pragma once
// Shows the advert service's big banner for as long as its object is active.
#include "platform/engine/Component.h"

namespace engine {
class Registry;
}

namespace game {

class ShowBigBanner : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

void RegisterShowBigBanner(engine::Registry& r);

}  // namespace game
