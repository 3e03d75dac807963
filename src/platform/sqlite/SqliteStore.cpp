// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sqlite/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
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

// A random number drawn when the profile is made, and a count of the journals written: the
// first commit of each journal rewrites this row, so every journal the game writes carries
// the identity of its profile.
constexpr const char* kCreateIdentity = R"sql(
CREATE TABLE IF NOT EXISTS profile_identity (
    id     INTEGER NOT NULL,
    writes INTEGER NOT NULL
);
)sql";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Statements of our own, never built from input: values always go through bound parameters.
bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The single integer a pragma answers; false when the database cannot be read.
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

// Errors that prove the content bad. Anything else (a full disk, an I/O error, no access)
// says nothing about the file, which is then left alone.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    // SQLITE_ERROR while reading is about the content too ("unsupported file format").
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
}

// The profile's identity, or nothing when it holds none (made before identities, or empty).
std::optional<sqlite3_int64> ReadIdentity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<sqlite3_int64> id;
    if (sqlite3_prepare_v2(db, "SELECT id FROM profile_identity", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        id = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return id;
}

sqlite3_int64 NewIdentity() {
    std::random_device device;
    std::uniform_int_distribution<sqlite3_int64> draw(1, std::numeric_limits<sqlite3_int64>::max());
    return draw(device);
}

// A stored value in the representation its kind asks for. A text that is exactly a number
// of the kind counts as that number (the profile may have been edited by hand).
std::optional<StoredValue> ReadValue(const std::string& kind, sqlite3_stmt* stmt, int column) {
    const int type = sqlite3_column_type(stmt, column);
    const std::string text = type == SQLITE_TEXT ? ColumnText(stmt, column) : std::string();
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (kind == "int") {
        sqlite3_int64 value = 0;
        if (type == SQLITE_INTEGER) {
            value = sqlite3_column_int64(stmt, column);
        } else if (type == SQLITE_TEXT) {
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return StoredValue{static_cast<std::int32_t>(value)};
    }
    if (kind == "float") {
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            return StoredValue{static_cast<float>(sqlite3_column_double(stmt, column))};
        // SQLite keeps a NaN as NULL.
        if (type == SQLITE_NULL) return StoredValue{std::numeric_limits<float>::quiet_NaN()};
        if (type == SQLITE_TEXT) {
            double value = 0;
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
            return StoredValue{static_cast<float>(value)};
        }
        return std::nullopt;
    }
    if (kind == "string" && type == SQLITE_TEXT) return StoredValue{text};
    return std::nullopt;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The first free name "<base>-<time>", with "-2", "-3"... when two files are put aside
// within one second.
std::string FreeAsideName(const std::string& base) {
    const std::string stamped = base + "-" + Timestamp();
    std::string name = stamped;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)) || fs::exists(name + "-wal", ec);
         ++n) {
        name = stamped + "-" + std::to_string(n);
    }
    return name;
}

