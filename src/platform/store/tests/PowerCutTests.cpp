// A power cut, as SQLite sees one: every write that no sync has made durable is gone. A shim over
// the operating system's file layer keeps, for each file, its contents as of its last sync; at a
// random moment the power goes (every later write, sync and delete fails, so the game can write
// nothing more), and the files are put back to those contents. The save must then open as a good
// save holding every frame whose commit returned.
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
#include <vector>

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
        unsynced_.clear();
        dead_ = false;
        opsLeft_ = -1;
    }
    void Forget() {
        durable_.clear();
        unsynced_.clear();
    }

    long syncs = 0;          // syncs that reached the disk
    long mainFileSyncs = 0;  // of them, syncs of the save itself (checkpoints, the first start)

private:
    // A write (or, with no bytes, a truncation to `at`) that no sync has made durable yet.
    struct Change {
        sqlite3_int64 at;
        std::string bytes;
        bool truncate;
    };
    // A sync makes the file's changes since the last one durable, applied to the durable copy in
    // the order they were made (copying the whole file on every sync would cost the test minutes
    // now that every commit syncs).
    void MakeDurable(const std::string& path) {
        std::string& d = durable_[path];
        for (const Change& c : unsynced_[path]) {
            const size_t at = static_cast<size_t>(c.at);
            if (c.truncate) {
                d.resize(at);
                continue;
            }
            if (d.size() < at + c.bytes.size()) d.resize(at + c.bytes.size());
            d.replace(at, c.bytes.size(), c.bytes);
        }
        unsynced_.erase(path);
    }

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
        self.unsynced_.erase(name);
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
        ShimFile* shim = Shim(f);
        if (shim->path) Get().unsynced_[*shim->path].push_back({at, std::string(static_cast<const char*>(buf), static_cast<size_t>(n)), false});
        return shim->real->pMethods->xWrite(shim->real, buf, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (!Get().PowerOn()) return SQLITE_IOERR_TRUNCATE;
        ShimFile* shim = Shim(f);
        if (shim->path) Get().unsynced_[*shim->path].push_back({size, {}, true});
        return shim->real->pMethods->xTruncate(shim->real, size);
    }
    // No real flush: the test needs to know what a flush would have made durable, not the disk.
    static int Sync(sqlite3_file* f, int) {
        PowerCutVfs& self = Get();
        if (!self.PowerOn()) return SQLITE_IOERR_FSYNC;
        ShimFile* shim = Shim(f);
        if (shim->path) self.MakeDurable(*shim->path);
        ++self.syncs;
        // The main file is synced only when a checkpoint has folded the log into it.
        if (shim->path && shim->path->size() > 4 && shim->path->compare(shim->path->size() - 4, 4, "-wal") != 0 &&
            shim->path->find("-journal") == std::string::npos)
            ++self.mainFileSyncs;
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
    std::map<std::string, std::vector<Change>> unsynced_;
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
// existing save opens, and a cut while the game plays frames, some of which save progress (two keys
// in one frame, as a purchase writes the balance and the weapon), which sooner or later falls inside
// a checkpoint (the log is folded into the file every thousand pages or so). A frame whose commit
// returned has been shown to the player: none of those may be lost, and a frame is all or nothing.
TEST(Store, PowerCutAtAnyMomentLeavesAGoodSaveAndLosesNoProgressShown) {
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
    int shown = 0;  // the newest balance whose frame committed: the player has seen it
    long shownLost = 0, inFlightLost = 0, roundsWithCheckpoint = 0, frames = 0;
    std::unique_ptr<Store> s;
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int kind = round % 4;
        if (round % 100 == 0) {
            s.reset();
            vfs.Forget();
            dir = tmp.path() / ("save" + std::to_string(round));
            shown = 0;
        }
        const long checkpointsBefore = vfs.mainFileSyncs;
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
        bool inFlight = false;
        if (s) {
            for (int v = s->GetInt("TotalReward") + 1;; ++v) {
                ++frames;
                s->BeginFrame();
                // Every other frame saves nothing, as most frames do.
                inFlight = v % 2 == 0 || (s->SetInt("TotalReward", v) && s->SetInt("WeaponBuyDone3", v));
                if (!s->EndFrame() || !inFlight) break;
                if (v % 2 != 0) shown = v;
            }
            ASSERT_TRUE(vfs.dead());
        }
        s.reset();  // the game dies with the power; its close writes nothing more
        if (vfs.mainFileSyncs > checkpointsBefore) ++roundsWithCheckpoint;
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
        const int stored = s->GetInt("TotalReward");
        EXPECT_EQ(s->GetInt("WeaponBuyDone3"), stored) << "a frame's writes came back in part";
        // Everything shown survives; nothing newer than the frame in flight appears.
        if (stored < shown) shownLost += shown - stored;
        ASSERT_GE(stored, shown);
        ASSERT_LE(stored, shown + 2);
        if (inFlight && stored == shown) ++inFlightLost;
        shown = stored;
    }
    s.reset();
    vfs.Forget();
    vfs.Uninstall();
    engine::Log::SetConsole(true);
    EXPECT_GT(roundsWithCheckpoint, 50);
    EXPECT_EQ(shownLost, 0);
    RecordProperty("shown_progress_lost", std::to_string(shownLost));
    RecordProperty("frames_in_flight_lost", std::to_string(inFlightLost));
    std::printf("power cuts: %d rounds over %ld frames, %ld with a checkpoint; progress shown and lost: %ld; "
                "cuts that took the frame in flight: %ld\n",
                kRounds, frames, roundsWithCheckpoint, shownLost, inFlightLost);
}

}  // namespace
