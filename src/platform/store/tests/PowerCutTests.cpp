// A power cut, as SQLite sees one: every write that no sync has made durable is gone. A shim over
// the operating system's file layer keeps, for each file, its contents as of its last sync; at a
// random moment the power goes (every later write, sync and delete fails, so the game can write
// nothing more), and the files are put back to those contents. The save must then open as a good
// save, with at most the writes since the last sync lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>

#include "platform/engine/Log.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using store::Store;

class PowerCutVfs {
public:
    static PowerCutVfs& Get() {
        static PowerCutVfs vfs;
        return vfs;
    }

    void Install() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "powercut";
        vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        sqlite3_vfs_register(&vfs_, 1);
    }
    void Uninstall() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }

    // The power goes just before the n-th write, truncation or sync from now on.
    void ArmCut(long n) {
        opsLeft_ = n;
        dead_ = false;
    }
    bool dead() const { return dead_; }

    // Puts every file back to what its last sync made durable, and brings the power back.
    void RestoreDurable() {
        for (const auto& [path, bytes] : durable_) testsupport::WriteFile(path, bytes);
        dead_ = false;
        opsLeft_ = -1;
    }
    void Forget() { durable_.clear(); }

    // Called on every sync that reaches the disk: the writes acknowledged so far are durable.
    std::function<void()> onSync;
    long syncs = 0;

private:
    struct ShimFile {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* path;  // null for files SQLite makes without a name
    };

    // False once the power is gone; counts the operation otherwise.
    bool PowerOn() {
        if (dead_) return false;
        if (opsLeft_ > 0 && --opsLeft_ == 0) {
            dead_ = true;
            return false;
        }
        return true;
    }

    static ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        PowerCutVfs& self = Get();
        ShimFile* shim = Shim(f);
        shim->base.pMethods = nullptr;
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        shim->path = nullptr;
        int rc = self.real_->xOpen(self.real_, name, shim->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (name) {
            shim->path = new std::string(name);
            // A file met for the first time is durable as it stands (an earlier run made it, or it is new).
            if (!self.durable_.count(*shim->path)) self.durable_[*shim->path] = testsupport::ReadFile(*shim->path);
        }
        shim->base.pMethods = &kMethods;
        return SQLITE_OK;
    }

    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        PowerCutVfs& self = Get();
        if (!self.PowerOn()) return SQLITE_IOERR_DELETE;
        self.durable_.erase(name);
        return self.real_->xDelete(self.real_, name, syncDir);
    }

    static int Close(sqlite3_file* f) {
        ShimFile* shim = Shim(f);
        int rc = shim->real->pMethods ? shim->real->pMethods->xClose(shim->real) : SQLITE_OK;
        delete shim->path;
        shim->path = nullptr;
        return rc;
    }
    static int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xRead(r, buf, n, at);
    }
    static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        if (!Get().PowerOn()) return SQLITE_IOERR_WRITE;
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xWrite(r, buf, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (!Get().PowerOn()) return SQLITE_IOERR_TRUNCATE;
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xTruncate(r, size);
    }
    // No real flush: the test needs to know what a flush would have made durable, not the disk.
    static int Sync(sqlite3_file* f, int) {
        PowerCutVfs& self = Get();
        if (!self.PowerOn()) return SQLITE_IOERR_FSYNC;
        ShimFile* shim = Shim(f);
        if (shim->path) self.durable_[*shim->path] = testsupport::ReadFile(*shim->path);
        ++self.syncs;
        if (self.onSync) self.onSync();
        return SQLITE_OK;
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xFileSize(r, size);
    }
    static int Lock(sqlite3_file* f, int level) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xLock(r, level);
    }
    static int Unlock(sqlite3_file* f, int level) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xUnlock(r, level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xCheckReservedLock(r, out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xFileControl(r, op, arg);
    }
    static int SectorSize(sqlite3_file* f) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xSectorSize(r);
    }
    static int DeviceCharacteristics(sqlite3_file* f) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xDeviceCharacteristics(r);
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xShmMap(r, page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xShmLock(r, offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) {
        sqlite3_file* r = Shim(f)->real;
        r->pMethods->xShmBarrier(r);
    }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        sqlite3_file* r = Shim(f)->real;
        return r->pMethods->xShmUnmap(r, deleteFlag);
    }

    // Version 2: no memory-mapped reads, so every read goes through the shim's file.
    static constexpr sqlite3_io_methods kMethods = {
        2,     &Close,  &Read,          &Write,   &Truncate, &Sync,        &FileSize, &Lock, &Unlock,
        &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock, &ShmBarrier,
        &ShmUnmap, nullptr, nullptr};

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::map<std::string, std::string> durable_;
    long opsLeft_ = -1;
    bool dead_ = false;
};