std::string FreeDamagedName(const std::string& path) {
    return FreeAsideName(path + ".damaged");
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Which journal files lie beside the profile before we touch it.
std::vector<bool> CompanionsPresent(const std::string& path) {
    std::vector<bool> present;
    std::error_code ec;
    for (const char* suffix : kCompanions) present.push_back(fs::exists(path + suffix, ec));
    return present;
}

bool HasJournal(const std::string& path) {
    std::error_code ec;
    const std::string wal = path + "-wal";
    return fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 32 && !ec;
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

// A copy of the file as it is now (with its journal, which may hold the latest writes).
bool CopyAside(const std::string& path, std::string& copiedTo, std::string& error) {
    copiedTo = FreeDamagedName(path);
    std::error_code ec;
    fs::copy_file(path, copiedTo, ec);
    if (!ec && HasJournal(path)) fs::copy_file(path + "-wal", copiedTo + "-wal", ec);
    if (ec) {
        error = ec.message();
        fs::remove(copiedTo, ec);
        copiedTo.clear();
        return false;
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

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string list;
    for (std::size_t i = 0; i < keys.size() && i < 8; ++i)
        list += (i ? ", \"" : "\"") + keys[i] + '"';
    if (keys.size() > 8) list += ", ...";
    return list;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, StoreLog log)
    : path_(std::move(path)), log_(std::move(log)) {}

SqliteStore::~SqliteStore() {
    CloseDatabase();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, StoreLog log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(ResolveProfilePath(path), std::move(log)));
    const std::string& file = store->path_;

    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        store->ReportUnwritable("cannot create the folder " + parent.string() + ": " +
                                ec.message());
        return store;
    }
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        store->ReportUnwritable("it is not a file; it was left as it is");
        return store;
    }

    const std::vector<bool> hadCompanion = CompanionsPresent(file);
    std::string reason;
    OpenResult result = store->OpenDatabase(reason);
    if (result == OpenResult::ForeignJournal) {
        store->notice_ = {StoreNotice::Kind::ForeignJournal, store->foreignJournal_, false};
        store->Say("The profile " + file +
                   " had a leftover journal of another database beside it (" + reason +
                   "); it was kept as " + store->foreignJournal_ +
                   " and not used, the profile was read without it.");
        result = store->OpenDatabase(reason);
        if (result == OpenResult::ForeignJournal) result = OpenResult::Unwritable;
    }
    if (result == OpenResult::Damaged || result == OpenResult::NewerVersion) {
        const bool newer = result == OpenResult::NewerVersion;
        store->CloseDatabase();
        store->values_.clear();
        store->unreadableKeys_.clear();
        const std::string what =
            newer ? " was made by a newer version of the game (" : " is damaged (";
        store->notice_.kind = newer ? StoreNotice::Kind::NewerVersion : StoreNotice::Kind::Damaged;
        std::string movedTo, moveError;
        if (!MoveAside(file, hadCompanion, movedTo, moveError)) {
            store->Say("The profile " + file + what + reason + ") and could not be moved aside (" +
                       moveError +
                       "); it was left as it is and a fresh profile is kept in memory.");
            store->damagedCopy_ = movedTo;
            store->ReportUnwritable("the old file is in the way");
            return store;
        }
        store->damagedCopy_ = movedTo;
        store->notice_.keptAs = movedTo;
        store->Say("The profile " + file + what + reason + "); it was kept " +
                   (newer ? "untouched " : "") + "as " + movedTo +
                   " and a fresh profile was started.");
        result = store->OpenDatabase(reason);
        if (result != OpenResult::Ok) result = OpenResult::Unwritable;
    }
    if (result == OpenResult::Unwritable) {
        store->CloseDatabase();
        if (store->values_.empty()) store->LoadReadOnlyCopy();
        store->ReportUnwritable(reason + "; the file was left as it is");
    }
    return store;
}

SqliteStore::OpenResult SqliteStore::OpenDatabase(std::string& reason) {
    const bool journal = HasJournal(path_);
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        reason = std::string("cannot open it: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return OpenResult::Unwritable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Closing would copy the journal into a damaged file and delete it: leave both as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    OpenResult loaded = LoadRows(reason);
    if (journal) loaded = CheckJournal(loaded, reason);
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
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    if (tables == 0) {
        if (!CreateSchema()) {
            reason = "cannot create the profile table: " + lastError_;
            return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Unwritable;
        }
        // A file that only looked empty can break once written to: find out now, before any
        // progress is reported saved into it.
        const std::string check = PragmaText(db_, "PRAGMA integrity_check(1)", rc);
        if (rc != SQLITE_OK || check != "ok") {
            reason =
                "integrity check after the first write: " + (rc == SQLITE_OK ? check : Error());
            return rc == SQLITE_OK || IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unwritable;
        }
        // ...and as the next start will read it: copied into the main file, read from there.
        rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reason = "cannot write it: " + Error();
            return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unwritable;
        }
        std::optional<long long> identity;
        if (!MainFileAlone(identity) || !identity) {
            reason = "it does not read back what was written to it";
            return OpenResult::Damaged;
        }
    } else if (!ReadIdentity(db_) && !AddIdentity()) {
        reason = "cannot add its identity: " + lastError_;
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    if (!PrepareStatements()) {
        reason = Error();
        return OpenResult::Unwritable;
    }
    // Replaces SQLite's own automatic checkpoint, which it does the same way.
    journalFrames_ = 0;
    sqlite3_wal_hook(db_, &SqliteStore::AfterCommit, this);
    KeepUnreadableValues();
    return OpenResult::Ok;
}

// Reads and checks the whole file. An empty database is a new profile.
SqliteStore::OpenResult SqliteStore::LoadRows(std::string& reason) {
    int rc = SQLITE_OK;
    auto failed = [&](const std::string& what) {
        if (!IsDamage(rc)) {
            reason = "cannot read it: " + Error();
            return OpenResult::Unwritable;
        }
        reason = what + ": " + Error();
        return OpenResult::Damaged;
    };
    auto integrity = [&]() {
        // integrity_check, not quick_check: only the full check compares each table with
        // its index (keys out of order would otherwise be read twice). A profile is a few
        // pages, so it costs well under a millisecond (bench_store: BM_OpenProfile).
        const std::string check = PragmaText(db_, "PRAGMA integrity_check(1)", rc);
        if (rc != SQLITE_OK) return failed("cannot check it");
        if (check != "ok") {
            reason = "integrity check: " + check;
            return OpenResult::Damaged;
        }
        return OpenResult::Ok;
    };
    int tables = 0, applicationId = 0, version = 0;
    if (!PragmaInt(db_, "SELECT count(*) FROM sqlite_master", tables, rc))
        return failed("cannot read it");
    if (!PragmaInt(db_, "PRAGMA application_id", applicationId, rc) ||
        !PragmaInt(db_, "PRAGMA user_version", version, rc))
        return failed("cannot read its header");
    if (tables == 0 && applicationId == 0 && version == 0) return integrity();
    if (applicationId == kApplicationId && version > kSchemaVersion) {
        reason = "layout version " + std::to_string(version) + ", this game reads version " +
                 std::to_string(kSchemaVersion);
        return OpenResult::NewerVersion;
    }
    if (applicationId != kApplicationId || version != kSchemaVersion) {
        reason = "it is not a profile of this game (application id " +
                 std::to_string(applicationId) + ", version " + std::to_string(version) + ")";
        return OpenResult::Damaged;
    }
    if (OpenResult checked = integrity(); checked != OpenResult::Ok) return checked;

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_ERROR) return failed("cannot read its values");
        reason = "unexpected tables: " + Error();
        return OpenResult::Damaged;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string key = ColumnText(stmt, 0);
        if (std::optional<StoredValue> value = ReadValue(ColumnText(stmt, 1), stmt, 2)) {
            values_.insert_or_assign(key, std::move(*value));
        } else {
            unreadableKeys_.push_back(key);
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        values_.clear();
        unreadableKeys_.clear();
        return failed("cannot read its values");
    }
    return OpenResult::Ok;
}

