#pragma once
// Every key the game reads or writes in its saved progress store, written once here. Game code names
// these constants (keys::Level, keys::WeaponBuyDone(3)) and never spells a key itself. Keys are
// case-sensitive and keep the spellings older saves already hold, odd ones included ("unockbyads",
// the space in "Game Type"). A key never written reads 0, and 0 is what "absent" means for each of them.
#include <string>
#include <string_view>

namespace keys {

// The level the gameplay scene builds next: 0..9, 10 right after the last level is won.
inline constexpr std::string_view Level = "Level";
// Count of playable levels: level N is playable exactly when N is less than this value.
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";
// Coin balance.
inline constexpr std::string_view TotalReward = "TotalReward";
// Gem balance.
inline constexpr std::string_view Gem = "Gem";
// Experience total.
inline constexpr std::string_view XP = "XP";
// Grenades carried into every level.
inline constexpr std::string_view Grenade = "Grenade";
// Health kits carried into every level.
inline constexpr std::string_view HealthCounter = "HealthCounter";
// 0 sound on, 1 sound off.
inline constexpr std::string_view Sound = "sound";
// 1: the menu opens directly on level selection.
inline constexpr std::string_view NextLevel = "nextlevel";
// 1: the menu's first-run set-up is done.
inline constexpr std::string_view IsFirstTime = "isFirstTime";
// 1: the armory's first-run set-up is done.
inline constexpr std::string_view FirstTime = "FirstTime";
// The armory's index of the weapon the player takes into a level.
inline constexpr std::string_view Weapon = "Weapon";
// 1: the pistol skin is in use.
inline constexpr std::string_view SkinPistol = "skinpistol";
// 1: the pistol skin is owned.
inline constexpr std::string_view SkinBuy = "Skinbuy";
// Set to 1 when the player asks for the double reward; nothing reads it.
inline constexpr std::string_view DoubleReward = "doublereward";
// Set to 1 when the player asks for the free coin reward; nothing reads it.
inline constexpr std::string_view FreeReward = "FreeReward";
// Set to 1 when the player asks to unlock a weapon by adverts; nothing reads it.
inline constexpr std::string_view UnockByAds = "unockbyads";
// The shooter kit's game mode. The game never writes it, so it always reads 0.
inline constexpr std::string_view GameType = "Game Type";

// The most stars the player has earned on a level, 1..3 (the level-selection cards show them); the
// level number 0..9 follows the prefix. Never written before the level's first win.
inline constexpr std::string_view LevelStarsPrefix = "LevelStars";
// "LevelStars" + level (level 4 gives "LevelStars4"); a level outside 0..9 gives the empty key.
std::string LevelStars(int level);
inline constexpr int kLevelCount = 10;

// Prefixes of the per-weapon keys; the weapon index follows in decimal, no separator.
inline constexpr std::string_view WeaponBuyDonePrefix = "WeaponBuyDone";
inline constexpr std::string_view ByAdsPrefix = "byads";

// "WeaponBuyDone" + index (weapon 3 gives "WeaponBuyDone3"): 1 when that weapon is owned.
// "byads" + index: rewarded adverts watched toward unlocking that weapon.
// Indices are written without leading zeros. A negative index names no weapon: it logs an error and
// gives the empty key, which the store reads as 0 and refuses to write, so a bad index can neither
// invent a key like "WeaponBuyDone-1" nor touch a real weapon's entry.
std::string WeaponBuyDone(int index);
std::string ByAds(int index);

}  // namespace keys
