#include "platform/store/Store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Stamped into the database header so a save of this game is told apart from any other SQLite file.
constexpr int32_t kApplicationId = 0x4D535356;  // "MSSV"
constexpr int kSchemaVersion = 1;

// WAL with synchronous=FULL: a commit's pages are synced to the disk before the commit returns, so
// what the player was shown survives a power cut, not only a crash or a kill. A frame's writes are
// one transaction (BeginFrame/EndFrame), so a frame that saves costs one flush however many keys it
// writes, and a frame that writes nothing (nearly all of them) costs none.
constexpr const char* kSynchronous = "PRAGMA synchronous=FULL";

#if defined(__EMSCRIPTEN__)
// In a browser the save folder is copied to the browser's storage file by file, whenever the page
// writes it back. With a rollback journal, deleted at each commit, the save file alone holds every
// committed write between frames, so any copy taken after a frame is a whole save; with a
// write-ahead log a copy would need the log and the file from the same moment.
constexpr const char* kJournalMode = "delete";
#else
constexpr const char* kJournalMode = "wal";
#endif

// The one table a save holds, exactly as it is stored in the schema. A file with anything else in its
// schema (another table, a view, a trigger, an index, a CHECK or a collation of its own) is not a
// save this game made, and may refuse or reshape the game's writes.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT NOT NULL COLLATE BINARY PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

const std::string kCreateSchema = std::string("BEGIN IMMEDIATE;"
                                              "PRAGMA application_id=1297306454;"  // kApplicationId
                                              "PRAGMA user_version=1;") +          // kSchemaVersion
                                  kCreateTable + ";COMMIT;";
static_assert(kApplicationId == 1297306454);
static_assert(kSchemaVersion == 1);

// Paths come from the player's environment and may hold any byte; they are shown escaped.
std::string Quote(const fs::path& p) { return "'" + engine::Log::Printable(p.string(), 400) + "'"; }

// What the bytes on disk say before SQLite touches them, so a foreign file is never written to.
struct FileCheck {
    enum Kind { Missing, Empty, Candidate, NotASave } kind;
    std::string reason;
};

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// A write-ahead log with frames in it holds committed pages the main file does not have yet.
bool HasLogFrames(const fs::path& file) {
    std::error_code ec;
    const fs::path wal = file.string() + "-wal";
    return fs::symlink_status(wal, ec).type() == fs::file_type::regular && fs::file_size(wal, ec) > 32 && !ec;
}

FileCheck CheckFile(const fs::path& file) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(file, ec);
    if (ec || st.type() == fs::file_type::not_found) return {FileCheck::Missing, {}};
    // A link to a regular file is the player's way of keeping the save elsewhere: the save is what it
    // points at (Open resolves it). A link to nothing, to itself or to something else is set aside
    // as the link it is, never what it points at.
    if (st.type() == fs::file_type::symlink) {
        fs::path to = fs::read_symlink(file, ec);
        return {FileCheck::NotASave, "a symbolic link" + (ec ? std::string() : " to " + Quote(to)) +
                                         " that leads to no regular file"};
    }
    if (st.type() != fs::file_type::regular) return {FileCheck::NotASave, "not a regular file"};
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return {FileCheck::NotASave, "of a size that cannot be read (" + ec.message() + ")"};
    if (size == 0) return {FileCheck::Empty, {}};

    std::array<unsigned char, 100> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return {FileCheck::NotASave, "too short to be a save"};
    static const char kMagic[16] = "SQLite format 3";  // with its terminating zero byte
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {FileCheck::NotASave, "not a database"};
    // The application id sits at byte 68 of the header, big-endian. Our schema is committed in the
    // main file before WAL mode is switched on, so the id there is current for every save we made.
    if (static_cast<int32_t>(BigEndian(header.data() + 68, 4)) != kApplicationId)
        return {FileCheck::NotASave, "a database of another program"};
    // Bytes 18 and 19 are the format versions needed to write and to read (1 rollback journal,
    // 2 write-ahead log). A higher one makes SQLite open the file read-only or not at all.
    if (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2)
        return {FileCheck::NotASave, "of a file format version this game cannot write"};
    uint32_t pageSize = BigEndian(header.data() + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return {FileCheck::NotASave, "of an impossible page size"};
    // The main file is written in whole pages, and with no log beside it, it is all there is of the
    // save: its page count (valid while the change counter at 24 matches the copy at 92) times the
    // page size is its length. SQLite itself reads a cut-off last page as zeros and finds no fault.
    if (!HasLogFrames(file)) {
        const uint32_t pages = BigEndian(header.data() + 28, 4);
        const bool pagesValid = pages != 0 && BigEndian(header.data() + 24, 4) == BigEndian(header.data() + 92, 4);
        if (size % pageSize != 0 || (pagesValid && size != uintmax_t{pages} * pageSize))
            return {FileCheck::NotASave, "cut short (" + std::to_string(size) + " bytes, not the length its header gives)"};
    }
    return {FileCheck::Candidate, {}};
}

