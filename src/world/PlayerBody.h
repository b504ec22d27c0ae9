#pragma once
// The test the level's trigger zones share: only the player sets them off.
#include "platform/engine/physics/Physics.h"

namespace game {

inline bool IsPlayerBody(const engine::Collider& other) { return other.gameObject().tag == "Player"; }

}  // namespace game
