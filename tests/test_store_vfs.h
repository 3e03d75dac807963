// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A disk that fills up on demand: a SQLite VFS over the usual one, made the default while a
// FaultyDisk lives. With writes failing, a write or a growing truncate answers SQLITE_FULL
// and the shared-memory index cannot grow, as on a full tmpfs. It can also fail reads with
// an I/O error, and end the process at a chosen journal write or commit, as a kill would.

#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace pisti::test {

class FaultyDisk {
  public:
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "pisti-faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyDisk::Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void FailWrites(bool fail) { failWrites_ = fail; }
    int FailedCalls() const { return failed_; }
    // Reads fail with an I/O error: calls number `from` to `to` (counted from 1) of every
    // file opened after this, as a disk with a bad sector answers every time.
    // Only the first `files` databases opened fail so (a read that works when tried again).
    void FailReads(int from, int to, int files = 1 << 30) {
        failReadFrom_ = from;
        failReadTo_ = to;
        failReadFiles_ = files;
    }
    // The process ends, as if killed, just before the journal write number `n` (counted from
    // 1 over the whole process), or before the first write of commit number `commit`.
    void DieBeforeWrite(int n) { dieAtWrite_ = n; }
    void DieBeforeCommit(int commit) { dieAtCommit_ = commit; }
    // ...or after the first write of commit number `commit`, with the rest of it unwritten.
    void DieInsideCommit(int commit) { dieInsideCommit_ = commit; }
    // After each commit made durable (a sync of the journal), `onCommit` runs with its number.
    void OnCommit(void (*onCommit)(int commit, void* user), void* user) {
        onCommit_ = onCommit;
        onCommitUser_ = user;
    }
    int JournalWrites() const { return walWrites_; }
    int Commits() const { return commits_; }

  private:
    struct File {
        sqlite3_file base;
        FaultyDisk* disk;
        sqlite3_file* real;
        bool journal;
        int reads;
        bool failing;  // its reads fail as FailReads says
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    bool Failing() {
        if (!failWrites_) return false;
        ++failed_;
        return true;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
        File* f = Of(file);
        f->disk = disk;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        f->journal = (flags & SQLITE_OPEN_WAL) != 0;
        f->reads = 0;
        f->failing = (flags & SQLITE_OPEN_MAIN_DB) != 0 && disk->failReadFiles_-- > 0;
        const int rc = disk->real_->xOpen(disk->real_, name, f->real, flags, outFlags);
        if (f->real->pMethods) f->base.pMethods = &kMethods;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Of(f)->real->pMethods->xClose(Of(f)->real); }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        FaultyDisk* disk = Of(f)->disk;
        const int n = ++Of(f)->reads;
        if (Of(f)->failing && n >= disk->failReadFrom_ && n <= disk->failReadTo_)
            return SQLITE_IOERR_READ;
        return Of(f)->real->pMethods->xRead(Of(f)->real, buffer, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        FaultyDisk* disk = Of(f)->disk;
        // The journal's header is written (and synced) on its own before its first frame.
        if (Of(f)->journal && !(offset == 0 && amount == 32)) {
            if (disk->betweenCommits_) {
                disk->betweenCommits_ = false;
                disk->writesInCommit_ = 0;
                if (++disk->commitsStarted_ == disk->dieAtCommit_) _exit(kKilled);
            }
            if (++disk->writesInCommit_ == 2 && disk->commitsStarted_ == disk->dieInsideCommit_)
                _exit(kKilled);
            if (++disk->walWrites_ == disk->dieAtWrite_) _exit(kKilled);
        }
        if (disk->Failing()) return SQLITE_FULL;
        return Of(f)->real->pMethods->xWrite(Of(f)->real, buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        sqlite3_int64 now = 0;
        Of(f)->real->pMethods->xFileSize(Of(f)->real, &now);
        if (size > now && Of(f)->disk->Failing()) return SQLITE_FULL;
        return Of(f)->real->pMethods->xTruncate(Of(f)->real, size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        const int rc = Of(f)->real->pMethods->xSync(Of(f)->real, flags);
        FaultyDisk* disk = Of(f)->disk;
        if (Of(f)->journal && !disk->betweenCommits_) {
            disk->betweenCommits_ = true;
            ++disk->commits_;
            if (disk->onCommit_) disk->onCommit_(disk->commits_, disk->onCommitUser_);
        }
        return rc;
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Of(f)->real->pMethods->xFileSize(Of(f)->real, size);
    }
    static int Lock(sqlite3_file* f, int level) {
        return Of(f)->real->pMethods->xLock(Of(f)->real, level);
    }
    static int Unlock(sqlite3_file* f, int level) {
        return Of(f)->real->pMethods->xUnlock(Of(f)->real, level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Of(f)->real->pMethods->xCheckReservedLock(Of(f)->real, out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Of(f)->real->pMethods->xFileControl(Of(f)->real, op, arg);
    }
    static int SectorSize(sqlite3_file* f) {
        return Of(f)->real->pMethods->xSectorSize(Of(f)->real);
    }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Of(f)->real->pMethods->xDeviceCharacteristics(Of(f)->real);
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (extend && Of(f)->disk->Failing()) return SQLITE_IOERR_SHMSIZE;
        return Of(f)->real->pMethods->xShmMap(Of(f)->real, page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Of(f)->real->pMethods->xShmLock(Of(f)->real, offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Of(f)->real->pMethods->xShmBarrier(Of(f)->real); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Of(f)->real->pMethods->xShmUnmap(Of(f)->real, deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        *out = nullptr;  // no memory mapping: every read goes through Read
        (void)f, (void)offset, (void)amount;
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static constexpr sqlite3_io_methods kMethods = {3,
                                                    &Close,
                                                    &Read,
                                                    &Write,
                                                    &Truncate,
                                                    &Sync,
                                                    &FileSize,
                                                    &Lock,
                                                    &Unlock,
                                                    &CheckReservedLock,
                                                    &FileControl,
                                                    &SectorSize,
                                                    &DeviceCharacteristics,
                                                    &ShmMap,
                                                    &ShmLock,
                                                    &ShmBarrier,
                                                    &ShmUnmap,
                                                    &Fetch,
                                                    &Unfetch};

  public:
    static constexpr int kKilled = 86;  // the status of a process ended at a kill point

  private:
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<bool> failWrites_{false};
    std::atomic<int> failed_{0};
    int failReadFrom_ = 0, failReadTo_ = -1, failReadFiles_ = 0;
    int dieAtWrite_ = 0, dieAtCommit_ = 0, dieInsideCommit_ = 0, writesInCommit_ = 0;
    int walWrites_ = 0, commits_ = 0, commitsStarted_ = 0;
    bool betweenCommits_ = true;
    void (*onCommit_)(int, void*) = nullptr;
    void* onCommitUser_ = nullptr;
};

}  // namespace pisti::test