std::string IntegrityCheckLeavingTheLog(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The log stays as the cut left it, for the game's own open to recover.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Rounds take turns: a first start on a new folder cut while it creates the save, a cut while an
// existing save opens, and a cut once commits are streaming, which sooner or later falls inside a
// checkpoint (the log is folded into the file every thousand pages or so).
TEST(Store, PowerCutAtAnyMomentLeavesAGoodSaveAndLosesOnlyUnsyncedWrites) {
    PowerCutVfs& vfs = PowerCutVfs::Get();
    vfs.Install();
    engine::Log::SetConsole(false);  // a thousand refused writes after the cuts, expected
    testsupport::TempDir tmp;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> streamingCut(1, 2600);
    std::uniform_int_distribution<long> openingCut(1, 40);

    fs::path dir;
    int lastAck = 0;     // the newest value SetInt acknowledged
    int lastSynced = 0;  // the newest acknowledged value when the last sync happened
    vfs.onSync = [&] { lastSynced = lastAck; };
    long lostTotal = 0, lostMax = 0, roundsWithCheckpoint = 0;
    std::unique_ptr<Store> s;
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int kind = round % 4;
        if (round % 100 == 0) {
            s.reset();
            vfs.Forget();
            dir = tmp.path() / ("save" + std::to_string(round));
            lastAck = lastSynced = 0;
        }
        const long syncsBefore = vfs.syncs;
        if (!s || kind == 1) {
            // Cut while (re)opening: creating the save, recovering its log, checking it.
            s.reset();
            vfs.ArmCut(round % 100 == 0 ? openingCut(rng) * 3 : openingCut(rng));
            std::string error;
            s = Store::Open(dir, &error);
            if (!s) ASSERT_TRUE(vfs.dead()) << error;
        } else {
            vfs.ArmCut(streamingCut(rng));
        }
        if (s) {
            for (int v = s->GetInt("Counter") + 1; s->SetInt("Counter", v); ++v) lastAck = v;
            ASSERT_TRUE(vfs.dead());
        }
        s.reset();  // the game dies with the power; its close writes nothing more
        if (vfs.syncs > syncsBefore + 2) ++roundsWithCheckpoint;
        vfs.RestoreDurable();

        const fs::path file = dir / Store::kFileName;
        if (fs::exists(file) && fs::file_size(file) > 0) ASSERT_EQ(IntegrityCheckLeavingTheLog(file), "ok");
        engine::Log::ClearCapture();
        std::string error;
        s = Store::Open(dir, &error);
        ASSERT_TRUE(s) << error;
        for (const auto& line : engine::Log::Captured())
            if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
        for (const auto& e : fs::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "a cut save was set aside";
        const int stored = s->GetInt("Counter");
        // Everything synced survives; nothing newer than the write in flight appears.
        ASSERT_GE(stored, lastSynced);
        ASSERT_LE(stored, lastAck + 1);
        const long lost = std::max(0, lastAck - stored);
        lostTotal += lost;
        lostMax = std::max(lostMax, lost);
        lastAck = lastSynced = stored;
    }
    s.reset();
    vfs.onSync = nullptr;
    vfs.Forget();
    vfs.Uninstall();
    engine::Log::SetConsole(true);
    EXPECT_GT(roundsWithCheckpoint, 50);
    RecordProperty("acknowledged_writes_lost_max", std::to_string(lostMax));
    RecordProperty("acknowledged_writes_lost_mean", std::to_string(lostTotal / kRounds));
    std::printf("power cuts: %d rounds, %ld with a checkpoint; acknowledged writes lost per cut: max %ld, mean %ld\n",
                kRounds, roundsWithCheckpoint, lostMax, lostTotal / kRounds);
}

}  // namespace
