// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pisti {

// What the player should learn about the profile file this run: shown on the landing page.
struct StoreNotice {
    enum class Kind {
        None,
        Damaged,         // not readable as a profile: kept aside, a fresh profile started
        NewerVersion,    // made by a newer version of the game: kept aside untouched
        BadValues,       // some values could not be read: those keys start again
        ForeignJournal,  // a leftover journal of another database: kept aside, not used
        Unwritable,      // cannot be saved (full disk, read-only, I/O error)
        Unreadable,      // an input/output error while reading: the file was left alone
        PathTooLong,     // the profile's path is longer than the file system allows
        JournalDamaged,  // the journal was damaged: the profile went back some saves
    };
    Kind kind = Kind::None;
    // Where the old file (or the foreign journal) is kept; empty when nothing was moved.
    std::string keptAs;
    // The game goes on from memory: progress of this run may not reach the file.
    bool fromMemory = false;
    // Damaged: how many values were carried into the fresh profile and how many were lost;
    // lost is a lower bound when some of the file could not be read at all (moreLost).
    int kept = 0, lost = 0;
    bool moreLost = false;
    // JournalDamaged: how many saves the profile went back.
    int savesLost = 0;
};

// The persistent profile: string keys, each holding one 32-bit integer, float or string.
// Reading a key that is absent, or stored with another type, gives the default of the
// type asked for (0, 0.0f, "").
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual std::int32_t GetInt(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    virtual void DeleteAll() = 0;
    virtual void Flush() = 0;

    // Everything written between BeginGroup and the matching EndGroup reaches the file in one
    // transaction at the outermost EndGroup, so a kill leaves all of it or none. Reads see
    // each write at once. Use StoreGroup rather than calling these directly.
    virtual void BeginGroup() {}
    virtual void EndGroup() {}

    // False once a write could not be made durable; the values stay readable from memory.
    virtual bool Healthy() const { return true; }
    // What went wrong with the file, if anything, for the player to be told.
    virtual StoreNotice Notice() const { return {}; }

    // Every key held, sorted; for tools such as the script runner's "print prefs". A store that
    // cannot list its keys gives none.
    virtual std::vector<std::string> Keys() const { return {}; }

    // Changes with every write (a value set, everything deleted): what only shows the store's
    // values may skip the work while it stays the same.
    std::uint64_t Generation() const { return generation_; }

  protected:
    void Changed() { ++generation_; }

  private:
    std::uint64_t generation_ = 1;
};

// Groups the writes of one event (a match's settlement, a payout, a claimed gift) into one
// transaction for as long as it lives; groups nest, the outermost one commits.
class StoreGroup {
  public:
    explicit StoreGroup(KeyValueStore& store) : store_(store) { store_.BeginGroup(); }
    ~StoreGroup() { store_.EndGroup(); }
    StoreGroup(const StoreGroup&) = delete;
    StoreGroup& operator=(const StoreGroup&) = delete;

  private:
    KeyValueStore& store_;
};

}  // namespace pisti
