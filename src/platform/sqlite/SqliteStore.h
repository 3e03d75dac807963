#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pisti {

// Where the store says what went wrong with the profile file (the developer log).
using StoreLog = std::function<void(const std::string&)>;

// The profile as one SQLite file. Reads come from memory (loaded at open); every write goes
// through to the file at once in its own transaction, so a crash loses nothing reported done.
// Never throws: when the file cannot be used the store keeps working from memory.
class SqliteStore : public MemoryStore {
  public:
    // Opens the profile at `path`, creating it and its folders if needed. A damaged file is
    // kept beside it under a new name and a fresh profile is started.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, StoreLog log = {});

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteAll() override;
    void Flush() override;
    bool Healthy() const override { return healthy_; }

    const std::string& Path() const { return path_; }
    // Where a damaged profile was moved at open; empty when none was.
    const std::string& DamagedCopy() const { return damagedCopy_; }

  private:
    enum class OpenResult { Ok, Damaged, Unwritable };

    SqliteStore(std::string path, StoreLog log);

    OpenResult OpenDatabase(std::string& reason);
    OpenResult LoadRows(std::string& reason);
    bool CreateSchema();
    bool PrepareStatements();
    void LoadReadOnlyCopy();
    void CloseDatabase();

    void Persist(const std::string& key);
    bool WritePending();
    bool WriteKey(const std::string& key);

    void Say(const std::string& message) const;
    void ReportUnwritable(const std::string& reason);
    std::string Error() const;

    std::string path_;
    StoreLog log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    // Writes not yet durable, retried with the next write or flush.
    std::unordered_set<std::string> pending_;
    bool pendingDeleteAll_ = false;
    bool healthy_ = true;
    std::string lastError_;
    std::string damagedCopy_;
};

// Where the profile lives unless the command line says otherwise:
// $XDG_DATA_HOME/pisti/profile.db, else ~/.local/share/pisti/profile.db.
std::string DefaultProfilePath();

// The profile store of the game: the SQLite profile at `path`, or, when that cannot be
// opened at all, a store that keeps the profile in memory (Healthy() false).
std::unique_ptr<KeyValueStore> OpenProfileStore(const std::string& path, StoreLog log = {});

}  // namespace pisti
