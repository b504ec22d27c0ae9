#pragma once
// Shows how far the player is from an object, in whole metres followed by "M", while that distance is
// between 4 and 20 units; nearer or farther the text is empty.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneRefs.h"

namespace engine {
class Registry;
class Text;
}  // namespace engine

namespace game {

class ObjectFinder : public engine::Component {
public:
    engine::Ref<engine::GameObject> FinderObject;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::Text> distancetext;

    void Update() override;

private:
    engine::MissingRefs missingRefs_;
};

void RegisterObjectFinder(engine::Registry& r);

}  // namespace game
