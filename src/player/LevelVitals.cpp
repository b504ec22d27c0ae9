/*
 * Switches on the hunger and thirst a level asks for, once, when its component starts. It never
 * switches a vital off, and one already on keeps its running timers.
 */
#include "player/LevelVitals.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "player/FPSPlayer.h"

namespace game {

void LevelVitals::Start() {
    FPSPlayer* player = engine::Engine::Current().FindFirst<FPSPlayer>();
    if (!player) {
        engine::Log::Error("LevelVitals: there is no player in the scene; the level's vitals stay as they are");
        return;
    }
    const float now = static_cast<float>(engine::Time::time());
    if (usePlayerHunger && !player->usePlayerHunger) {
        player->usePlayerHunger = true;
        // The player's ticks compare the clock with these stamps plus an interval; old stamps
        // would let the first hunger step fall due at once.
        player->lastHungerTime = now;
        player->lastStarveTime = now;
    }
    if (usePlayerThirst && !player->usePlayerThirst) {
        player->usePlayerThirst = true;
        player->lastThirstTime = now;
        player->lastThirstDmgTime = now;
    }
}

void RegisterLevelVitals(engine::Registry& r) {
    r.Add<LevelVitals>("LevelVitals")
        .Field("usePlayerHunger", &LevelVitals::usePlayerHunger, "hunger rises on this level")
        .Field("usePlayerThirst", &LevelVitals::usePlayerThirst, "thirst rises on this level");
}

}  // namespace game
