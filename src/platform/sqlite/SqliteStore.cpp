// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sqlite/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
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

#include "platform/RegularFile.h"

namespace pisti {

namespace {

namespace fs = std::filesystem;

// Marks the file as a Pisti profile ("PSTI"), so a foreign database is never taken for one.
constexpr int kApplicationId = 0x50535449;
// The checksum column came later without a new version: older builds of the game still read
// and write such a profile (their edits drop the checksums through the trigger below).
constexpr int kSchemaVersion = 1;
// SQLite's own limit (512) less its longest suffix ("-journal") and the end of the text.
constexpr std::size_t kMaxProfilePath = 512 - 9;

// An edit made with any other program (the sqlite3 shell) drops the row's checksum, so the
// row is read as written by hand rather than taken for damage. The game's own connection
// runs without triggers.
#define PISTI_EDIT_TRIGGER                                                                 \
    "CREATE TRIGGER IF NOT EXISTS prefs_edited AFTER UPDATE OF key, kind, value ON prefs " \
    "WHEN new.sum IS old.sum BEGIN UPDATE prefs SET sum = NULL WHERE key = new.key; END;"

constexpr const char* kCreateSchema = R"sql(
CREATE TABLE prefs (
    key   TEXT PRIMARY KEY NOT NULL,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),
    value,
    sum   INTEGER
) WITHOUT ROWID;
PRAGMA application_id = 1347638345;
PRAGMA user_version = 1;
)sql" PISTI_EDIT_TRIGGER;

// A profile from before checksums gets the column, and every row its checksum, in one
// transaction.
constexpr const char* kAddChecksums =
    "ALTER TABLE prefs ADD COLUMN sum INTEGER; " PISTI_EDIT_TRIGGER;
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
    "INSERT INTO prefs (key, kind, value, sum) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value, "
    "sum = excluded.sum";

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

// Errors that say the disk (not the file) failed: the file is left alone.
bool IsIoError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_NOMEM;
}

