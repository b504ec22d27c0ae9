#include "platform/store/Prefs.h"

#include <cstdint>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

namespace store {
namespace {

Store* g_current = nullptr;

}  // namespace

void Prefs::Use(Store* store) { g_current = store; }
Store* Prefs::Current() { return g_current; }

int Prefs::GetInt(std::string_view key) { return g_current ? g_current->GetInt(key) : 0; }

bool Prefs::SetInt(std::string_view key, int value) {
    if (!g_current) {
        engine::Log::Error("save: no save open; dropped '" + std::string(key) + "' = " + std::to_string(value));
        return false;
    }
    return g_current->SetInt(key, value);
}

int Prefs::AddInt(std::string_view key, int delta) {
    int64_t sum = int64_t{GetInt(key)} + delta;
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
    const int value = static_cast<int>(sum);
    // What the save holds after the call: a write that did not reach it leaves the value as it was,
    // so a balance shown from the result is never one that was not saved.
    return SetInt(key, value) ? value : GetInt(key);
}

}  // namespace store