// A first start killed while it was creating the save leaves a rollback journal beside a partly
// written file. SQLite rolls such a journal back on first read (to an empty file, for a new save);
// that has to happen before the bytes are judged, or a half-made save would be moved aside.
void RollBackInterruptedCreation(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file.string() + "-journal", ec)) return;
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK)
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

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Renames save.db (and the journal files beside it, which belong to its contents) out of the way.
bool MoveAside(const fs::path& file, const std::string& reason, std::string* error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; Exists(target) || Exists(target.string() + "-wal"); ++n) target = base + "-" + std::to_string(n);
    if (Exists(file)) {
        fs::rename(file, target, ec);  // rename(2) moves a link itself, never what it points at
        if (ec) {
            *error = "cannot move the unreadable save " + Quote(file) + " aside to " + Quote(target) + ": " +
                     ec.message();
            return false;
        }
    }
    // The shared-memory index holds no data and is rebuilt from the log; an empty log holds none
    // either. A log with frames is part of the old file's contents and goes with it.
    fs::remove(file.string() + "-shm", ec);
    fs::path wal = file.string() + "-wal";
    if (Exists(wal)) {
        if (fs::symlink_status(wal, ec).type() == fs::file_type::regular && fs::file_size(wal, ec) == 0 && !ec) {
            fs::remove(wal, ec);
        } else {
            fs::rename(wal, target.string() + "-wal", ec);
            if (ec) {
                *error = "cannot move " + Quote(wal) + " aside: " + ec.message();
                return false;
            }
        }
    }
    // Scripts run headless keep the console for their own lines; this one the player must still see.
    engine::Log::ErrorToConsole("save file " + Quote(file) + " is not a save this game can use (" + reason +
                                "); moved it to " + Quote(target) + " and starting a fresh save");
    return true;
}

// The save is locked for as long as a game has it open (see Open), so "busy" means another copy.
// SQLite's messages may quote names out of the file, so they are shown escaped.
std::string Describe(sqlite3* db) {
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY) return "another running copy of the game is using it";
    return engine::Log::Printable(sqlite3_errmsg(db));
}

bool Exec(sqlite3* db, const char* sql, std::string* message) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *message = Describe(db);
        return false;
    }
    return true;
}

// Runs a query and hands back its rows, columns joined by '|' (an empty list when no row).
int QueryRows(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    rows->clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            if (c > 0) row += '|';
            if (text) row += reinterpret_cast<const char*>(text);
        }
        rows->push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryText(sqlite3* db, const char* sql, std::string* out) {
    std::vector<std::string> rows;
    int rc = QueryRows(db, sql, &rows);
    *out = rows.empty() ? std::string() : rows.front();
    return rc;
}

// Closes a connection to a file we are about to move aside without letting SQLite write to it.
void CloseUntouched(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

// Failures that come from the machine rather than the file's contents: another copy holding the
// lock, a full disk, an input/output error, no memory. The file may be a good save; it stays put.
bool IsMachineFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

enum class Verdict { Good, ReadOnly, NotASave, Failed };

// The file a save name stands for: a link to a regular file is followed to it (the log files then
// sit beside the real file, where SQLite looks for them); anything else is judged as it is.
fs::path Resolve(const fs::path& file) {
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::symlink) return file;
    const fs::path target = fs::canonical(file, ec);
    if (ec || fs::status(target, ec).type() != fs::file_type::regular) return file;
    return target;
}

// The player marked the file read-only (root, who may write it anyway, respects that too), or the
// system will not let us write it.
bool MarkedReadOnly(const fs::path& file) {
    std::error_code ec;
    const fs::perms p = fs::status(file, ec).permissions();
    if (ec) return false;
    const fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (p & anyWrite) == fs::perms::none || ::access(file.c_str(), W_OK) != 0;
}

