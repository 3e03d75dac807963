// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/sqlite/ProfileFile.h"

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
    // Opens the profile at `path`, creating it and its folders if needed. A file proven
    // damaged is kept beside it under a new name and a fresh profile is started; a file that
    // cannot be read or written right now is left alone and the game goes on from memory.
    // The store's messages go to `log`, or to standard error when there is none.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, StoreLog log = {});

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteAll() override;
    void Flush() override;
    void BeginGroup() override { ++groupDepth_; }
    void EndGroup() override;
    bool Healthy() const override { return healthy_; }
    StoreNotice Notice() const override { return notice_; }

    const std::string& Path() const { return path_; }
    // Where a damaged profile (or a copy of one holding unreadable values) was kept at open;
    // empty when none was.
    const std::string& DamagedCopy() const { return damagedCopy_; }
    // Where a journal that did not belong to the profile was kept at open; empty when none.
    const std::string& ForeignJournal() const { return foreignJournal_; }
    // Keys whose stored value could not be read at open; they read as absent.
    const std::vector<std::string>& UnreadableKeys() const { return unreadableKeys_; }

  private:
    enum class OpenResult { Ok, Damaged, NewerVersion, Unwritable, ForeignJournal, IoError };

    SqliteStore(std::string path, StoreLog log);

    bool CompanionsAreFiles();
    std::string FinishMoveAside();
    void KeepRollbackJournalAside();
    bool OwnFirstJournal(const std::string& journal) const;
    void CheckJournalTail();
    bool MoveDamagedAside(const std::string& what, const std::string& reason, bool newer);
    void CarrySalvage(const std::string& keptAs, const Salvage& salvage);
    bool Migrate();
    OpenResult OpenDatabase(std::string& reason);
    OpenResult LoadRows(std::string& reason);
    OpenResult CheckJournal(OpenResult loaded, std::string& reason);
    bool MainFileAlone(std::optional<long long>& identity, int& identityPage);
    bool CreateSchema();
    bool AddIdentity();
    bool PrepareStatements();
    static int AfterCommit(void* self, sqlite3* db, const char* name, int frames);
    void KeepUnreadableValues();
    bool LoadReadOnlyCopy();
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
    sqlite3_stmt* countWrite_ = nullptr;
    int lastCode_ = 0;
    int groupDepth_ = 0;
    int version_ = 0;
    // Rows without a checksum (an older layout, an edit by hand): written again with one.
    std::vector<std::string> unsummed_;
    // Frames in the journal after the last commit; SQLite checkpoints from this many on.
    static constexpr int kCheckpointFrames = 1000;
    int journalFrames_ = 0;
    // A journal that does not belong lies beside the file and could not be moved.
    bool readMainFileOnly_ = false;

    // Writes not yet durable, retried with the next write or flush.
    std::unordered_set<std::string> pending_;
    bool pendingDeleteAll_ = false;
    bool healthy_ = true;
    std::string lastError_;
    std::string damagedCopy_;
    std::string foreignJournal_;
    std::vector<std::string> unreadableKeys_;
    StoreNotice notice_;
};

// Keeps other copies of the game off one profile for as long as it lives: advisory locks
// (flock) on the profile file itself, so every name of one file (hard links) shares it, and
// on "<profile>.lock" beside it, which guards the name while the file is replaced (a fresh
// profile, a damaged one moved aside). Both are released when the process ends in any way.
// SQLite's own locks cover single transactions, not the copy each run keeps in memory, so
// two runs would otherwise overwrite each other's progress.
class ProfileLock {
  public:
    enum class State {
        Held,         // this run owns the profile
        InUse,        // another run holds it
        NoLock,       // nothing can be locked nor written (a read-only folder, not a file)
        Unavailable,  // the lock cannot be taken (its file is a folder, a link, no access)
    };
    explicit ProfileLock(const std::string& profilePath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    State GetState() const { return state_; }
    const std::string& LockPath() const { return lockPath_; }
    // Why the lock could not be taken (Unavailable).
    const std::string& Problem() const { return problem_; }

  private:
    State state_ = State::NoLock;
    std::string lockPath_;
    std::string problem_;
    int fd_ = -1;
    int fileFd_ = -1;
};

// The file a profile path stands for: a symbolic link is followed to its target (one that
// does not exist yet too, as other programs write through a link), so the journal, the
// lock and a damaged copy sit beside the real file.
std::string ResolveProfilePath(const std::string& path);

// One text value of a profile that another run holds, read without writing or locking
// anything (the language of a message that stops a start). Nothing when there is no such
// value or the file cannot be read as it is.
std::optional<std::string> PeekProfileString(const std::string& profilePath,
                                             const std::string& key);

// Where the profile lives unless the command line says otherwise:
// $XDG_DATA_HOME/pisti/profile.db, else ~/.local/share/pisti/profile.db, where ~ is $HOME or,
// when that is unset or empty, the home folder the password database gives. Empty when
// there is none.
std::string DefaultProfilePath();

// SQLite's limit on the length of a database path; a longer profile path cannot be saved.
bool ProfilePathTooLong(const std::string& path);

// The profile store of the game: the SQLite profile at `path`, or, when that cannot be
// opened at all, a store that keeps the profile in memory (Healthy() false).
std::unique_ptr<KeyValueStore> OpenProfileStore(const std::string& path, StoreLog log = {});

}  // namespace pisti
