#include "platform/sqlite/SqliteStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>
#include <vector>

namespace pisti {

namespace {

namespace fs = std::filesystem;

// Marks the file as a Pisti profile ("PSTI"), so a foreign database is never taken for one.
constexpr int kApplicationId = 0x50535449;
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSchema = R"sql(
CREATE TABLE prefs (
    key   TEXT PRIMARY KEY NOT NULL,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),
    value
) WITHOUT ROWID;
PRAGMA application_id = 1347638345;
PRAGMA user_version = 1;
)sql";
static_assert(kApplicationId == 1347638345);

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Statements of our own, never built from input: values always go through bound parameters.
bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The single integer a pragma answers, or nullopt when the database cannot be read.
bool PragmaInt(sqlite3* db, const char* sql, int& out, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

std::string PragmaText(sqlite3* db, const char* sql, int& rc) {
    std::string text;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (const unsigned char* value = sqlite3_column_text(stmt, 0)) {
                text.assign(reinterpret_cast<const char*>(value), sqlite3_column_bytes(stmt, 0));
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return text;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
}

// Errors that say the file could not be reached, as opposed to a file whose content is bad.
bool IsAccessError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
           primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The first free name "<path>.damaged-<time>", with "-2", "-3"... when two damaged files
// are put aside within one second.
std::string FreeDamagedName(const std::string& path) {
    const std::string base = path + ".damaged-" + Timestamp();
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Which journal files lie beside the profile before we touch it.
std::vector<bool> CompanionsPresent(const std::string& path) {
    std::vector<bool> present;
    std::error_code ec;
    for (const char* suffix : kCompanions) present.push_back(fs::exists(path + suffix, ec));
    return present;
}

// Moves the damaged file with the journal files that belong to it: a stale journal left
// beside the fresh profile would be replayed into it. Empty ones our own look created go.
bool MoveAside(const std::string& path, const std::vector<bool>& hadCompanion, std::string& movedTo,
               std::string& error) {
    movedTo = FreeDamagedName(path);
    std::error_code ec;
    fs::rename(path, movedTo, ec);
    if (ec) {
        error = ec.message();
        movedTo.clear();
        return false;
    }
    for (std::size_t i = 0; i < std::size(kCompanions); ++i) {
        const std::string companion = path + kCompanions[i];
        if (!fs::exists(companion, ec)) continue;
        if (hadCompanion[i]) {
            fs::rename(companion, movedTo + kCompanions[i], ec);
        } else {
            fs::remove(companion, ec);
        }
        if (ec) {
            error = "cannot move " + companion + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::string UriFor(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + query;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, StoreLog log)
    : path_(std::move(path)), log_(std::move(log)) {}

SqliteStore::~SqliteStore() {
    CloseDatabase();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, StoreLog log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, std::move(log)));

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        store->ReportUnwritable("cannot create the folder " + parent.string() + ": " +
                                ec.message());
        return store;
    }
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        store->ReportUnwritable("it is not a file");
        return store;
    }

    const std::vector<bool> hadCompanion = CompanionsPresent(path);
    std::string reason;
    OpenResult result = store->OpenDatabase(reason);
    if (result == OpenResult::Damaged) {
        store->CloseDatabase();
        store->values_.clear();
        std::string movedTo, moveError;
        if (!MoveAside(path, hadCompanion, movedTo, moveError)) {
            store->Say("The profile " + path + " is damaged (" + reason +
                       ") and could not be moved aside (" + moveError +
                       "); it was left as it is and a fresh profile is kept in memory.");
            store->damagedCopy_ = movedTo;
            store->ReportUnwritable("the damaged file is in the way");
            return store;
        }
        store->damagedCopy_ = movedTo;
        store->Say("The profile " + path + " is damaged (" + reason + "); it was kept as " +
                   movedTo + " and a fresh profile was started.");
        result = store->OpenDatabase(reason);
        if (result == OpenResult::Damaged) result = OpenResult::Unwritable;
    }
    if (result == OpenResult::Unwritable) {
        store->CloseDatabase();
        if (store->values_.empty()) store->LoadReadOnlyCopy();
        store->ReportUnwritable(reason);
    }
    return store;
}

SqliteStore::OpenResult SqliteStore::OpenDatabase(std::string& reason) {
    std::error_code ec;
    const bool existed = fs::exists(path_, ec);
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (existed) reason = "it cannot be read: " + reason;
        return existed ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Closing would copy the journal into a damaged file and delete it: leave both as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    OpenResult loaded = LoadRows(reason);
    if (loaded != OpenResult::Ok) return loaded;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // Durable commits: every write is synced to the journal before it is reported done.
    const std::string mode = PragmaText(db_, "PRAGMA journal_mode = WAL", rc);
    if (rc != SQLITE_OK || mode != "wal" || !Exec(db_, "PRAGMA synchronous = FULL")) {
        reason = "cannot switch it to write-ahead logging: " + Error();
        return OpenResult::Unwritable;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Unwritable;
    }
    int tables = 0;
    if (!PragmaInt(db_, "SELECT count(*) FROM sqlite_master", tables, rc)) {
        reason = Error();
        return OpenResult::Unwritable;
    }
    if (tables == 0 && !CreateSchema()) {
        reason = "cannot create the profile table: " + lastError_;
        return OpenResult::Unwritable;
    }
    if (!PrepareStatements()) {
        reason = Error();
        return OpenResult::Unwritable;
    }
    return OpenResult::Ok;
}

// Reads and checks the whole file. An empty database is a new profile.
SqliteStore::OpenResult SqliteStore::LoadRows(std::string& reason) {
    int rc = SQLITE_OK;
    auto failed = [&](const std::string& what) {
        if (IsAccessError(rc)) {
            reason = "no write access to it or its folder: " + Error();
            return OpenResult::Unwritable;
        }
        reason = what + ": " + Error();
        return OpenResult::Damaged;
    };
    int tables = 0, applicationId = 0, version = 0;
    if (!PragmaInt(db_, "SELECT count(*) FROM sqlite_master", tables, rc))
        return failed("cannot read it");
    if (!PragmaInt(db_, "PRAGMA application_id", applicationId, rc) ||
        !PragmaInt(db_, "PRAGMA user_version", version, rc))
        return failed("cannot read its header");
    if (tables == 0 && applicationId == 0 && version == 0) return OpenResult::Ok;
    if (applicationId != kApplicationId || version != kSchemaVersion) {
        reason = "it is not a profile of this game (application id " +
                 std::to_string(applicationId) + ", version " + std::to_string(version) + ")";
        return OpenResult::Damaged;
    }
    const std::string check = PragmaText(db_, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return failed("cannot check it");
    if (check != "ok") {
        reason = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = "unexpected tables: " + Error();
        return OpenResult::Damaged;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string key = ColumnText(stmt, 0);
        const std::string kind = ColumnText(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max())
                break;
            values_.insert_or_assign(key, StoredValue{static_cast<std::int32_t>(value)});
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values_.insert_or_assign(
                key, StoredValue{static_cast<float>(sqlite3_column_double(stmt, 2))});
        } else if (kind == "float" && type == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            values_.insert_or_assign(key, StoredValue{std::numeric_limits<float>::quiet_NaN()});
        } else if (kind == "string" && type == SQLITE_TEXT) {
            values_.insert_or_assign(key, StoredValue{ColumnText(stmt, 2)});
        } else {
            break;
        }
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW) {
        reason = "a value does not match its type";
        values_.clear();
        return OpenResult::Damaged;
    }
    if (rc != SQLITE_DONE) {
        values_.clear();
        return failed("cannot read its values");
    }
    return OpenResult::Ok;
}

bool SqliteStore::CreateSchema() {
    if (Exec(db_, "BEGIN IMMEDIATE") && Exec(db_, kCreateSchema) && Exec(db_, "COMMIT"))
        return true;
    lastError_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
}

bool SqliteStore::PrepareStatements() {
    auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) ==
               SQLITE_OK;
    };
    return prepare(kUpsert, &upsert_) && prepare("DELETE FROM prefs WHERE key = ?1", &deleteKey_) &&
           prepare("DELETE FROM prefs", &deleteAll_);
}