// integrity_check reports a page it could not read inside its text ("unable to get the
// page. error code=266"): that is the disk, not damage.
bool CheckTextIsIoError(const std::string& check) {
    constexpr std::string_view kCode = "error code=";
    for (std::size_t at = check.find(kCode); at != std::string::npos;
         at = check.find(kCode, at + 1))
        if (IsIoError(std::atoi(check.c_str() + at + kCode.size()))) return true;
    return false;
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

// Makes renames and new names in `folder` durable.
void SyncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string FolderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

// A small file written whole or not at all: written beside, synced, renamed into place.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

// A copy made under a temporary name and renamed into place, so a kill never leaves half
// a copy under the kept name.
bool CopyWhole(const std::string& from, const std::string& to, std::error_code& ec) {
    const std::string temp = to + ".part";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

std::string ReadOrEmpty(const std::string& path) {
    std::string bytes, error;
    ReadRegularFile(path, bytes, error);
    return bytes;
}

// "kept 380 values, lost 5" for the log.
std::string SalvageSummary(const Salvage& salvage) {
    std::string text = std::to_string(salvage.values.size()) + " value" +
                       (salvage.values.size() == 1 ? "" : "s") + " could be read and were kept, " +
                       std::to_string(salvage.lost) + " lost";
    if (salvage.unreadablePages)
        text += ", and " + std::to_string(salvage.unreadablePages) +
                " page(s) of the file could not be read at all, so more may be lost";
    return text;
}

bool HasJournal(const std::string& path) {
    std::error_code ec;
    const std::string wal = path + "-wal";
    return fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 32 && !ec;
}

// A move aside is written down first ("<profile>.moving" names where to), so a kill between
// its renames is finished on the next start; "<profile>.carrying" then says the values read
// from the kept file still have to reach the fresh profile.
std::string MovingMark(const std::string& path) {
    return path + ".moving";
}
std::string CarryingMark(const std::string& path) {
    return path + ".carrying";
}

// Where a mark says the files went; empty when there is no mark or it is not ours.
std::string ReadMark(const std::string& mark, const std::string& path) {
    std::string text, error;
    if (!ReadRegularFile(mark, text, error) || text.empty() || text.back() != '\n') return {};
    text.pop_back();
    const std::string prefix = fs::path(path).filename().string() + ".damaged-";
    if (text.find('/') != std::string::npos || text.rfind(prefix, 0) != 0) return {};
    return (fs::path(path).parent_path() / text).string();
}

// Renames what is still at `path` to `movedTo` (a name is never taken twice). Companions
// our own look created (empty, not there before) go instead.
bool RenameAll(const std::string& path, const std::string& movedTo,
               const std::vector<bool>& hadCompanion, std::string& error) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)) && !fs::exists(fs::symlink_status(movedTo, ec))) {
        fs::rename(path, movedTo, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    for (std::size_t i = 0; i < std::size(kCompanions); ++i) {
        const std::string companion = path + kCompanions[i];
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        if (hadCompanion[i] && !fs::exists(fs::symlink_status(movedTo + kCompanions[i], ec))) {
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

// Moves the damaged file with the journal files that belong to it: a stale journal left
// beside the fresh profile would be replayed into it. Written down first, so a kill part
// way is finished on the next start.
bool MoveAside(const std::string& path, const std::vector<bool>& hadCompanion, std::string& movedTo,
               std::string& error) {
    movedTo = FreeDamagedName(path);
    if (!WriteWhole(MovingMark(path), fs::path(movedTo).filename().string() + "\n")) {
        error = std::strerror(errno);
        movedTo.clear();
        return false;
    }
    if (!RenameAll(path, movedTo, hadCompanion, error)) {
        std::error_code ec;
        // Nothing moved yet: undo the mark; else the next start finishes the move.
        if (!fs::exists(movedTo, ec)) {
            fs::remove(MovingMark(path), ec);
            movedTo.clear();
        }
        return false;
    }
    SyncFolder(FolderOf(path));
    std::error_code ec;
    if (!WriteWhole(CarryingMark(path), fs::path(movedTo).filename().string() + "\n"))
        error = "cannot note the move";
    fs::remove(MovingMark(path), ec);
    SyncFolder(FolderOf(path));
    return true;
}

// A copy of the file as it is now (with its journal, which may hold the latest writes).
bool CopyAside(const std::string& path, std::string& copiedTo, std::string& error) {
    copiedTo = FreeDamagedName(path);
    std::error_code ec;
    // The journal first: the main file's copy is what marks the name taken.
    if (HasJournal(path)) CopyWhole(path + "-wal", copiedTo + "-wal", ec);
    if (!ec) CopyWhole(path, copiedTo, ec);
    if (ec) {
        error = ec.message();
        fs::remove(copiedTo + "-wal", ec);
        copiedTo.clear();
        return false;
    }
    SyncFolder(FolderOf(path));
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

    if (ProfilePathTooLong(file)) {
        store->notice_.kind = StoreNotice::Kind::PathTooLong;
        store->ReportUnwritable(
            "its path is " + std::to_string(fs::absolute(file).string().size()) +
            " characters long, longer than the " + std::to_string(kMaxProfilePath) +
            " a profile path may have; choose a shorter one");
        return store;
    }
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
    if (!store->CompanionsAreFiles()) return store;

    const std::string carryFrom = store->FinishMoveAside();
    store->KeepRollbackJournalAside();
    store->CheckJournalTail();

    const std::vector<bool> hadCompanion = CompanionsPresent(file);
    std::string reason;
    OpenResult result = store->OpenDatabase(reason);
    if (result == OpenResult::IoError) {
        // One failed read proves nothing about the file: try once more.
        store->CloseDatabase();
        store->values_.clear();
        store->unreadableKeys_.clear();
        result = store->OpenDatabase(reason);
    }
    if (result == OpenResult::ForeignJournal) {
        if (store->notice_.kind == StoreNotice::Kind::None)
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
        // Everything that can still be read goes into the fresh profile.
        Salvage salvage;
        if (!newer) salvage = SalvageRows(ReadOrEmpty(file), ReadOrEmpty(file + "-wal"));
        const std::string what =
            newer ? " was made by a newer version of the game (" : " is damaged (";
        store->notice_.kind = newer ? StoreNotice::Kind::NewerVersion : StoreNotice::Kind::Damaged;
        std::string movedTo, moveError;
        if (!MoveAside(file, hadCompanion, movedTo, moveError)) {
            store->Say("The profile " + file + what + reason + ") and could not be moved aside (" +
                       moveError + "); it was left as it is and a fresh profile is kept in memory" +
                       (salvage.values.empty() ? "" : " with the values that could be read") + ".");
            store->damagedCopy_ = movedTo;
            store->values_ = salvage.values;
            store->notice_.kept = static_cast<int>(salvage.values.size());
            store->notice_.lost = salvage.lost;
            store->notice_.moreLost = salvage.unreadablePages > 0;
            store->ReportUnwritable("the old file is in the way");
            return store;
        }
        store->damagedCopy_ = movedTo;
        store->notice_.keptAs = movedTo;
        store->Say("The profile " + file + what + reason + "); it was kept " +
                   (newer ? "untouched " : "") + "as " + movedTo +
                   " and a fresh profile was started" +
                   (newer ? "." : "; " + SalvageSummary(salvage) + "."));
        result = store->OpenDatabase(reason);
        if (result != OpenResult::Ok) result = OpenResult::Unwritable;
        if (result == OpenResult::Ok) store->CarrySalvage(movedTo, salvage);
    } else if (!carryFrom.empty() && result == OpenResult::Ok) {
        // A run was killed while it moved a damaged profile aside: finish its work.
        const Salvage salvage =
            SalvageRows(ReadOrEmpty(carryFrom), ReadOrEmpty(carryFrom + "-wal"));
        store->damagedCopy_ = carryFrom;
        store->notice_ = {StoreNotice::Kind::Damaged, carryFrom, false};
        store->Say("The profile " + file + " was damaged and kept as " + carryFrom +
                   "; the last run stopped while it put it aside, so that was finished now; " +
                   SalvageSummary(salvage) + ".");
        store->CarrySalvage(carryFrom, salvage);
    }
    if (result == OpenResult::IoError) {
        store->CloseDatabase();
        store->values_.clear();
        store->unreadableKeys_.clear();
        // Read once more without writing anything: when that works the file can be played
        // from memory; else the player starts from nothing, told it could not be read.
        if (store->LoadReadOnlyCopy()) {
            store->ReportUnwritable(reason + "; the file was left as it is");
            return store;
        }
        if (store->notice_.kind == StoreNotice::Kind::None)
            store->notice_.kind = StoreNotice::Kind::Unreadable;
        store->ReportUnwritable("it could not be read: " + reason + "; the file was left as it is");
        return store;
    }
    if (result == OpenResult::Unwritable) {
        store->CloseDatabase();
        if (store->values_.empty()) store->LoadReadOnlyCopy();
        store->ReportUnwritable(reason + "; the file was left as it is");
    }
    return store;
}

// A folder, a pipe or a device in the place of a journal would hang or break SQLite: the
// profile is then read from its main file alone and nothing is written.
bool SqliteStore::CompanionsAreFiles() {
    for (const char* suffix : kCompanions) {
        const std::string companion = path_ + suffix;
        if (IsRegularFileOrAbsent(companion)) continue;
        readMainFileOnly_ = true;
        LoadReadOnlyCopy();
        ReportUnwritable(companion +
                         " is not a regular file; it and the profile were left as "
                         "they are");
        return false;
    }
    return true;
}

// Finishes a move aside a kill interrupted; gives the kept file whose values still have to
// reach the fresh profile (empty when there is none).
std::string SqliteStore::FinishMoveAside() {
    std::error_code ec;
    const std::string moving = ReadMark(MovingMark(path_), path_);
    if (!moving.empty()) {
        // Only a file proven damaged is ever marked; its journal belongs to it.
        std::string error;
        // The journal goes with it; the shared-memory index is rebuilt from the journal.
        if (!RenameAll(path_, moving, {true, false, true}, error)) {
            ReportUnwritable("cannot finish putting the damaged profile aside: " + error);
            return {};
        }
        SyncFolder(FolderOf(path_));
        WriteWhole(CarryingMark(path_), fs::path(moving).filename().string() + "\n");
        fs::remove(MovingMark(path_), ec);
        SyncFolder(FolderOf(path_));
    } else if (fs::exists(fs::symlink_status(MovingMark(path_), ec))) {
        fs::remove(MovingMark(path_), ec);  // not ours, or written only in part: nothing moved
    }
    const std::string carrying = ReadMark(CarryingMark(path_), path_);
    if (carrying.empty()) fs::remove(CarryingMark(path_), ec);
    return carrying;
}

// The one rollback journal the game itself can leave: a kill while a new, empty profile is
// switched to write-ahead logging. It was made for a database of no pages, so all SQLite can
// do with it is empty the file again, and the file holds no profile yet.
bool SqliteStore::OwnFirstJournal(const std::string& journal) const {
    std::string error;
    const int fd = OpenRegularFile(journal, O_RDONLY, error);
    if (fd < 0) return false;
    unsigned char header[28] = {};
    const bool read = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (!read || std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    const std::uint32_t originalPages = (std::uint32_t(header[16]) << 24) |
                                        (std::uint32_t(header[17]) << 16) |
                                        (std::uint32_t(header[18]) << 8) | header[19];
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_, ec);
    return originalPages == 0 && !ec && size <= 4096;
}

// The store only ever writes a write-ahead journal. A rollback journal beside the profile
// came from elsewhere (another database's interrupted transaction): SQLite would replay it
// into the profile, so it is put aside before SQLite can see it.
void SqliteStore::KeepRollbackJournalAside() {
    const std::string journal = path_ + "-journal";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(journal, ec))) return;
    if (OwnFirstJournal(journal)) return;
    const std::string keptAs = FreeAsideName(journal + ".foreign");
    fs::rename(journal, keptAs, ec);
    if (ec) {
        readMainFileOnly_ = true;
        Say("The profile " + path_ +
            " has a rollback journal beside it that the game never "
            "writes (" +
            journal + "); it cannot be moved (" + ec.message() +
            "), so the profile is read without it.");
        return;
    }
    SyncFolder(FolderOf(path_));
    foreignJournal_ = keptAs;
    notice_ = {StoreNotice::Kind::ForeignJournal, keptAs, false};
    Say("The profile " + path_ +
        " had a rollback journal beside it, which the game never "
        "writes (another database's, or a copy's); it was kept as " +
        keptAs + " and not used.");
}

// SQLite replays a journal up to its first broken frame and then drops it with everything
// after. When commits follow the break, saves were lost: the journal is copied aside and
// the player told how far back the profile went.
void SqliteStore::CheckJournalTail() {
    const std::string wal = path_ + "-wal";
    std::string bytes, error;
    if (!HasJournal(path_) || !ReadRegularFile(wal, bytes, error)) return;
    std::uint32_t pageSize = 4096;
    if (std::string head, e2; ReadRegularFile(path_, head, e2) && head.size() >= 100) {
        pageSize =
            (static_cast<unsigned char>(head[16]) << 8) | static_cast<unsigned char>(head[17]);
        if (pageSize == 1) pageSize = 65536;
    }
    const WalReport report = ReadWal(bytes, pageSize);
    if (report.lostCommits == 0) return;
    std::string when;
    struct stat st {};
    if (::stat(wal.c_str(), &st) == 0) {
        std::tm local{};
        localtime_r(&st.st_mtime, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
        when = text;
    }
    const std::string keptAs = FreeAsideName(path_ + "-wal.damaged");
    std::error_code ec;
    const bool copied = CopyWhole(wal, keptAs, ec);
    if (copied) SyncFolder(FolderOf(path_));
    notice_ = {StoreNotice::Kind::JournalDamaged, copied ? keptAs : "", false};
    notice_.savesLost = report.lostCommits;
    Say("The journal of the profile " + path_ + " is damaged: the profile went back by its last " +
        std::to_string(report.lostCommits) + " save" + (report.lostCommits == 1 ? "" : "s") +
        (when.empty() ? "" : " (the journal was last written " + when + ")") +
        (copied ? "; the journal as it was is kept as " + keptAs
                : "; no copy of the journal could be made (" + ec.message() + ")") +
        ".");
}

// The values read from a damaged file start the fresh profile, in one transaction.
void SqliteStore::CarrySalvage(const std::string& keptAs, const Salvage& salvage) {
    notice_.kept = static_cast<int>(salvage.values.size());
    notice_.lost = salvage.lost;
    notice_.moreLost = salvage.unreadablePages > 0;
    for (const auto& [key, value] : salvage.values) {
        values_.insert_or_assign(key, value);
        pending_.insert(key);
    }
    if (!pending_.empty() && !WritePending()) {
        ReportUnwritable(lastError_);
        return;
    }
    std::error_code ec;
    fs::remove(CarryingMark(path_), ec);
    SyncFolder(FolderOf(path_));
    (void)keptAs;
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
    // Edits by other programs drop a row's checksum through a trigger; ours set it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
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
        int identityPage = 0;
        if (!MainFileAlone(identity, identityPage) || !identity) {
            reason = "it does not read back what was written to it";
            return OpenResult::Damaged;
        }
    } else if (!ReadIdentity(db_) && !AddIdentity()) {
        reason = "cannot add its identity: " + lastError_;
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    if (version_ == 1 && !Migrate()) {
        reason = "cannot add checksums to it: " + lastError_;
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    // Freed space is zeroed, so rows of the past never pass for current ones when a damaged
    // file is read page by page.
    Exec(db_, "PRAGMA secure_delete = ON");
    if (!PrepareStatements()) {
        reason = Error();
        return OpenResult::Unwritable;
    }
    // Replaces SQLite's own automatic checkpoint, which it does the same way.
    journalFrames_ = 0;
    sqlite3_wal_hook(db_, &SqliteStore::AfterCommit, this);
    KeepUnreadableValues();
    // Rows written by hand get their checksum.
    if (!unsummed_.empty() && healthy_) {
        for (const std::string& key : unsummed_) pending_.insert(key);
        unsummed_.clear();
        if (!WritePending()) ReportUnwritable(lastError_);
    }
    return OpenResult::Ok;
}

// Reads and checks the whole file. An empty database is a new profile.
SqliteStore::OpenResult SqliteStore::LoadRows(std::string& reason) {
    int rc = SQLITE_OK;
    version_ = 0;
    unsummed_.clear();
    auto failed = [&](const std::string& what) {
        if (!IsDamage(rc)) {
            reason = "cannot read it: " + Error();
            return IsIoError(rc) ? OpenResult::IoError : OpenResult::Unwritable;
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
        if (CheckTextIsIoError(check)) {
            reason = "cannot read it: " + check;
            return OpenResult::IoError;
        }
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

    // version_: 2 with checksums, 1 from before them (to be migrated).
    sqlite3_stmt* stmt = nullptr;
    version_ = 2;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value, sum FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        version_ = 1;
        rc =
            sqlite3_prepare_v2(db_, "SELECT key, kind, value, NULL FROM prefs", -1, &stmt, nullptr);
    }
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_ERROR) return failed("cannot read its values");
        reason = "unexpected tables: " + Error();
        return OpenResult::Damaged;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string key = ColumnText(stmt, 0);
        std::optional<StoredValue> value = ReadValue(ColumnText(stmt, 1), stmt, 2);
        // A checksum that disagrees is damage SQLite cannot see: a flipped byte of the key,
        // the kind or the value. No checksum: an older layout, or an edit by hand.
        const int sumType = sqlite3_column_type(stmt, 3);
        if (value && sumType == SQLITE_INTEGER &&
            sqlite3_column_int64(stmt, 3) != RowSum(key, *value))
            value.reset();
        if (value && sumType != SQLITE_INTEGER && sumType != SQLITE_NULL) value.reset();
        if (value) {
            if (sumType == SQLITE_NULL && version_ == 2) unsummed_.push_back(key);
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
    // A disk that failed to read says nothing about whose journal it is.
    if (loaded == OpenResult::Unwritable || loaded == OpenResult::IoError) return loaded;
    const std::optional<sqlite3_int64> live = ReadIdentity(db_);

    std::optional<long long> mainIdentity;
    int identityPage = 0;
    const bool mainSound = MainFileAlone(mainIdentity, identityPage);
    // Every journal the game writes carries the identity page; one that does and agrees with
    // the main file is the profile's own, even when the two together read as damaged (the
    // damage is then in a page of the main file only the journal's version of it uses).
    std::string wal, error;
    const bool own = live && mainIdentity && *live == *mainIdentity && identityPage > 0 &&
                     ReadRegularFile(path_ + "-wal", wal, error) &&
                     ReadWal(wal).pages.count(static_cast<std::uint32_t>(identityPage)) > 0;

    std::string why;
    if (mainSound && loaded != OpenResult::Ok && !own) {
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
bool SqliteStore::MainFileAlone(std::optional<long long>& identity, int& identityPage) {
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
        int rc = SQLITE_OK;
        PragmaInt(db_, "SELECT rootpage FROM sqlite_master WHERE name = 'profile_identity'",
                  identityPage, rc);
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

// Version 1 to 2: the checksum column, filled for every row read, in one transaction.
bool SqliteStore::Migrate() {
    bool ok = Exec(db_, "BEGIN IMMEDIATE") && Exec(db_, kAddChecksums);
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "UPDATE prefs SET sum = ?2 WHERE key = ?1", -1, &stmt,
                                  nullptr) == SQLITE_OK;
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
        sqlite3_bind_text(stmt, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, RowSum(it->first, it->second));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    ok = ok && Exec(db_, "COMMIT");
    if (!ok) {
        lastError_ = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    }
    version_ = 2;
    unsummed_.clear();
    return true;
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
bool SqliteStore::LoadReadOnlyCopy() {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path_, ec))) return false;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        if (readMainFileOnly_ && std::strcmp(query, "?mode=ro") == 0) continue;
        const std::string uri = UriFor(path_, query);
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string ignored;
        const bool loaded = rc == SQLITE_OK && LoadRows(ignored) == OpenResult::Ok;
        CloseDatabase();
        if (loaded) return true;
        values_.clear();
        unreadableKeys_.clear();
    }
    return false;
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
    if (db_ && groupDepth_ == 0 && !WritePending()) ReportUnwritable(lastError_);
}

// Inside a group the flush waits for the group's end, which commits everything at once.
void SqliteStore::Flush() {
    if (db_ && groupDepth_ == 0 && (pendingDeleteAll_ || !pending_.empty()) && !WritePending()) {
        ReportUnwritable(lastError_);
    }
}

void SqliteStore::EndGroup() {
    if (groupDepth_ > 0 && --groupDepth_ == 0) Flush();
}

void SqliteStore::Persist(const std::string& key) {
    if (!db_) return;
    pending_.insert(key);
    if (groupDepth_ == 0 && !WritePending()) ReportUnwritable(lastError_);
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
        sqlite3_bind_int64(stmt, 4, RowSum(key, value));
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

    // The profile itself: every name of the file shares this lock. Opened without blocking
    // and only as a regular file; made (empty, a new profile) when there is none yet.
    std::string error;
    fileFd_ = OpenRegularFile(path, O_RDONLY | O_CREAT | O_NOFOLLOW, error);
    bool fileLocked = false;
    if (fileFd_ >= 0) {
        if (::flock(fileFd_, LOCK_EX | LOCK_NB) == 0) {
            fileLocked = true;
        } else if (errno == EWOULDBLOCK) {
            state_ = State::InUse;
            return;
        }
    }

    // The name: a fresh profile made under it while another run holds the old file would
    // otherwise be a second profile.
    fd_ = OpenRegularFile(lockPath_, O_RDWR | O_CREAT | O_NOFOLLOW, error);
    if (fd_ < 0) {
        const int why = errno;
        const bool readOnlyFolder = !fs::exists(fs::symlink_status(lockPath_, ec)) &&
                                    (why == EACCES || why == EROFS || why == EPERM);
        // In a folder that cannot be written, the profile itself is the guard (and no run can
        // write the profile there anyway).
        if (readOnlyFolder) {
            state_ = fileLocked ? State::Held : State::NoLock;
            return;
        }
        problem_ = lockPath_ + ": " + error;
        state_ = State::Unavailable;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::InUse;
    } else {
        problem_ = lockPath_ + ": " + std::strerror(errno);
        state_ = State::Unavailable;
    }
    ::close(fd_);
    fd_ = -1;
}

ProfileLock::~ProfileLock() {
    // The file stays: removing it would let a third run lock a new file while a second
    // still waits on the old one.
    if (fd_ >= 0) ::close(fd_);
    if (fileFd_ >= 0) ::close(fileFd_);
}

std::optional<std::string> PeekProfileString(const std::string& profilePath,
                                             const std::string& key) {
    const std::string path = ResolveProfilePath(profilePath);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"})
        if (!IsRegularFileOrAbsent(path + suffix)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = 'string'", -1,
                               &stmt, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(stmt, 0))
                value = std::string(reinterpret_cast<const char*>(text),
                                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

std::string ResolveProfilePath(const std::string& path) {
    // Followed by hand: a link whose target does not exist yet is followed too.
    std::error_code ec;
    fs::path current = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, ec)); ++hops) {
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) return path;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    if (current == fs::path(path)) return path;
    const fs::path folder = fs::weakly_canonical(current.parent_path(), ec);
    return ec ? current.lexically_normal().string() : (folder / current.filename()).string();
}

std::string DefaultProfilePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/pisti/profile.db";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') home = env;
    if (home.empty()) {
        // No HOME: the one the password database gives, never the current folder.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.local/share/pisti/profile.db";
}

bool ProfilePathTooLong(const std::string& path) {
    std::error_code ec;
    const std::string absolute = fs::absolute(path, ec).string();
    return (ec ? path : absolute).size() > kMaxProfilePath;
}

std::unique_ptr<KeyValueStore> OpenProfileStore(const std::string& path, StoreLog log) {
    return SqliteStore::Open(path, std::move(log));
}

}  // namespace pisti