// A journal (-wal) beside the profile is replayed by SQLite as part of it. It belongs to the
// profile when it carries the identity the main file holds; one that carries another, or
// that turns a sound main file into a broken one, came from another database: it is moved
// aside unused. A journal that leaves the identity page alone and the file sound cannot be
// told apart from the profile's own.
SqliteStore::OpenResult SqliteStore::CheckJournal(OpenResult loaded, std::string& reason) {
    if (loaded == OpenResult::Unwritable) return loaded;
    const std::optional<sqlite3_int64> live =
        loaded == OpenResult::Ok ? ReadIdentity(db_) : std::nullopt;

    std::optional<long long> mainIdentity;
    const bool mainSound = MainFileAlone(mainIdentity);

    std::string why;
    if (mainSound && loaded != OpenResult::Ok) {
        why = "with it the file reads as damaged: " + reason;
    } else if (mainSound && mainIdentity && live != mainIdentity) {
        why = "it carries another profile identity";
    } else {
        return loaded;
    }
    CloseDatabase();
    values_.clear();
    unreadableKeys_.clear();
    const std::string keptAs = FreeAsideName(path_ + "-wal.foreign");
    std::error_code ec;
    fs::rename(path_ + "-wal", keptAs, ec);
    if (ec) {
        reason =
            "a journal of another database lies beside it and cannot be moved: " + ec.message();
        readMainFileOnly_ = true;
        return OpenResult::Unwritable;
    }
    // The shared-memory index describes that journal; SQLite rebuilds it.
    fs::remove(path_ + "-shm", ec);
    foreignJournal_ = keptAs;
    reason = why;
    return OpenResult::ForeignJournal;
}

// Reads the main file as SQLite sees it without the journal; true when it is a sound profile.
bool SqliteStore::MainFileAlone(std::optional<long long>& identity) {
    sqlite3* withJournal = db_;
    StoredValues values = std::move(values_);
    std::vector<std::string> unreadable = std::move(unreadableKeys_);
    values_.clear();
    unreadableKeys_.clear();
    db_ = nullptr;
    const std::string uri = UriFor(path_, "?immutable=1");
    bool sound = false;
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        std::string ignored;
        sound = LoadRows(ignored) == OpenResult::Ok;
        identity = ReadIdentity(db_);
    }
    sqlite3_close_v2(db_);
    db_ = withJournal;
    values_ = std::move(values);
    unreadableKeys_ = std::move(unreadable);
    return sound;
}

