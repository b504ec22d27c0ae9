/*
 * Builds the numbered save keys by joining a prefix and a decimal index, giving an empty string
 * when the number is refused. Only the weapon keys log a refusal.
 */
#include "game/Keys.h"

#include "platform/engine/Log.h"

namespace keys {
namespace {

std::string WeaponKey(std::string_view prefix, int index) {
    // There is no upper limit here: 105 forms a key, though RangeOf refuses it.
    if (index < 0) {
        engine::Log::Error(std::string(prefix) + ": weapon index " + std::to_string(index) +
                           " is negative; no key formed");
        return {};
    }
    return std::string(prefix) + std::to_string(index);
}

}  // namespace

std::string LevelStars(int level) {
    if (level < 0 || level >= kLevelCount) return {};
    return std::string(LevelStarsPrefix) + std::to_string(level);
}

std::string WeaponBuyDone(int index) { return WeaponKey(WeaponBuyDonePrefix, index); }
std::string ByAds(int index) { return WeaponKey(ByAdsPrefix, index); }

}  // namespace keys
