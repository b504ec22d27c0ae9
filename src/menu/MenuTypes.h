#pragma once

// Registers the menu scene's component types: Main_Menu, LevelSelection, RewardedButton and the
// armory's WeaponSelection. Safe to call again.
namespace game {
void RegisterMenuTypes();
}
