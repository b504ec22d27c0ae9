#pragma once
// The save file: 32-bit integers under case-sensitive keys in one SQLite database (save.db) in the
// save folder, in WAL mode. A write outside a frame is its own transaction, a frame's writes are one,
// and every commit is synced to the disk before it counts as done: killing the game or cutting the
// power loses no acknowledged write and never leaves a damaged file behind.
//
// Opening is forgiving about the file and strict about the folder. A save.db that is not a save of
// this game (random bytes, a truncated or damaged database, another program's database) is never
// overwritten: it is renamed aside to save.db.corrupt-<timestamp> with its bytes untouched, one error
// line names both paths, and the game starts with a fresh save (and says so on screen). A link to a
// good save is followed; a good save the player made read-only is played read-only. A folder that
// cannot be created or written is refused with one clear message for the player.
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
    // Replaces the stored value. Outside a frame it is committed (and synced) before returning;
    // inside one it joins the frame's transaction. False (and an error line) when the write did not
    // reach the file or the key is empty; false without a line on a read-only save, which keeps the
    // value for the session only.
    bool SetInt(std::string_view key, int value);

    // The writes of one frame of the game are one transaction, committed and synced by EndFrame
    // before the next frame runs: what a frame showed the player (a win, a purchase, an unlock) is
    // on the disk before the player can see the frame after it, and a power cut loses at most the
    // frame in flight. A frame that writes nothing touches the disk not at all. False (with an
    // error line) when the commit failed; the frame's values are then read from the file again.
    void BeginFrame();
    bool EndFrame();

    // True when the save was opened read-only: progress is kept for this session only.
    bool readOnly() const { return readOnly_; }
    // A sentence for the player's screen about this save (it is read-only, or a damaged one was set
    // aside and a fresh one started); empty when there is nothing to tell.
    const std::string& PlayerNotice() const { return notice_; }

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
    static std::unique_ptr<Store> OpenReadOnly(const std::filesystem::path& file, std::string* reason);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    std::filesystem::path file_;
    bool readOnly_ = false;
    bool frameOpen_ = false;
    bool inFrameTransaction_ = false;
    std::string notice_;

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