bool SqliteStore::CreateSchema() {
    if (Exec(db_, "BEGIN IMMEDIATE") && Exec(db_, kCreateSchema) && AddIdentity() &&
        Exec(db_, "COMMIT"))
        return true;
    lastError_ = sqlite3_errmsg(db_);
    lastCode_ = sqlite3_extended_errcode(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
}

// Gives the profile its identity; inside a transaction when one is open.
bool SqliteStore::AddIdentity() {
    const bool own = sqlite3_get_autocommit(db_) != 0;
    bool ok = (!own || Exec(db_, "BEGIN IMMEDIATE")) && Exec(db_, kCreateIdentity);
    sqlite3_stmt* stmt = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db_, "INSERT INTO profile_identity (id, writes) VALUES (?1, 0)", -1,
                            &stmt, nullptr) == SQLITE_OK &&
         sqlite3_bind_int64(stmt, 1, NewIdentity()) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (own) ok = ok && Exec(db_, "COMMIT");
    if (!ok) {
        lastError_ = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        if (own && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    }
    return ok;
}

int SqliteStore::AfterCommit(void* self, sqlite3* db, const char* name, int frames) {
    static_cast<SqliteStore*>(self)->journalFrames_ = frames;
    if (frames >= kCheckpointFrames)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

bool SqliteStore::PrepareStatements() {
    auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) ==
               SQLITE_OK;
    };
    return prepare(kUpsert, &upsert_) && prepare("DELETE FROM prefs WHERE key = ?1", &deleteKey_) &&
           prepare("DELETE FROM prefs", &deleteAll_) &&
           prepare("UPDATE profile_identity SET writes = writes + 1", &countWrite_);
}

// Values that cannot be read fall back to their defaults, one key at a time: a copy of the
// file keeps them, and their rows go, so the next start reads a sound profile.
void SqliteStore::KeepUnreadableValues() {
    if (unreadableKeys_.empty()) return;
    std::string copy, error;
    const std::string keys = JoinKeys(unreadableKeys_);
    if (!CopyAside(path_, copy, error)) {
        Say("Some values of the profile " + path_ + " cannot be read (" + keys +
            "); they start again from their first-run values, the rest is kept. No copy could "
            "be made (" +
            error + "), so the file keeps them until they are next written.");
        if (notice_.kind == StoreNotice::Kind::None)
            notice_ = {StoreNotice::Kind::BadValues, "", false};
        return;
    }
    damagedCopy_ = copy;
    // A stray journal found first stays the notice; both are in the log.
    if (notice_.kind == StoreNotice::Kind::None)
        notice_ = {StoreNotice::Kind::BadValues, copy, false};
    Say("Some values of the profile " + path_ + " cannot be read (" + keys +
        "); they start again from their first-run values, the rest is kept. The file as it was "
        "is kept as " +
        copy + ".");
    for (const std::string& key : unreadableKeys_) pending_.insert(key);
    if (!WritePending()) ReportUnwritable(lastError_);
}

// When the profile cannot be written, the player still gets the saved progress for this run.
void SqliteStore::LoadReadOnlyCopy() {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path_, ec))) return;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        if (readMainFileOnly_ && std::strcmp(query, "?mode=ro") == 0) continue;
        const std::string uri = UriFor(path_, query);
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string ignored;
        const bool loaded = rc == SQLITE_OK && LoadRows(ignored) == OpenResult::Ok;
        CloseDatabase();
        if (loaded) return;
        values_.clear();
        unreadableKeys_.clear();
    }
}

void SqliteStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteKey_);
    sqlite3_finalize(deleteAll_);
    sqlite3_finalize(countWrite_);
    upsert_ = deleteKey_ = deleteAll_ = countWrite_ = nullptr;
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
    // A journal that starts afresh (after a checkpoint) first gets the identity page.
    if (ok && (journalFrames_ == 0 || journalFrames_ >= kCheckpointFrames)) {
        ok = sqlite3_step(countWrite_) == SQLITE_DONE;
        if (!ok) lastError_ = sqlite3_errmsg(db_);
        sqlite3_reset(countWrite_);
    }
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

// Said once: to the log when there is one (the game's prints it), else on standard error.
void SqliteStore::Say(const std::string& message) const {
    std::string line = message;  // SQLite's reports can run over several lines
    for (char& c : line)
        if (c == '\n') c = ' ';
    if (log_)
        log_(line);
    else
        std::cerr << "pisti: " << line << std::endl;
}

void SqliteStore::ReportUnwritable(const std::string& reason) {
    if (!healthy_) return;
    healthy_ = false;
    notice_.fromMemory = true;
    if (notice_.kind == StoreNotice::Kind::None) notice_.kind = StoreNotice::Kind::Unwritable;
    Say("The profile " + path_ + " cannot be saved (" + reason +
        "); the game goes on from memory and progress from now on may be lost.");
}

std::string SqliteStore::Error() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

ProfileLock::ProfileLock(const std::string& profilePath) {
    const std::string path = ResolveProfilePath(profilePath);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // Nothing to guard (a folder, a device): the store will not write it either.
    if (fs::exists(status) && !fs::is_regular_file(status)) return;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    lockPath_ = path + ".lock";
    fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) state_ = State::InUse;
    ::close(fd_);
    fd_ = -1;
}

ProfileLock::~ProfileLock() {
    // The file stays: removing it would let a third run lock a new file while a second
    // still waits on the old one.
    if (fd_ >= 0) ::close(fd_);
}

std::string ResolveProfilePath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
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
