#pragma once
// The save file: 32-bit integers under case-sensitive keys in one SQLite database (save.db) in the
// save folder. Every write is its own committed transaction in WAL mode, so killing the game at any
// moment loses no write that SetInt has acknowledged and never leaves a damaged file behind.
//
// Opening is forgiving about the file and strict about the folder. A save.db that is not a save of
// this game (random bytes, a truncated or damaged database, another program's database) is never
// overwritten: it is renamed aside to save.db.corrupt-<timestamp> with its bytes untouched, one error
// line names both paths, and the game starts with a fresh save. A folder that cannot be created or
// written is refused with one clear message for the player.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class Store {
public:
    // Opens (creating the folder and the file when needed) <saveDir>/save.db. Returns null and fills
    // *error when the folder cannot be used.
    static std::unique_ptr<Store> Open(const std::filesystem::path& saveDir, std::string* error);

    // $XDG_DATA_HOME/mission-shooter, else ~/.local/share/mission-shooter.
    static std::filesystem::path DefaultSaveDir();

    static constexpr const char* kFileName = "save.db";

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The stored value, 0 when the key was never written (or cannot be read; that is logged).
    int GetInt(std::string_view key);
    // Replaces the stored value and commits it before returning. False (and an error line) when the
    // write did not reach the file or the key is empty.
    bool SetInt(std::string_view key, int value);

    const std::filesystem::path& FilePath() const { return file_; }

    // The whole save at once (StoreEntries.cpp), for moving it between machines.
    using Entry = std::pair<std::string, int>;
    // Every key ever written with its value, in key order. False (with the reason) when the file
    // cannot be read.
    bool Entries(std::vector<Entry>& out, std::string* error);
    // Replaces the whole save with these entries in one transaction: afterwards exactly these keys
    // are written. On any failure nothing changes and error says why.
    bool ReplaceAll(const std::vector<Entry>& entries, std::string* error);

private:
    Store(sqlite3* db, std::filesystem::path file);
    bool Prepare(std::string* error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    std::filesystem::path file_;

    // The values read or written so far. The game holds the file locked while it runs, so nobody
    // else changes it under us, and the widgets that read a value every frame do not go to the
    // file each time.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> known_;
};

}  // namespace store
