#include "platform/store/Store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/engine/Log.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Stamped into the database header so a save of this game is told apart from any other SQLite file.
constexpr int32_t kApplicationId = 0x4D535356;  // "MSSV"
constexpr int kSchemaVersion = 1;

// WAL with synchronous=NORMAL: a commit is in the write-ahead log (the operating system's file cache)
// when SetInt returns, so a crash or kill of the game loses nothing and the log's checksums keep the
// file consistent. Only a power cut in the moment after a write can roll back the newest writes; it
// still cannot damage the file. FULL would add a disk flush to every button press that saves.
constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL";

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id=1297306454;"  // kApplicationId
    "PRAGMA user_version=1;"             // kSchemaVersion
    "CREATE TABLE prefs(key TEXT NOT NULL COLLATE BINARY PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "COMMIT;";
static_assert(kApplicationId == 1297306454);
static_assert(kSchemaVersion == 1);

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// What the bytes on disk say before SQLite touches them, so a foreign file is never written to.
struct FileCheck {
    enum Kind { Missing, Empty, Candidate, NotASave } kind;
    std::string reason;
};

int32_t BigEndian32(const unsigned char* p) {
    uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return static_cast<int32_t>(v);
}

FileCheck CheckFile(const fs::path& file) {
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (ec || st.type() == fs::file_type::not_found) return {FileCheck::Missing, {}};
    if (st.type() != fs::file_type::regular) return {FileCheck::NotASave, "not a regular file"};
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return {FileCheck::NotASave, "cannot read its size: " + ec.message()};
    if (size == 0) return {FileCheck::Empty, {}};

    std::array<unsigned char, 100> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return {FileCheck::NotASave, "too short to be a save"};
    static const char kMagic[16] = "SQLite format 3";  // with its terminating zero byte
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {FileCheck::NotASave, "not a database"};
    // The application id sits at byte 68 of the header, big-endian. Our schema is committed in the
    // main file before WAL mode is switched on, so the id there is current for every save we made.
    if (BigEndian32(header.data() + 68) != kApplicationId)
        return {FileCheck::NotASave, "a database of another program"};
    return {FileCheck::Candidate, {}};
}

// A first start killed while it was creating the save leaves a rollback journal beside a partly
// written file. SQLite rolls such a journal back on first read (to an empty file, for a new save);
// that has to happen before the bytes are judged, or a half-made save would be moved aside.
void RollBackInterruptedCreation(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file.string() + "-journal", ec)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames save.db (and the journal files beside it, which belong to its contents) out of the way.
bool MoveAside(const fs::path& file, const std::string& reason, std::string* error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code mainEc;
    bool mainExists = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
    if (mainExists) {
        fs::rename(file, target, mainEc);
        if (mainEc) {
            *error = "cannot move the unreadable save " + Quote(file) + " aside to " + Quote(target) + ": " +
                     mainEc.message();
            return false;
        }
    }
    // The shared-memory index holds no data and is rebuilt from the log; an empty log holds none
    // either. A log with frames is part of the old file's contents and goes with it.
    fs::remove(file.string() + "-shm", ec);
    fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) {
        if (fs::file_size(wal, ec) == 0 && !ec) {
            fs::remove(wal, ec);
        } else {
            fs::rename(wal, target.string() + "-wal", ec);
            if (ec) {
                *error = "cannot move " + Quote(wal) + " aside: " + ec.message();
                return false;
            }
        }
    }
    engine::Log::Error("save file " + Quote(file) + " is " + reason + "; moved it to " + Quote(target) +
                       " and starting a fresh save");
    return true;
}

// The save is locked for as long as a game has it open (see Open), so "busy" means another copy.
std::string Describe(sqlite3* db) {
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY) return "another running copy of the game is using it";
    return sqlite3_errmsg(db);
}

bool Exec(sqlite3* db, const char* sql, std::string* message) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *message = Describe(db);
        return false;
    }
    return true;
}

// Runs a one-row query and hands back its first column as text (empty when no row).
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    out->clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) *out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Closes a connection to a file we are about to move aside without letting SQLite write to it.
void CloseUntouched(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Verdict { Good, NotASave, Failed };

// A file whose header is ours: is its content a readable save?
Verdict Verify(sqlite3* db, std::string* reason) {
    std::string text;
    int rc = QueryText(db, "PRAGMA quick_check", &text);
    if (rc != SQLITE_OK) {
        *reason = Describe(db);
        return IsDamage(rc) ? Verdict::NotASave : Verdict::Failed;
    }
    if (text != "ok") {
        // The check lists every fault on its own line under headings; the first fault is enough.
        std::string first;
        for (size_t at = 0; at < text.size() && first.empty();) {
            size_t end = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, end - at);
            if (line.rfind("***", 0) != 0) first = line;
            at = end + 1;
        }
        *reason = "damaged (" + first + ")";
        return Verdict::NotASave;
    }
    rc = QueryText(db, "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('prefs')", &text);
    if (rc != SQLITE_OK) {
        *reason = Describe(db);
        return IsDamage(rc) ? Verdict::NotASave : Verdict::Failed;
    }
    if (text != "key:TEXT,value:INTEGER") {
        *reason = "missing the progress table";
        return Verdict::NotASave;
    }
    return Verdict::Good;
}

}  // namespace

