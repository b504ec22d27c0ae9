/*
 * Measures the straight-line distance between two objects each frame and rewrites a text widget
 * with it, or with nothing when the distance is out of range.
 */
#include "world/ObjectFinder.h"

#include <cmath>
#include <string>

#include "platform/engine/Registry.h"
#include "platform/engine/ui/Text.h"

namespace game {

void ObjectFinder::Update() {
    const char* skipped = "no distance is shown";
    // The checks stop at the first missing reference, so a later one is not looked at until the
    // earlier one is assigned.
    if (!missingRefs_.Check(*this, FinderObject.get(), "FinderObject", skipped) ||
        !missingRefs_.Check(*this, Player.get(), "Player", skipped) ||
        !missingRefs_.Check(*this, distancetext.get(), "distancetext", skipped))
        return;
    const float d = glm::distance(FinderObject->transform().position(), Player->transform().position());
    // Starts empty, so a distance above 20 writes an empty text.
    std::string shown;
    // Distances are level-sized, far inside an int; the cast cuts toward zero.
    if (d <= 20) shown = std::to_string(static_cast<int>(d)) + "M";
    // 3.9 first becomes "3M" and is wiped here; exactly 4 stays as "4M".
    if (d < 4) shown.clear();
    distancetext->text = shown;
}

void RegisterObjectFinder(engine::Registry& r) {
    r.Add<ObjectFinder>("ObjectFinder")
        .Field("FinderObject", &ObjectFinder::FinderObject, "the object measured to")
        .Field("Player", &ObjectFinder::Player, "the player")
        .Field("distancetext", &ObjectFinder::distancetext, "where the distance is written");
}

}  // namespace game