// A file whose header is ours: is its content a save this game can read and write? Any other
// answer from SQLite (a schema that does not parse, an unknown collation, a malformed page) says
// the file is not one.
Verdict Verify(sqlite3* db, std::string* reason, bool readOnly = false) {
    auto sqliteSays = [&](int rc) {
        *reason = Describe(db);
        return IsMachineFault(rc) ? Verdict::Failed : Verdict::NotASave;
    };
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) return Verdict::ReadOnly;
    std::string text;
    int rc = QueryText(db, "PRAGMA quick_check", &text);
    if (rc != SQLITE_OK) return sqliteSays(rc);
    if (text != "ok") {
        // The check lists every fault on its own line under headings; the first fault is enough.
        std::string first;
        for (size_t at = 0; at < text.size() && first.empty();) {
            size_t end = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, end - at);
            if (line.rfind("***", 0) != 0) first = line;
            at = end + 1;
        }
        *reason = "damaged: " + engine::Log::Printable(first);
        return Verdict::NotASave;
    }
    std::vector<std::string> schema;
    rc = QueryRows(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", &schema);
    if (rc != SQLITE_OK) return sqliteSays(rc);
    const std::string expected = std::string("table|prefs|prefs|") + kCreateTable;
    if (schema.size() != 1 || schema.front() != expected) {
        *reason = schema.empty() ? "no progress table" : "a schema of another shape";
        return Verdict::NotASave;
    }
    if (readOnly) return Verdict::Good;
    // Proof that the game's write goes through, undone at once: the empty key is one the game never
    // uses (SetInt refuses it).
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteSays(rc);
    rc = sqlite3_exec(db,
                      "INSERT INTO prefs(key, value) VALUES('', 0) ON CONFLICT(key) DO UPDATE SET value = 0;"
                      "DELETE FROM prefs WHERE key = ''",
                      nullptr, nullptr, nullptr);
    Verdict verdict = Verdict::Good;
    if (rc != SQLITE_OK) verdict = sqliteSays(rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (verdict == Verdict::NotASave) *reason = "refuses the game's writes: " + *reason;
    return verdict;
}

}  // namespace