// When the profile cannot be written, the player still gets the saved progress for this run.
void SqliteStore::LoadReadOnlyCopy() {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = UriFor(path_, query);
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string ignored;
        const bool loaded = rc == SQLITE_OK && LoadRows(ignored) == OpenResult::Ok;
        CloseDatabase();
        if (loaded) return;
        values_.clear();
    }
}

void SqliteStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteKey_);
    sqlite3_finalize(deleteAll_);
    upsert_ = deleteKey_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::SetInt(const std::string& key, std::int32_t value) {
    MemoryStore::SetInt(key, value);
    Persist(key);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
    MemoryStore::SetFloat(key, value);
    Persist(key);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    MemoryStore::SetString(key, value);
    Persist(key);
}

void SqliteStore::DeleteAll() {
    MemoryStore::DeleteAll();
    pending_.clear();
    pendingDeleteAll_ = true;
    if (db_ && !WritePending()) ReportUnwritable(lastError_);
}

void SqliteStore::Flush() {
    if (db_ && (pendingDeleteAll_ || !pending_.empty()) && !WritePending()) {
        ReportUnwritable(lastError_);
    }
}

void SqliteStore::Persist(const std::string& key) {
    if (!db_) return;
    if (pending_.empty() && !pendingDeleteAll_) {
        // The usual case: one statement is its own transaction.
        if (WriteKey(key)) return;
        pending_.insert(key);
        ReportUnwritable(lastError_);
        return;
    }
    pending_.insert(key);
    if (!WritePending()) ReportUnwritable(lastError_);
}

// Writes everything not yet durable in one transaction, so the file never holds half of it.
bool SqliteStore::WritePending() {
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    bool ok = true;
    if (pendingDeleteAll_) {
        ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
        if (!ok) lastError_ = sqlite3_errmsg(db_);
        sqlite3_reset(deleteAll_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = WriteKey(*it);
    if (ok && Exec(db_, "COMMIT")) {
        pending_.clear();
        pendingDeleteAll_ = false;
        return true;
    }
    if (ok) lastError_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
}

bool SqliteStore::WriteKey(const std::string& key) {
    auto found = values_.find(key);
    sqlite3_stmt* stmt = found == values_.end() ? deleteKey_ : upsert_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (found != values_.end()) {
        const StoredValue& value = found->second;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(stmt, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(stmt, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(stmt, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

void SqliteStore::Say(const std::string& message) const {
    std::cerr << "pisti: " << message << std::endl;
    if (log_) log_(message);
}

void SqliteStore::ReportUnwritable(const std::string& reason) {
    if (!healthy_) return;
    healthy_ = false;
    Say("The profile " + path_ + " cannot be saved (" + reason +
        "); the game goes on from memory and progress from now on may be lost.");
}

std::string SqliteStore::Error() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

std::string DefaultProfilePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/pisti/profile.db";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/pisti/profile.db";
    return "profile.db";
}

std::unique_ptr<KeyValueStore> OpenProfileStore(const std::string& path, StoreLog log) {
    return SqliteStore::Open(path, std::move(log));
}

}  // namespace pisti
