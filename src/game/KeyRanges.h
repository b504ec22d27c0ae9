#pragma once
// The values each key of the saved progress can hold, as the game itself writes them. Used to check
// a save brought in from elsewhere before it replaces the player's progress: a name the game never
// writes, or a value it could never have stored (a negative balance, a flag of 2), is refused.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace keys {

struct Range {
    int min = 0;
    int max = 0;
    bool Contains(long long v) const { return v >= min && v <= max; }
};

// The range of a key of the schema; nothing for a name outside it. The per-weapon keys take a weapon
// index written in decimal without leading zeros, below kWeaponIndexLimit.
std::optional<Range> RangeOf(std::string_view key);

inline constexpr int kWeaponIndexLimit = 100;

// One saved value as a document brings it (an imported save, the save a recording starts from): the
// key must be one of the schema and the value a whole number in the key's range. Empty, with *out
// set, when it is; else one sentence that names the key.
std::string CheckEntry(const std::string& key, const nlohmann::json& value, int* out);

}  // namespace keys