Store::Store(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

Store::~Store() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<Store> Store::Open(const fs::path& saveDir, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    auto fail = [&](const std::string& reason) {
        *error = "cannot use the save folder " + Quote(saveDir) + ": " + reason;
        return std::unique_ptr<Store>();
    };
    if (saveDir.empty()) return fail("no folder given");

    std::error_code ec;
    fs::create_directories(saveDir, ec);
    if (ec) return fail("cannot create it (" + ec.message() + ")");
    if (!fs::is_directory(saveDir, ec)) return fail("it is not a folder");

    const fs::path file = saveDir / kFileName;
    RollBackInterruptedCreation(file);
    FileCheck check = CheckFile(file);
    if (check.kind == FileCheck::NotASave) {
        if (!MoveAside(file, check.reason, error)) return nullptr;
    } else if (check.kind != FileCheck::Candidate && fs::exists(file.string() + "-wal", ec)) {
        // A log without its database: nothing of ours, and it must not be replayed into a new save.
        if (!MoveAside(file, "missing but a write-ahead log of another database lies beside it", error))
            return nullptr;
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close_v2(db);
            return fail("cannot open " + Quote(file) + " (" + msg + ")");
        }
        // The game holds its save locked while it runs: a second copy started on the same folder is
        // refused instead of interleaving its writes with ours, and with no other process to share
        // with, SQLite keeps its log index in memory and a read costs no system call. The short wait
        // covers a previous run that is still closing.
        sqlite3_busy_timeout(db, 1000);
        std::string reason;
        if (!Exec(db, "PRAGMA locking_mode=EXCLUSIVE", &reason)) {
            sqlite3_close_v2(db);
            return fail("cannot open " + Quote(file) + " (" + reason + ")");
        }
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close_v2(db);
            return fail("cannot write " + Quote(file) + " (the file or the folder is read-only)");
        }

        if (check.kind == FileCheck::Candidate) {
            Verdict v = Verify(db, &reason);
            if (v == Verdict::Failed) {
                sqlite3_close_v2(db);
                return fail("cannot read " + Quote(file) + " (" + reason + ")");
            }
            if (v == Verdict::NotASave) {
                CloseUntouched(db);
                if (!MoveAside(file, reason, error)) return nullptr;
                check.kind = FileCheck::Missing;
                continue;
            }
        } else {
            // A new save: the schema and the header id are committed to the main file in one
            // transaction before WAL mode starts, so a kill during the first start leaves either
            // an empty file or a complete save.
            if (!Exec(db, "PRAGMA synchronous=FULL", &reason) || !Exec(db, kCreateSchema, &reason)) {
                sqlite3_close_v2(db);
                return fail("cannot write " + Quote(file) + " (" + reason + ")");
            }
        }

        std::string mode;
        rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK || mode != "wal") {
            std::string msg = rc != SQLITE_OK ? Describe(db) : "journal mode stays " + mode;
            sqlite3_close_v2(db);
            return fail("cannot write " + Quote(file) + " (" + msg + ")");
        }
        // Taking the write lock proves the folder accepts the log file before the first real write.
        if (!Exec(db, kSynchronous, &reason) || !Exec(db, "BEGIN IMMEDIATE; ROLLBACK;", &reason)) {
            sqlite3_close_v2(db);
            return fail("cannot write " + Quote(file) + " (" + reason + ")");
        }

        std::unique_ptr<Store> store(new Store(db, file));
        if (!store->Prepare(&reason)) return fail("cannot use " + Quote(file) + " (" + reason + ")");
        return store;
    }
    return fail("cannot make a fresh save in " + Quote(file));
}

bool Store::Prepare(std::string* error) {
    const char* get = "SELECT value FROM prefs WHERE key = ?1";
    const char* set = "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v3(db_, get, -1, SQLITE_PREPARE_PERSISTENT, &get_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, set, -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

int Store::GetInt(std::string_view key) {
    if (key.empty()) return 0;
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(get_);
    int64_t value = 0;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(get_, 0);
    } else if (rc != SQLITE_DONE) {
        engine::Log::Error("save: cannot read '" + std::string(key) + "' from " + Quote(file_) + ": " +
                           sqlite3_errmsg(db_));
    }
    // Resetting at once ends the read transaction, so the log can be checkpointed behind us.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    // Only 32-bit values are ever written; a file edited by hand is clamped rather than wrapped.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

bool Store::SetInt(std::string_view key, int value) {
    if (key.empty()) {
        engine::Log::Error("save: refused to write " + std::to_string(value) + " under an empty key");
        return false;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(set_, 2, value);
    int rc = sqlite3_step(set_);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        engine::Log::Error("save: cannot write '" + std::string(key) + "' = " + std::to_string(value) + " to " +
                           Quote(file_) + ": " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    return ok;
}

fs::path Store::DefaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory convention ignores a relative XDG_DATA_HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "mission-shooter";
    const char* home = std::getenv("HOME");
    fs::path base;
    if (home && *home) {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        base = pw->pw_dir;
    } else {
        base = fs::current_path();
    }
    return base / ".local" / "share" / "mission-shooter";
}

}  // namespace store
