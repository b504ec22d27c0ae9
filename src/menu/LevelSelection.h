#pragma once
// The level-selection panel: ten level buttons of the one chapter, the lock over each level not yet
// playable, a highlight on the newest playable level, and the move to the gameplay scene. It sits on
// the panel Main_Menu shows and hides, and rebuilds its view each time the panel is shown.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace engine {
class Registry;
}

namespace game {

class LevelSelection : public engine::Component {
public:
    // In level order. The first child of each button is its lock overlay.
    std::vector<engine::Ref<engine::Button>> levelButton;
    // In level order: the highlight of the newest playable level.
    std::vector<engine::Ref<engine::Image>> UnlockEffect;
    int unlockLevelNum = 0;
    engine::Ref<engine::GameObject> loading;

    void OnEnable() override;

    void unlockLevels(int num);
    // Bound to every level button with its own level number 0..9.
    void LevelCounter(int levelNum);

private:
    engine::Routine DelayLevel();
    bool reported_ = false;
};

void RegisterLevelSelection(engine::Registry& r);

}  // namespace game
