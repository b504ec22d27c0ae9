#pragma once
// The game's persistent integer store, as the game code sees it: 32-bit integers under case-sensitive
// keys, 0 for a key never written, every write committed before the call returns.
#include <string>
#include <string_view>

namespace store {

class Store;

class Prefs {
public:
    static int GetInt(std::string_view key);
    // False (with an error line) when the write did not reach the save.
    static bool SetInt(std::string_view key, int value);
    // Read, add, write back; saturates at the 32-bit limits instead of overflowing. Returns the value
    // the save holds afterwards: the old one when the write did not reach it.
    static int AddInt(std::string_view key, int delta);

    // The store the game uses (opened by the application at start-up, or by a test). With none open,
    // reads give 0 and writes are dropped with an error line.
    static void Use(Store* store);
    static Store* Current();
};

}  // namespace store
