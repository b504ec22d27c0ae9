/*
 * Sets a level card's stars when the card is enabled, from two saved values: the stars earned on
 * its level and the count of unlocked levels.
 */
#include "menu/LevelCard.h"

#include <algorithm>

#include "game/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"

namespace game {

using store::Prefs;

void LevelCard::OnEnable() {
    const std::string key = keys::LevelStars(Level);
    const int earned = key.empty() ? 0 : std::clamp(Prefs::GetInt(key), 0, 3);
    // The saved value is a count, so 3 makes levels 0 to 2 playable. The floor of 1 keeps level 0
    // playable when the save holds 0.
    const bool playable = Level < std::max(1, Prefs::GetInt(keys::UnlockedLevel));
    for (size_t i = 0; i < Stars.size(); ++i) {
        engine::Image* star = Stars[i].get();
        if (!star) continue;
        star->gameObject().SetActive(playable);
        star->color = static_cast<int>(i) < earned ? engine::Color{1, 0.84f, 0.29f, 1} : engine::Color{1, 1, 1, 0.22f};
    }
}

void RegisterLevelCard(engine::Registry& r) {
    r.Add<LevelCard>("LevelCard")
        .Field("Level", &LevelCard::Level, "the level number 0..9 the card stands for")
        .Field("Stars", &LevelCard::Stars, "the card's three star images, first to third");
}

}  // namespace game
