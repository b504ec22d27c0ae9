/*
 * Checks Store and Prefs against real files in temporary folders. A typical test builds a save.db
 * (through Store, raw SQLite or plain bytes), opens it, then compares the values read, the files
 * left in the folder and the error lines logged. The log capture is shared by the whole process,
 * so a test clears it just before the step whose lines it counts. A Store holds its file locked,
 * so tests close it before they open the same file again, and closing also makes the next read
 * come from the disk rather than from remembered values. The Prefs tests add one more piece of
 * shared state, the Store that Prefs currently points at.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using store::Prefs;
using store::Store;
using testsupport::TempDir;

// Uses EXPECT because gtest's fatal assertions work only in functions returning void. A failed
// open therefore still returns null, and callers follow with ASSERT_TRUE. The error must stay
// empty even when a bad save was set aside, since that counts as a successful open.
std::unique_ptr<Store> OpenOk(const fs::path& dir) {
    std::string error;
    auto s = Store::Open(dir, &error);
    EXPECT_NE(s, nullptr) << error;
    EXPECT_EQ(error, "");
    return s;
}

// Calling rfind with position 0 can match only at the start of the name, so this is a prefix test:
// save.db itself and its -wal file are not counted.
std::vector<fs::path> CorruptFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.db.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
}

// Returns the error lines logged since the last ClearCapture. Without a clear first, lines from an
// earlier step would be counted too.
std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured())
        if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
}

// Returns "ok" for an intact database, otherwise SQLite's complaint. The file may change: opening
// it recovers what a killed process left, and when the last connection closes, SQLite folds the
// log into the file.
std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Read-write, as the game opens it: a kill in the middle of the first start leaves a journal
    // that only a writer may roll back.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    // Outside the if because SQLite usually hands back a handle even when the open fails, and
    // closing a null one does nothing. The statement is finalised first, since an open statement
    // would make the close fail.
    sqlite3_close(db);
    return result;
}

// Creates the file when it is missing, which the makers of foreign databases below rely on. A
// failed ASSERT leaves only this helper, so callers that go on afterwards have to ask
// HasFatalFailure.
void ExecSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(Store, ReadsWritesAndKeepsValuesAcrossReopen) {
    TempDir tmp;
    {
        auto s = OpenOk(tmp.path());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetInt("Level"), 0);  // never written
        EXPECT_TRUE(s->SetInt("Level", 4));
        // Reading the key before writing it makes the Store remember a 0 for "level"; the write
        // that follows has to replace that as well as the file's value.
        EXPECT_EQ(s->GetInt("level"), 0);  // keys are case-sensitive
        EXPECT_TRUE(s->SetInt("level", 9));
        EXPECT_TRUE(s->SetInt("Game Type", -3));
        // The two ends of the int range show that nothing is narrowed or changes sign on the way.
        // Gem is then overwritten, so only XP carries its extreme across the reopen.
        EXPECT_TRUE(s->SetInt("Gem", INT_MAX));
        EXPECT_TRUE(s->SetInt("XP", INT_MIN));
        EXPECT_TRUE(s->SetInt("Gem", 7));  // overwrite
        EXPECT_EQ(s->FilePath(), tmp.path() / "save.db");
    }
    // The first Store is closed by the scope above, so these values can come only from the file.
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("Level"), 4);
    EXPECT_EQ(s->GetInt("level"), 9);
    EXPECT_EQ(s->GetInt("LEVEL"), 0);
    EXPECT_EQ(s->GetInt("Game Type"), -3);
    EXPECT_EQ(s->GetInt("Gem"), 7);
    EXPECT_EQ(s->GetInt("XP"), INT_MIN);
}

// The values a running game has already read follow every change to the save: a write, a failed
// import (nothing changes) and a whole save replaced at once (a replay's or an import's).
TEST(Store, ValuesAlreadyReadFollowWritesAndAReplacedSave) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    // Both keys are read while absent so that the Store already remembers zeros for them; a stale
    // zero would show up in the checks below.
    EXPECT_EQ(s->GetInt("Coins"), 0);
    EXPECT_EQ(s->GetInt("Gems"), 0);
    ASSERT_TRUE(s->SetInt("Coins", 50));
    EXPECT_EQ(s->GetInt("Coins"), 50);

    std::string error;
    // The empty key comes second on purpose: by then the old rows are deleted and Coins = 1 is
    // inserted, so the rollback has to undo both. ReplaceAll also forgets the remembered values
    // first, so the 50 read next comes from the file.
    EXPECT_FALSE(s->ReplaceAll({{"Coins", 1}, {"", 2}}, &error));
    EXPECT_EQ(s->GetInt("Coins"), 50) << "a refused import changes nothing";

    ASSERT_TRUE(s->ReplaceAll({{"Gems", 3}}, &error)) << error;
    EXPECT_EQ(s->GetInt("Coins"), 0) << "a key the new save does not hold reads as never written";
    EXPECT_EQ(s->GetInt("Gems"), 3);
}

TEST(Store, EmptyKeyIsRefused) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    engine::Log::ClearCapture();
    EXPECT_FALSE(s->SetInt("", 5));
    EXPECT_EQ(s->GetInt(""), 0);
    // One line for the two calls together: the refused write reports itself, and reading the empty
    // key adds nothing.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST(Store, CreatesMissingFolders) {
    TempDir tmp;
    fs::path dir = tmp.path() / "a" / "b" / "c";
    auto s = OpenOk(dir);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->SetInt("Grenade", 5));
    EXPECT_TRUE(fs::exists(dir / "save.db"));
}

// A child commits an increasing counter and reports each acknowledged value through a pipe; the
// parent kills it at a random moment and checks that nothing acknowledged was lost and the file is
// intact. Rounds take turns: a first start on a new folder killed while it creates the save, a kill
// at any moment of opening or writing, and a kill once commits are streaming.
TEST(Store, KillAtAnyMomentLosesNoAcknowledgedWrite) {
    TempDir tmp;
    const unsigned seed = std::random_device{}();
    // Printed with any failure. The seed repeats the delays, but the moment the kill lands still
    // depends on the machine's scheduling.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shortDelayUs(0, 4000);
    // Creating a save flushes the disk several times; on this kind of machine it takes tens of ms.
    std::uniform_int_distribution<int> creationDelayUs(0, 60000);

    fs::path dir;
    int lastAck = 0;
    int roundsWithWrites = 0;
    // Three rounds share a folder: round 0 creates save0, rounds 1 and 2 reopen it, round 3 starts
    // save3. The counter carries on within a folder and starts again at 0 in the next.
    for (int round = 0; round < 60; ++round) {
        const int kind = round % 3;
        if (kind == 0) {
            dir = tmp.path() / ("save" + std::to_string(round));
            lastAck = 0;
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves only through _exit or the kill, so it runs no destructors or exit
        // handlers copied from the parent and reports nothing through gtest.
        if (pid == 0) {
            ::close(fds[0]);
            std::string error;
            auto s = Store::Open(dir, &error);
            if (!s) ::_exit(3);
            for (int v = s->GetInt("Counter") + 1;; ++v) {
                // Outside a frame SetInt returns only after the commit is synced, so the value
                // goes into the pipe strictly after it is durable. The order matters: reporting
                // first would make a lost write look acknowledged.
                if (!s->SetInt("Counter", v)) ::_exit(4);
                if (::write(fds[1], &v, sizeof v) != sizeof v) ::_exit(5);
            }
        }
        ::close(fds[1]);
        // The parent has closed its copy of the write end, so once the child is dead the draining
        // loop below meets end of file; with that copy open it would block forever.
        int v = 0;
        int acksThisRound = 0;
        // Values must arrive without a gap, also across rounds: if the last round left 12 in the
        // file, the child starts from 13 and lastAck is 12.
        auto takeAck = [&] {
            EXPECT_EQ(v, lastAck + 1) << "round " << round;
            lastAck = v;
            ++acksThisRound;
        };
        // Waiting for the first report proves that the open is over, so in this kind of round the
        // kill falls among the commits.
        if (kind == 2 && ::read(fds[0], &v, sizeof v) == sizeof v) takeAck();
        std::this_thread::sleep_for(std::chrono::microseconds(kind == 0 ? creationDelayUs(rng) : shortDelayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Reaping the child before the pipe is drained means no report can still be on its way
        // when the last one is read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that gave up by itself fails the round, and its code says where: 3 for the open,
        // 4 for a write to the save, 5 for the pipe.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself with code " << WEXITSTATUS(status);
        while (::read(fds[0], &v, sizeof v) == sizeof v) takeAck();
        ::close(fds[0]);
        if (acksThisRound > 0) ++roundsWithWrites;

        // This check recovers the file itself, so rounds that cut a first start skip it and let
        // Store's own open meet whatever the kill left.
        if (fs::exists(dir / "save.db") && kind != 0) {
            ASSERT_EQ(IntegrityCheck(dir / "save.db"), "ok") << "round " << round;
        }
        engine::Log::ClearCapture();
        auto s = OpenOk(dir);
        ASSERT_TRUE(s);
        for (const std::string& line : ErrorLines()) ADD_FAILURE() << "round " << round << ": " << line;
        ASSERT_TRUE(CorruptFiles(dir).empty()) << "round " << round << ": a killed start left a save moved aside";
        int stored = s->GetInt("Counter");
        // At most the one write the child was making when it died is there without its report.
        ASSERT_GE(stored, lastAck) << "round " << round;
        // Example: 12 was reported, 13 was committed and the kill came before its report. The file
        // then holds 13, which is allowed, while 14 would mean a value nobody wrote.
        ASSERT_LE(stored, lastAck + 1) << "round " << round;
        // Takes over a committed but unreported value, otherwise the next round's first report
        // would look like a gap.
        lastAck = stored;
        s.reset();
        ASSERT_EQ(IntegrityCheck(dir / "save.db"), "ok") << "round " << round;
    }
    // Guards against a run whose kills all land before any write, which would prove nothing. The
    // 20 rounds that wait for a first report are enough to reach this number.
    EXPECT_GE(roundsWithWrites, 20);
}

// One way to spoil a save. make receives the path of a save.db that does not exist yet in an empty
// folder, and tells of its own failure through a fatal gtest assertion.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
};

// A real save of this game with a little progress in it, closed cleanly.
void GoodSave(const fs::path& f) {
    // Open picks the file name itself, so f has to be called save.db. Both keys are read again
    // after the file is set aside, where a value other than 0 would mean that old progress leaked
    // into the fresh save.
    std::string error;
    auto s = Store::Open(f.parent_path(), &error);
    ASSERT_TRUE(s) << error;
    ASSERT_TRUE(s->SetInt("WeaponBuyDone5", 1));
    ASSERT_TRUE(s->SetInt("Level", 7));
}
// Rewrites the whole file, so no Store or SQLite connection may have it open. An offset past the
// end fails instead of growing the file.
void PatchByte(const fs::path& f, size_t at, unsigned char value) {
    std::string bytes = testsupport::ReadFile(f);
    ASSERT_GT(bytes.size(), at);
    bytes[at] = static_cast<char>(value);
    testsupport::WriteFile(f, bytes);
}
// A fatal failure inside GoodSave returns only from GoodSave, hence the question before the SQL
// runs on a save that may not exist.
void WithSql(const fs::path& f, const char* sql) {
    GoodSave(f);
    if (::testing::Test::HasFatalFailure()) return;
    ExecSql(f, sql);
}

// A fixed pattern rather than random bytes, so that each run sees the same file: it begins 13,
// 252, 235, which is not how an SQLite header starts.
void Garbage(const fs::path& f) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
    testsupport::WriteFile(f, bytes);
}
// These are 15 bytes, one short of SQLite's 16-byte signature, whose last byte is a zero.
void Short(const fs::path& f) { testsupport::WriteFile(f, "SQLite format 3"); }
void Foreign(const fs::path& f) { ExecSql(f, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('hello');"); }
// The application id matches, so the absence of the prefs table has to be what gives the file
// away.
void OurIdNoTable(const fs::path& f) {
    ExecSql(f, "PRAGMA application_id=1297306454; CREATE TABLE other(x INTEGER);");
}
void DamagedSave(const fs::path& f) {
    {
        // 300 keys make the file grow beyond two pages, and the scope closes the Store before the
        // bytes are changed beneath it. The first page, with the header, stays intact, so the file
        // still looks like a database at first sight.
        std::string error;
        auto s = Store::Open(f.parent_path(), &error);
        ASSERT_TRUE(s) << error;
        for (int i = 0; i < 300; ++i) s->SetInt("WeaponBuyDone" + std::to_string(i), i);
    }
    std::string bytes = testsupport::ReadFile(f);
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);  // wipe the second page
    testsupport::WriteFile(f, bytes);
}
// Selecting key and value works here just as on a table, but SQLite refuses to insert into a plain
// view, so reading alone would not show the trouble.
void PrefsIsAView(const fs::path& f) {
    ExecSql(f, "PRAGMA application_id=1297306454; CREATE TABLE t(key TEXT, value INTEGER);"
               "CREATE VIEW prefs AS SELECT key, value FROM t;");
}
// Nothing keeps the key unique here, so a second row for Level could stand beside the first. The 3
// it holds must not appear in the fresh save.
void PrefsWithoutPrimaryKey(const fs::path& f) {
    ExecSql(f, "PRAGMA application_id=1297306454; CREATE TABLE prefs(key TEXT, value INTEGER);"
               "INSERT INTO prefs VALUES('Level', 3);");
}
// prefs itself stays readable and writable; the additional object in the schema is enough for the
// file to be set aside.
void ExtraView(const fs::path& f) { WithSql(f, "CREATE VIEW levels AS SELECT value FROM prefs;"); }
// Two triggers, because a write can reach the table as an update of an existing row or as a new
// one. Reads are unaffected.
void RefusingTrigger(const fs::path& f) {
    WithSql(f, "CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no writes'); END;"
               "CREATE TRIGGER refuse2 BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no writes'); END;");
}
// The columns and the key look right, but only values below -5 are accepted: -6 would be stored,
// while the 2 the test writes would be refused.
void RefusingCheck(const fs::path& f) {
    ExecSql(f, "PRAGMA application_id=1297306454;"
               "CREATE TABLE prefs(key TEXT NOT NULL COLLATE BINARY PRIMARY KEY, value INTEGER NOT NULL CHECK(value < -5))"
               " WITHOUT ROWID;");
}
// SQLite passes lengths in bytes and text without a terminating zero, so the views are built from
// both. Negating the comparison puts "b" before "a".
int ReverseOrder(void*, int n1, const void* a, int n2, const void* b) {
    return -std::string_view(static_cast<const char*>(a), n1).compare(std::string_view(static_cast<const char*>(b), n2));
}
// An index ordered by a collation only the program that made it knows.
void UnknownCollation(const fs::path& f) {
    GoodSave(f);
    if (::testing::Test::HasFatalFailure()) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    // The function belongs to this connection only. The file keeps just the collation's name, so
    // any later connection finds an index it cannot order.
    sqlite3_create_collation(db, "backwards", SQLITE_UTF8, nullptr, ReverseOrder);
    ASSERT_EQ(sqlite3_exec(db, "CREATE INDEX byKey ON prefs(key COLLATE backwards)", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}
void UnsupportedSchemaFormat(const fs::path& f) {
    GoodSave(f);
    if (::testing::Test::HasFatalFailure()) return;
    // The number is stored with its high byte first, so byte 47 is the lowest one and the field
    // becomes 9.
    PatchByte(f, 47, 9);  // schema format number, bytes 44..47: only 1 to 4 exist
}
void WriteVersionTooNew(const fs::path& f) {
    GoodSave(f);
    if (::testing::Test::HasFatalFailure()) return;
    // Byte 18 is the version needed for writing, and byte 19, the one for reading, is left alone.
    // The file can thus be read but not written, yet it must not pass for a save the player made
    // read-only.
    PatchByte(f, 18, 3);  // SQLite would open it read-only
}
void TruncatedInLastPage(const fs::path& f) {
    GoodSave(f);
    if (::testing::Test::HasFatalFailure()) return;
    std::string bytes = testsupport::ReadFile(f);
    // A whole number of pages to begin with guarantees that taking 6 bytes off ends inside the
    // last page: 8192 bytes would become 8186.
    ASSERT_EQ(bytes.size() % 4096, 0u);
    testsupport::WriteFile(f, bytes.substr(0, bytes.size() - 6));
}
// The folder "gone" is missing as well, so a file cannot be created through the link either.
void DanglingLink(const fs::path& f) { fs::create_symlink(f.parent_path() / "gone" / "save.db", f); }
// The target is the link's own name, relative to its folder, so following it leads back to itself.
void LoopingLink(const fs::path& f) { fs::create_symlink(f.filename(), f); }
void LinkToAFolder(const fs::path& f) {
    fs::create_directory(f.parent_path() / "elsewhere");
    fs::create_symlink(f.parent_path() / "elsewhere", f);
}

TEST(Store, FileThatIsNotAUsableSaveIsMovedAsideAndTheGameStartsFresh) {
    const BadFile cases[] = {
        {"garbage bytes", Garbage},
        {"too short", Short},
        {"another program's database", Foreign},
        {"our id but no progress table", OurIdNoTable},
        {"damaged page", DamagedSave},
        {"prefs is a view", PrefsIsAView},
        {"prefs without its primary key", PrefsWithoutPrimaryKey},
        {"a view beside prefs", ExtraView},
        {"a trigger that refuses writes", RefusingTrigger},
        {"a CHECK that refuses writes", RefusingCheck},
        {"an index with an unknown collation", UnknownCollation},
        {"an unsupported schema format", UnsupportedSchemaFormat},
        {"header byte 18 above 2", WriteVersionTooNew},
        {"cut off inside its last page", TruncatedInLastPage},
        {"a dangling symlink", DanglingLink},
        {"a looping symlink", LoopingLink},
        {"a symlink to a folder", LinkToAFolder},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path file = tmp.path() / "save.db";
        c.make(file);
        // A maker that failed has left no valid case to judge, so the whole test stops here.
        if (HasFatalFailure()) return;
        // symlink_status looks at the link itself, which also works when the target is missing or
        // loops. For a link the target path is remembered, since reading through it would fail or
        // show something else.
        const bool link = fs::is_symlink(fs::symlink_status(file));
        const std::string original = link ? fs::read_symlink(file).string() : testsupport::ReadFile(file);

        engine::Log::ClearCapture();
        auto s = OpenOk(tmp.path());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetInt("WeaponBuyDone5"), 0);
        EXPECT_EQ(s->GetInt("Level"), 0);
        EXPECT_TRUE(s->SetInt("Level", 2));
        EXPECT_EQ(s->GetInt("Level"), 2);

        auto aside = CorruptFiles(tmp.path());
        ASSERT_EQ(aside.size(), 1u);
        // Set aside untouched: the same bytes, or the same link (never what it points at).
        if (link) {
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(aside[0])));
            EXPECT_EQ(fs::read_symlink(aside[0]).string(), original);
        } else {
            EXPECT_EQ(testsupport::ReadFile(aside[0]), original);
        }
        auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The closing quote matters: the new name begins with the old path, so without the quote
        // save.db.corrupt-... alone would satisfy this check.
        EXPECT_NE(errors[0].find(file.string() + "'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("starting a fresh save"), std::string::npos) << errors[0];

        s.reset();
        engine::Log::ClearCapture();
        s = OpenOk(tmp.path());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetInt("Level"), 2);  // the fresh save is a good save
        EXPECT_TRUE(ErrorLines().empty());
        // Still the one from the first open: reopening the fresh save set nothing more aside.
        EXPECT_EQ(CorruptFiles(tmp.path()).size(), 1u);
    }
}

// What the file holds reaches the log escaped and cut short: a hostile save cannot write control
// sequences to the player's terminal or flood the log.
TEST(Store, SetAsideLineShowsTheFileEscapedAndShortAndReachesAConsoleThatIsOff) {
    TempDir tmp;
    const fs::path file = tmp.path() / "save.db";
    // A line break, a terminal colour sequence and 5000 letters, all in a collation name, because
    // SQLite's complaint about an unknown collation quotes that name.
    const std::string name = "x\n\x1b[31mred" + std::string(5000, 'z');
    GoodSave(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, name.c_str(), SQLITE_UTF8, nullptr, ReverseOrder);
    const std::string sql = "CREATE INDEX byKey ON prefs(key COLLATE \"" + name + "\")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    engine::Log::ClearCapture();
    engine::Log::SetConsole(false);
    ::testing::internal::CaptureStderr();
    auto s = OpenOk(tmp.path());
    // Fetched, and the console switched back on, before the first ASSERT, so that a failed open
    // cannot leave stderr captured for the tests that follow.
    const std::string console = ::testing::internal::GetCapturedStderr();
    engine::Log::SetConsole(true);
    ASSERT_TRUE(s);
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    const std::string& line = errors[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_LT(line.size(), 1200u) << line;
    EXPECT_NE(line.find("moved it to"), std::string::npos) << line;
    // The console was off during the open, yet the same line has to reach stderr: the player must
    // learn that a save was moved.
    EXPECT_NE(console.find(line), std::string::npos) << console;
}

// Good saves the player keeps in an unusual way are played, never set aside. Cases: how the save is
// kept | whether the game may keep progress in it.
TEST(Store, GoodSaveKeptReadOnlyOrBehindALinkIsPlayedAndNeverSetAside) {
    struct Case {
        const char* name;
        bool link, readOnly, logFrames;
    };
    const Case cases[] = {
        {"read-only", false, true, false},
        {"read-only with committed pages still in its log", false, true, true},
        {"a link to it", true, false, false},
        {"a link to it, read-only", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path elsewhere = tmp.path() / "kept" / "my-save.db";
        fs::create_directories(elsewhere.parent_path());
        // With a link the real save lives in another folder under another name, and only the link
        // is called save.db. Without one it sits in the save folder directly.
        const fs::path real = c.link ? elsewhere : tmp.path() / "save" / "save.db";
        fs::create_directories(real.parent_path());
        {
            std::string error;
            auto s = Store::Open(real.parent_path(), &error);
            ASSERT_TRUE(s) << error;
            ASSERT_TRUE(s->SetInt("Level", 7));
            ASSERT_TRUE(s->SetInt("TotalReward", 450));
        }
        if (c.link) fs::rename(tmp.path() / "kept" / "save.db", real);
        if (c.logFrames) {
            // A game killed after a write leaves the write in the log, not yet in the file.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(real.c_str(), &db), SQLITE_OK);
            // Without this, closing the last connection would fold the log into the file and
            // delete it, and the case would no longer differ from the plain read-only one.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 9 WHERE key = 'Level'", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            ASSERT_TRUE(fs::exists(real.string() + "-wal"));
        }
        const fs::path dir = tmp.path() / "save";
        fs::create_directories(dir);
        if (c.link) fs::create_symlink(real, dir / "save.db");
        if (c.readOnly) fs::permissions(real, fs::perms::owner_read | fs::perms::group_read);
        // Taken after the log was written, so in that case it holds the old Level of 7 and would
        // differ if the open folded the log in.
        const std::string before = testsupport::ReadFile(real);

        engine::Log::ClearCapture();
        {
            auto s = OpenOk(dir);
            ASSERT_TRUE(s);
            // The 9 exists only in the log, so reading it shows that the log is honoured even when
            // the file may not be written.
            EXPECT_EQ(s->GetInt("Level"), c.logFrames ? 9 : 7);
            EXPECT_EQ(s->GetInt("TotalReward"), 450);
            EXPECT_EQ(s->readOnly(), c.readOnly);
            // On a read-only save the write returns false, yet the value is served for the rest of
            // the session. It adds no error line, so the one counted below comes from the open.
            EXPECT_EQ(s->SetInt("TotalReward", 500), !c.readOnly);
            EXPECT_EQ(s->GetInt("TotalReward"), 500) << "the session keeps what it earns";
            const auto errors = ErrorLines();
            if (c.readOnly) {
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].find("is read-only: playing on it, but progress made now will not be kept"),
                          std::string::npos) << errors[0];
                EXPECT_NE(s->PlayerNotice().find("will not be kept"), std::string::npos);
            } else {
                EXPECT_TRUE(errors.empty()) << errors[0];
                EXPECT_EQ(s->PlayerNotice(), "");
            }
        }
        EXPECT_TRUE(CorruptFiles(dir).empty());
        if (c.readOnly) EXPECT_EQ(testsupport::ReadFile(real), before) << "a read-only save was written";
        if (c.link) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "save.db")));
        // Makes the file writable again so that the last open is an ordinary one: 450 there shows
        // that the session's 500 stayed out of the file.
        fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
        auto again = OpenOk(dir);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetInt("TotalReward"), c.readOnly ? 450 : 500);
    }
}

// A frame's writes reach the file together when the frame ends, and the same value written again
// costs nothing.
TEST(Store, WritesOfAFrameCommitTogetherWhenItEnds) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    s->BeginFrame();
    ASSERT_TRUE(s->SetInt("TotalReward", 100));
    ASSERT_TRUE(s->SetInt("WeaponBuyDone3", 1));
    EXPECT_EQ(s->GetInt("TotalReward"), 100);
    {
        // Another reader sees nothing of the frame before it ends (the game holds the file locked,
        // so the look goes through a copy of the file as it is on the disk).
        const fs::path copy = tmp.path() / "copy";
        fs::create_directories(copy);
        fs::copy_file(tmp.path() / "save.db", copy / "save.db");
        // The log is copied too, because a commit may exist only there. Copying the main file
        // alone could show 0 even if the frame had been written early.
        if (fs::exists(tmp.path() / "save.db-wal")) fs::copy_file(tmp.path() / "save.db-wal", copy / "save.db-wal");
        auto look = OpenOk(copy);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->GetInt("TotalReward"), 0);
    }
    ASSERT_TRUE(s->EndFrame());
    // Closing releases the lock and drops the remembered values, so the reads below show what the
    // frame put on the disk.
    s.reset();
    s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("TotalReward"), 100);
    EXPECT_EQ(s->GetInt("WeaponBuyDone3"), 1);
}

TEST(Store, EmptyFileBecomesAFreshSaveWithoutComplaint) {
    TempDir tmp;
    // To SQLite a file of zero bytes is a valid, empty database, and it holds no progress worth
    // keeping, so it is filled in place and not set aside.
    testsupport::WriteFile(tmp.path() / "save.db", "");
    engine::Log::ClearCapture();
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->SetInt("sound", 1));
    EXPECT_EQ(s->GetInt("sound"), 1);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_TRUE(CorruptFiles(tmp.path()).empty());
}

TEST(Store, UnusableFolderIsOneClearError) {
    TempDir tmp;
    testsupport::WriteFile(tmp.path() / "afile", "not a folder");
    // Two ways to fail: a folder that cannot be created because its parent is a regular file, and
    // a path that exists but is that file.
    const fs::path cases[] = {tmp.path() / "afile" / "sub", tmp.path() / "afile"};
    for (const fs::path& dir : cases) {
        SCOPED_TRACE(dir.string());
        engine::Log::ClearCapture();
        std::string error;
        auto s = Store::Open(dir, &error);
        EXPECT_EQ(s, nullptr);
        EXPECT_NE(error.find("cannot use the save folder '" + dir.string() + "'"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(testsupport::ReadFile(tmp.path() / "afile"), "not a folder");
    }
    EXPECT_EQ(Store::Open(tmp.path() / "afile" / "sub", nullptr), nullptr);  // no message wanted: still no crash
}

TEST(Store, SecondCopyOnTheSameSaveIsRefusedUntilTheFirstCloses) {
    TempDir tmp;
    auto first = OpenOk(tmp.path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->SetInt("Level", 3));
    // Another process, as a second game started on the same folder would be.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string error;
        auto second = Store::Open(tmp.path(), &error);
        // The child answers through its exit code, because a failed expectation in it would not
        // reach the parent's results. Code 0 needs both the null Store and the message that names
        // the cause.
        bool refusedClearly = !second && error.find("another running copy of the game") != std::string::npos;
        ::_exit(refusedClearly ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(first->GetInt("Level"), 3);

    first.reset();
    auto again = OpenOk(tmp.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("Level"), 3);
}

TEST(Store, DefaultSaveDirFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate the pointers getenv returned; from here
    // on the pointers serve only to tell set from unset.
    std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Store::DefaultSaveDir(), fs::path("/data/xdg/mission-shooter"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Store::DefaultSaveDir(), fs::path("/home/player/.local/share/mission-shooter"));
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    // A relative path is ignored just like an empty one, so the save folder does not depend on
    // where the game was started.
    EXPECT_EQ(Store::DefaultSaveDir(), fs::path("/home/player/.local/share/mission-shooter"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::DefaultSaveDir(), fs::path("/home/player/.local/share/mission-shooter"));

    // Needs no else, unlike HOME: the variable is already unset at this point.
    if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", keepHome.c_str(), 1); else ::unsetenv("HOME");
}

// Prefs holds a plain pointer to a Store local to the test body, which is destroyed before
// TearDown runs. Resetting the pointer keeps the next test from reaching a dead Store.
class PrefsTest : public ::testing::Test {
protected:
    void TearDown() override { Prefs::Use(nullptr); }
};

TEST_F(PrefsTest, AddIntSaturatesAtThe32BitLimits) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    Prefs::Use(s.get());
    struct Case {
        int start, delta, expected;
    };
    // The sums past a limit stop at it: INT_MAX - 1 plus 5 gives INT_MAX. The last case must not
    // be clamped, since 2147483647 - 2147483648 is exactly -1.
    const Case cases[] = {
        {10, 3, 13},
        {10, -13, -3},
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 1, -5, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    for (const Case& c : cases) {
        Prefs::SetInt("TotalReward", c.start);
        EXPECT_EQ(Prefs::AddInt("TotalReward", c.delta), c.expected) << c.start << " + " << c.delta;
        // Reads the Store directly, so the returned sum and the saved one are checked separately.
        EXPECT_EQ(s->GetInt("TotalReward"), c.expected) << c.start << " + " << c.delta;
    }
    EXPECT_EQ(Prefs::AddInt("Gem", 3), 3);  // from absent
}

// The armory and the win panel show the balance AddInt returns: a write the save refuses must give
// back what the save still holds, not the sum it failed to write.
TEST_F(PrefsTest, AddIntThatTheSaveRefusesReturnsWhatTheSaveStillHolds) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    Prefs::Use(s.get());
    engine::Log::ClearCapture();
    EXPECT_EQ(Prefs::AddInt("", 250), 0);  // a key the save never takes
    EXPECT_EQ(ErrorLines().size(), 1u);
    Prefs::Use(nullptr);
    EXPECT_EQ(Prefs::AddInt("TotalReward", -100), 0) << "no save open: nothing was saved";
}

TEST_F(PrefsTest, WithoutAStoreReadsAreZeroAndWritesAreDroppedWithAnError) {
    TempDir tmp;
    auto s = OpenOk(tmp.path());
    ASSERT_TRUE(s);
    Prefs::Use(s.get());
    Prefs::SetInt("XP", 40);
    EXPECT_EQ(Prefs::Current(), s.get());

    Prefs::Use(nullptr);
    engine::Log::ClearCapture();
    EXPECT_EQ(Prefs::GetInt("XP"), 0);
    Prefs::SetInt("XP", 99);
    // The read returned 0 silently; only the dropped write is reported.
    EXPECT_EQ(ErrorLines().size(), 1u);
    // The Store is still open and keeps its 40, so the 99 did not reach it by way of the earlier
    // pointer.
    EXPECT_EQ(s->GetInt("XP"), 40);
}

}  // namespace

namespace {

// The save fuzzer's seeds, as ordinary tests: each file as save.db opens (set aside or kept), takes a
// write, and opens again with no complaint.
TEST(Store, EverySeedOfTheSaveFuzzerOpensTakesAWriteAndReopensCleanly) {
    const fs::path corpus = testsupport::SourceDir() / "tests/corpus/save";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int seeds = 0;
    for (const auto& e : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(e.path().filename().string());
        ++seeds;
        TempDir tmp;
        // Works on a copy, since the open may rename or rewrite the file and the seeds have to
        // stay as they are.
        fs::copy_file(e.path(), tmp.path() / "save.db");
        {
            auto s = OpenOk(tmp.path());
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->SetInt("Level", 5));
        }
        // The first open may rightly log that the seed was set aside; only the second has to be
        // silent.
        engine::Log::ClearCapture();
        auto s = OpenOk(tmp.path());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetInt("Level"), 5);
        EXPECT_TRUE(ErrorLines().empty());
    }
    // An emptied corpus folder would otherwise pass without having tested a single file.
    EXPECT_GE(seeds, 8);
}

}  // namespace
