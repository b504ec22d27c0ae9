#pragma once
// A level button as a card: beside its number, name and objective (texts of the scene), the stars the
// player has earned on the level, read from the save each time the card is shown. A locked level shows
// no stars.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"

namespace engine {
class Registry;
}

namespace game {

class LevelCard : public engine::Component {
public:
    int Level = 0;  // 0..9
    // The card's three stars, first to third: earned ones in gold, the others faint.
    std::vector<engine::Ref<engine::Image>> Stars;

    void OnEnable() override;
};

void RegisterLevelCard(engine::Registry& r);

}  // namespace game