Store::Store(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

Store::~Store() {
    // A frame cut short (the game ended inside it) keeps what it wrote.
    if (inFrameTransaction_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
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

    // A folder we cannot write is the one case the game cannot mend by starting a fresh save.
    if (::access(saveDir.c_str(), W_OK | X_OK) != 0) return fail("it is read-only (" + std::string(std::strerror(errno)) + ")");

    // The name in the folder; a link there leads to the file itself.
    const fs::path name = saveDir / kFileName;
    RollBackInterruptedCreation(Resolve(name));
    bool setAside = false;
    auto moveAside = [&](const fs::path& what, const std::string& reason) {
        setAside = true;
        return MoveAside(what, reason, error);
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const fs::path file = Resolve(name);
        FileCheck check = CheckFile(file);
        if (check.kind == FileCheck::NotASave) {
            if (!moveAside(name, check.reason)) return nullptr;
            continue;
        }
        if (check.kind != FileCheck::Candidate && Exists(file.string() + "-wal")) {
            // A log without its database: nothing of ours, and it must not be replayed into a new save.
            if (!moveAside(file, "missing but a write-ahead log of another database lies beside it")) return nullptr;
            continue;
        }
        if (check.kind == FileCheck::Candidate && MarkedReadOnly(file)) {
            std::string reason;
            std::unique_ptr<Store> readOnly = OpenReadOnly(file, &reason);
            if (readOnly) return readOnly;
            if (reason.empty()) return fail("cannot read " + Quote(file));
            if (!moveAside(name, reason)) return nullptr;
            continue;
        }

        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = engine::Log::Printable(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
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

        if (check.kind == FileCheck::Candidate) {
            Verdict v = Verify(db, &reason);
            if (v == Verdict::Failed) {
                sqlite3_close_v2(db);
                return fail("cannot read " + Quote(file) + " (" + reason + ")");
            }
            if (v == Verdict::ReadOnly) {
                // Writable by its permissions, yet the system refuses (a read-only file system).
                CloseUntouched(db);
                std::unique_ptr<Store> readOnly = OpenReadOnly(file, &reason);
                if (readOnly) return readOnly;
                if (reason.empty()) return fail("cannot read " + Quote(file));
                v = Verdict::NotASave;
            }
            if (v == Verdict::NotASave) {
                CloseUntouched(db);
                if (!moveAside(name, reason)) return nullptr;
                continue;
            }
        } else {
            // A new save: the schema and the header id are committed to the main file in one
            // transaction before WAL mode starts, so a kill during the first start leaves either
            // an empty file or a complete save.
            if (!Exec(db, "PRAGMA synchronous=FULL", &reason) || !Exec(db, kCreateSchema.c_str(), &reason)) {
                sqlite3_close_v2(db);
                return fail("cannot write " + Quote(file) + " (" + reason + ")");
            }
        }

        std::string mode;
        rc = QueryText(db, (std::string("PRAGMA journal_mode=") + kJournalMode).c_str(), &mode);
        if (rc != SQLITE_OK || mode != kJournalMode) {
            std::string msg = rc != SQLITE_OK ? Describe(db) : "journal mode stays " + engine::Log::Printable(mode);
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
        if (setAside) store->notice_ = "Your saved progress could not be read; it was set aside and a new game has started.";
        return store;
    }
    return fail("cannot make a fresh save in " + Quote(name));
}

// A good save the player made read-only is played as it stands: every value is read into memory
// at once, the file is closed and never written. Null with *reason empty when the file could not be
// read (it stays put), or with the reason it is not a save (the caller sets it aside).
std::unique_ptr<Store> Store::OpenReadOnly(const fs::path& file, std::string* reason) {
    reason->clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Shared locking, unlike the game's usual exclusive hold: a read-only connection cannot keep the
    // log's index in its own memory, so SQLite makes the index file (and an empty log) beside the
    // save, in the folder the game may write. The save itself is never written.
    std::string why;
    const Verdict v = Verify(db, &why, /*readOnly=*/true);
    if (v != Verdict::Good) {
        CloseUntouched(db);
        if (v == Verdict::NotASave) *reason = why;
        return nullptr;
    }
    std::unique_ptr<Store> store(new Store(db, file));
    std::vector<Entry> entries;
    std::string error;
    const bool read = store->Entries(entries, &error);
    CloseUntouched(db);
    store->db_ = nullptr;
    if (!read) {
        *reason = "damaged: " + engine::Log::Printable(error);
        return nullptr;
    }
    store->readOnly_ = true;
    for (auto& [key, value] : entries) store->known_.emplace(std::move(key), value);
    engine::Log::ErrorToConsole("save file " + Quote(file) +
                                " is read-only: playing on it, but progress made now will not be kept "
                                "(make the file writable to keep it)");
    store->notice_ = "Your save file is read-only: progress made now will not be kept.";
    return store;
}

void Store::BeginFrame() { frameOpen_ = true; }

bool Store::EndFrame() {
    frameOpen_ = false;
    if (!inFrameTransaction_) return true;
    inFrameTransaction_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    engine::Log::Error("save: the writes of this frame did not reach " + Quote(file_) + ": " +
                       engine::Log::Printable(sqlite3_errmsg(db_)));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The values the frame wrote are gone from the file; they are read from it again.
    known_.clear();
    return false;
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
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    if (!db_) return 0;  // read-only: every value was read at the start
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(get_);
    int64_t value = 0;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(get_, 0);
    } else if (rc != SQLITE_DONE) {
        engine::Log::Error("save: cannot read '" + engine::Log::Printable(key) + "' from " + Quote(file_) + ": " +
                           engine::Log::Printable(sqlite3_errmsg(db_)));
    }
    // Resetting at once ends the read transaction, so the log can be checkpointed behind us.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    // Only 32-bit values are ever written; a file edited by hand is clamped rather than wrapped.
    const int read = static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    // A read that failed is tried again next time.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) known_.emplace(std::string(key), read);
    return read;
}

bool Store::SetInt(std::string_view key, int value) {
    if (key.empty()) {
        engine::Log::Error("save: refused to write " + std::to_string(value) + " under an empty key");
        return false;
    }
    if (readOnly_) {
        // Kept for this session only; the file is never written (the player was told once).
        known_[std::string(key)] = value;
        return false;
    }
    // The same value again changes nothing and costs no write (nor, in a frame, a flush).
    if (auto it = known_.find(key); it != known_.end() && it->second == value) return true;
    if (frameOpen_ && !inFrameTransaction_) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            engine::Log::Error("save: cannot write '" + engine::Log::Printable(key) + "' to " + Quote(file_) + ": " +
                               engine::Log::Printable(sqlite3_errmsg(db_)));
            return false;
        }
        inFrameTransaction_ = true;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(set_, 2, value);
    int rc = sqlite3_step(set_);
    bool ok = rc == SQLITE_DONE;
    if (!ok && inFrameTransaction_ && sqlite3_get_autocommit(db_)) {
        // SQLite rolled the frame's transaction back (a full disk, an input/output error): the
        // frame's earlier writes are gone too, and are read from the file again.
        inFrameTransaction_ = false;
        known_.clear();
    }
    if (!ok) {
        engine::Log::Error("save: cannot write '" + engine::Log::Printable(key) + "' = " + std::to_string(value) +
                           " to " + Quote(file_) + ": " + engine::Log::Printable(sqlite3_errmsg(db_)));
    }
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    // A write that did not reach the file leaves the file's value, whatever it is, to be read again.
    if (auto it = known_.find(key); it != known_.end()) {
        if (ok)
            it->second = value;
        else
            known_.erase(it);
    } else if (ok) {
        known_.emplace(std::string(key), value);
    }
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
