// The whole-save operations of Store: listing every entry and replacing them all in one transaction.
#include <algorithm>
#include <limits>

#include <sqlite3.h>

#include "platform/store/Store.h"

namespace store {

namespace {

// A statement finalised however the operation ends.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

bool Store::Entries(std::vector<Entry>& out, std::string* error) {
    out.clear();
    if (!db_) {
        // Read-only: the values as the session holds them, in key order.
        out.assign(known_.begin(), known_.end());
        std::sort(out.begin(), out.end());
        return true;
    }
    Statement q;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs ORDER BY key", -1, &q.stmt, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0));
        const int len = sqlite3_column_bytes(q.stmt, 0);
        const sqlite3_int64 v = sqlite3_column_int64(q.stmt, 1);
        // As GetInt reads it: a value edited in by hand beyond 32 bits is clamped.
        const int value = v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                          : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                                : static_cast<int>(v);
        out.emplace_back(key ? std::string(key, static_cast<size_t>(len)) : std::string(), value);
    }
    if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(db_);
        out.clear();
        return false;
    }
    return true;
}

bool Store::ReplaceAll(const std::vector<Entry>& entries, std::string* error) {
    if (readOnly_) {
        *error = "the save file is read-only";
        return false;
    }
    // Whatever comes of it, the values are read from the file again.
    known_.clear();
    auto failed = [&] {
        *error = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    if (sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    Statement ins;
    if (sqlite3_prepare_v2(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2)", -1, &ins.stmt, nullptr) != SQLITE_OK)
        return failed();
    for (const auto& [key, value] : entries) {
        if (key.empty()) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            *error = "an empty key";
            return false;
        }
        sqlite3_bind_text(ins.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(ins.stmt, 2, value);
        if (sqlite3_step(ins.stmt) != SQLITE_DONE) return failed();
        sqlite3_reset(ins.stmt);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return true;
}

}  // namespace store
