// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The profile's bytes read by the game itself, without SQLite: the journal (-wal) checked
// frame by frame before SQLite replays it, and the rows of a damaged file picked out page by
// page. Both follow SQLite's documented file formats.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"

namespace pisti {

// Checksum of one row, over its key, its kind and its value (as the kind reads it).
std::int64_t RowSum(const std::string& key, const StoredValue& value);

// What a write-ahead journal holds, as SQLite will read it and beyond.
struct WalReport {
    bool headerValid = false;
    std::uint32_t pageSize = 0;
    // Frames SQLite replays: up to the last commit of the unbroken checksum chain.
    int validFrames = 0;
    // Pages of the database after that commit (0: no commit).
    std::uint32_t databasePages = 0;
    // Commits after a broken frame, each still chained to the frame before it: saves SQLite
    // would drop without a word. A torn last write breaks no later commit and counts 0.
    int lostCommits = 0;
    // The latest valid version of each page: offset of its data in the journal.
    std::map<std::uint32_t, std::size_t> pages;
};

// `fallbackPageSize` is used when the journal's own header is unreadable.
WalReport ReadWal(const std::string& wal, std::uint32_t fallbackPageSize = 4096);

// The rows a damaged profile still holds.
struct Salvage {
    StoredValues values;      // every key read soundly (its checksum agrees, or it has none)
    int lost = 0;             // rows found that could not be read
    int unreadablePages = 0;  // pages that are no page of the profile at all
};

// Reads every row of the profile table page by page: each page on its own, past any
// damaged one. `wal` (may be empty) is overlaid up to its last valid commit. Rows without
// a checksum (an older layout, an edit by hand) are taken only from a file whose header
// says it is a Pisti profile.
Salvage SalvageRows(const std::string& main, const std::string& wal);

}  // namespace pisti
