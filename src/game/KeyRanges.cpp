/*
 * Decides whether a key and its value could belong to the saved progress. CheckEntry asks RangeOf
 * for the key's limits, then tests the value's type and size against them. RangeOf compares whole
 * names from a table first and then tries the numbered families, whose suffix is parsed strictly.
 * Nothing is kept between calls.
 */
#include "game/KeyRanges.h"

#include <climits>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Keys.h"

namespace keys {

namespace {

constexpr Range kFlag{0, 1};
constexpr Range kCount{0, INT_MAX};

// The index after a per-weapon prefix: decimal digits, no sign, no leading zero.
bool WeaponIndexIn(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = key.substr(prefix.size());
    // "0" passes but "03" does not, so each weapon has just one accepted spelling.
    if (digits.size() > 1 && digits[0] == '0') return false;
    int index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + (c - '0');
        // Checking inside the loop also keeps index from overflowing on a long run of digits:
        // "105" goes 1, 10, 105 and is refused at the third.
        if (index >= kWeaponIndexLimit) return false;
    }
    return true;
}

}  // namespace

std::optional<Range> RangeOf(std::string_view key) {
    struct Rule {
        std::string_view key;
        Range range;
    };
    static constexpr Rule kRules[] = {
        {Level, {0, 10}},
        {UnlockedLevel, kCount},  // a level finished through its mission zone adds 1 every time
        {TotalReward, kCount},
        {Gem, kCount},
        {XP, kCount},
        {Grenade, kCount},
        {HealthCounter, kCount},
        {Sound, kFlag},
        {NextLevel, kFlag},
        {IsFirstTime, kFlag},
        {FirstTime, kFlag},
        {Weapon, {0, kWeaponIndexLimit - 1}},
        {SkinPistol, kFlag},
        {SkinBuy, kFlag},
        {DoubleReward, kFlag},
        {FreeReward, kFlag},
        {UnockByAds, kFlag},
        {GameType, {0, 0}},  // the game never writes it
    };
    for (const Rule& r : kRules)
        if (r.key == key) return r.range;
    // Exactly one digit may follow the prefix, so "LevelStars4" passes while "LevelStars" and
    // "LevelStars10" do not.
    if (key.size() == LevelStarsPrefix.size() + 1 && key.substr(0, LevelStarsPrefix.size()) == LevelStarsPrefix &&
        key.back() >= '0' && key.back() <= '9')
        return Range{0, 3};
    if (WeaponIndexIn(key, WeaponBuyDonePrefix)) return kFlag;
    if (WeaponIndexIn(key, ByAdsPrefix)) return kCount;
    return std::nullopt;
}

// On a refusal *out keeps whatever the caller had in it.
std::string CheckEntry(const std::string& key, const nlohmann::json& value, int* out) {
    const std::optional<Range> range = RangeOf(key);
    if (!range) return "'" + key + "' is not a key of the save";
    // A number written as 3.0 is a float to the JSON library and is refused, as are true and "3".
    if (!value.is_number_integer()) return "'" + key + "' holds " + value.dump() + ", not a whole number";
    // Unsigned numbers beyond the signed range are out of every key's range.
    const bool huge = value.is_number_unsigned() && value.get<unsigned long long>() >
                                                        static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // Read as signed, a number above the long long maximum could turn negative. The maximum stands
    // in for it and exceeds any int limit, while the message still prints the original number.
    const long long v = huge ? std::numeric_limits<long long>::max() : value.get<long long>();
    if (!range->Contains(v))
        return "'" + key + "' = " + value.dump() + " is outside " + std::to_string(range->min) + ".." +
               std::to_string(range->max);
    *out = static_cast<int>(v);
    return {};
}

}  // namespace keys
