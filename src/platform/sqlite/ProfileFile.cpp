// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sqlite/ProfileFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

namespace pisti {

namespace {

// Checks a write-ahead journal and salvages rows from a damaged database by walking raw bytes,
// with no call into SQLite. ReadWal follows the checksum chain and gives, for each committed page,
// the offset of its newest data; SalvageRows lays those pages over the main file, then takes each
// cell through ReadVarint, DecodeRecord and ValueOf. RowSum decides whether a decoded row is
// believed, and the store uses the same sum when it writes and loads rows. Nothing is kept between
// calls, and the page offsets mean something only for the journal bytes they came from.
std::uint32_t Big32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
std::uint16_t Big16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// Only the words fed to the checksum follow the journal's byte order; the header fields themselves
// are big-endian and go through Big32.
std::uint32_t Word(const unsigned char* p, bool big) {
    return big ? Big32(p)
               : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                     (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
}

// The journal's running checksum: pairs of 32-bit words, in the byte order its magic names.
void Checksum(const unsigned char* p, std::size_t n, bool big, std::uint32_t& s0,
              std::uint32_t& s1) {
    // The sums wrap at 32 bits, and s0 must be updated before s1 uses it. From 0, 0 the words 1,
    // 2, 3, 4 give s0 = 1, s1 = 3, then s0 = 7, s1 = 14. A tail shorter than 8 bytes would be
    // ignored; the callers pass 8, 24 or a page size.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s0 += Word(p + i, big) + s1;
        s1 += Word(p + i + 4, big) + s0;
    }
}

// A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 4100 & 4099 is
// 4096. Zero already fails the lower bound.
bool ValidPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

// The order and width of what is hashed are part of the stored data: loading and salvage compare
// the result with the sum column, so a change here makes rows already checksummed read as damaged.
std::int64_t RowSum(const std::string& key, const StoredValue& value) {
    // FNV-1a over the key's length, the key, the kind and the value as its kind reads it.
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    // Hashing the length first fixes where the key ends, so bytes cannot pass from the key to the
    // kind unnoticed.
    const std::uint64_t length = key.size();
    add(&length, sizeof length);
    add(key.data(), key.size());
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        // The counts 4, 6 and 7 take in the literal's closing zero byte, which separates the kind
        // from the value.
        add("int", 4);
        const std::int64_t wide = *i;
        add(&wide, sizeof wide);
    } else if (const auto* f = std::get_if<float>(&value)) {
        add("float", 6);
        // A NaN is stored as NULL and read back as a quiet NaN, so its original bits are gone; one
        // fixed pattern keeps the sum equal before and after.
        std::uint32_t bits = 0x7fc00000u;  // every NaN is kept as one
        if (!std::isnan(*f)) std::memcpy(&bits, f, sizeof bits);
        add(&bits, sizeof bits);
    } else {
        const auto& s = std::get<std::string>(value);
        add("string", 7);
        add(s.data(), s.size());
    }
    return static_cast<std::int64_t>(h);
}

WalReport ReadWal(const std::string& wal, std::uint32_t fallbackPageSize) {
    WalReport report;
    // Shorter than the journal header: the report stays empty, with a page size of 0.
    if (wal.size() < 32) return report;
    const auto* p = reinterpret_cast<const unsigned char*>(wal.data());
    const std::uint32_t magic = Big32(p);
    // The magic's lowest bit chooses the byte order of the checksum words: set means big-endian.
    const bool big = (magic & 1) != 0;
    std::uint32_t pageSize = Big32(p + 8);
    const std::uint32_t salt1 = Big32(p + 16), salt2 = Big32(p + 20);
    std::uint32_t h0 = 0, h1 = 0;
    // The sum covers the first 24 header bytes; the 8 after them hold the expected result, which
    // also seeds the first frame's sum.
    Checksum(p, 24, big, h0, h1);
    report.headerValid = (magic == 0x377f0682u || magic == 0x377f0683u) &&
                         Big32(p + 4) == 3007000u && ValidPageSize(pageSize) &&
                         h0 == Big32(p + 24) && h1 == Big32(p + 28);
    // A bad header does not end the work: with a usable page size the frames can still be laid out
    // and lost commits counted.
    if (!ValidPageSize(pageSize)) pageSize = fallbackPageSize;
    if (!ValidPageSize(pageSize)) return report;
    report.pageSize = pageSize;
    const std::size_t frameSize = 24 + static_cast<std::size_t>(pageSize);
    // Division drops a frame cut short at the end. With 4096-byte pages a frame is 4120 bytes, so
    // a journal of 12492 bytes has (12492 - 32) / 4120 = 3 whole frames.
    const std::size_t frames = (wal.size() - 32) / frameSize;
    auto frame = [&](std::size_t i) { return p + 32 + i * frameSize; };
    // A frame is chained to the one before it when its checksum continues the one stored
    // there and it carries the journal's salts.
    auto chained = [&](std::size_t i, std::uint32_t wantSalt1, std::uint32_t wantSalt2) {
        const unsigned char* f = frame(i);
        // A frame header holds the page number at 0, the commit size at 4, the salts at 8 and 12
        // and the checksum at 16 and 20. Page 0 does not exist, so such a frame is refused.
        if (Big32(f + 8) != wantSalt1 || Big32(f + 12) != wantSalt2 || Big32(f) == 0) return false;
        const unsigned char* before = i == 0 ? p + 24 : frame(i - 1) + 16;
        std::uint32_t s0 = Big32(before), s1 = Big32(before + 4);
        // The sum takes in the page number, the commit size and the page data, but not the salts,
        // which are compared directly above.
        Checksum(f, 8, big, s0, s1);
        Checksum(f + 24, pageSize, big, s0, s1);
        return s0 == Big32(f + 16) && s1 == Big32(f + 20);
    };

    std::size_t broken = 0;  // the first frame SQLite does not take
    if (report.headerValid) {
        // Pages wait here until their commit frame arrives, so a transaction the chain breaks off
        // never reaches the report. A later frame for the same page replaces the earlier offset.
        std::map<std::uint32_t, std::size_t> uncommitted;
        for (broken = 0; broken < frames && chained(broken, salt1, salt2); ++broken) {
            const unsigned char* f = frame(broken);
            uncommitted[Big32(f)] = static_cast<std::size_t>(f + 24 - p);
            // A nonzero size marks the last frame of a transaction and gives the database's length
            // in pages after it.
            if (const std::uint32_t pages = Big32(f + 4); pages != 0) {
                report.validFrames = static_cast<int>(broken + 1);
                report.databasePages = pages;
                for (const auto& [page, offset] : uncommitted) report.pages[page] = offset;
                uncommitted.clear();
            }
        }
    }
    // Beyond it: a commit still chained to its predecessor was written after the break, so
    // the break is damage, not a torn last write (which leaves nothing chained behind it).
    // Frames of an older generation carry older salts and were copied into the file before
    // the journal started again.
    std::uint32_t want1 = salt1, want2 = salt2;
    // With an unreadable header its salts cannot be relied on, so the first frame's salts stand
    // for the generation, and the scan starts at frame 0.
    if (!report.headerValid && frames > 0) {
        want1 = Big32(frame(0) + 8);
        want2 = Big32(frame(0) + 12);
    }
    for (std::size_t i = broken; i < frames; ++i) {
        // The chain loop stopped at this frame because it is not chained, so testing it again
        // would add nothing.
        if (i == broken && report.headerValid) continue;
        if (chained(i, want1, want2) && Big32(frame(i) + 4) != 0) ++report.lostCommits;
    }
    // Once that is so, every commit of this generation after the break is a save lost,
    // chained or not (a second damaged frame, or the break's own commit).
    if (report.lostCommits) {
        // Example: five frames, each a commit, with the data of frame 2 damaged. Frames 3 and 4
        // are still chained, which proves damage; the recount then includes frame 2 itself and
        // gives 3.
        report.lostCommits = 0;
        for (std::size_t i = broken; i < frames; ++i) {
            const unsigned char* f = frame(i);
            if (Big32(f + 8) == want1 && Big32(f + 12) == want2 && Big32(f + 4) != 0)
                ++report.lostCommits;
        }
    }
    return report;
}

namespace {

struct Varint {
    std::uint64_t value = 0;
    std::size_t length = 0;  // 0: ran past the end
};

// Seven bits a byte, highest first, while the top bit is set: 0x81 0x00 gives 128. Callers must
// test the length, since the value is left partial when the bytes run out.
Varint ReadVarint(const unsigned char* p, std::size_t available) {
    Varint v;
    for (std::size_t i = 0; i < 9 && i < available; ++i) {
        // A ninth byte gives all eight of its bits, which completes 64 (8 x 7 + 8).
        if (i == 8) {
            v.value = (v.value << 8) | p[i];
            v.length = 9;
            return v;
        }
        v.value = (v.value << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            v.length = i + 1;
            return v;
        }
    }
    v.length = 0;
    return v;
}

// One column of a record.
struct Column {
    enum Type { Null, Int, Real, Text, Blob } type = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string bytes;
};

// A record is a header of type codes followed by the values in the same order, so two positions
// advance together: `at` through the codes and `body` through the values. Columns are appended, so
// the caller passes an empty vector; after a false return it may be partly filled.
bool DecodeRecord(const std::string& payload, std::vector<Column>& columns) {
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    const std::size_t n = payload.size();
    const Varint headerSize = ReadVarint(p, n);
    if (!headerSize.length || headerSize.value > n || headerSize.value < headerSize.length)
        return false;
    std::size_t at = headerSize.length, body = static_cast<std::size_t>(headerSize.value);
    while (at < headerSize.value) {
        const Varint type = ReadVarint(p + at, static_cast<std::size_t>(headerSize.value) - at);
        if (!type.length || columns.size() > 8) return false;
        at += type.length;
        Column c;
        std::size_t size = 0;
        const std::uint64_t t = type.value;
        if (t == 0) {
            c.type = Column::Null;
        } else if (t <= 6) {
            static constexpr std::size_t kSizes[] = {0, 1, 2, 3, 4, 6, 8};
            size = kSizes[t];
            c.type = Column::Int;
        } else if (t == 7) {
            size = 8;
            c.type = Column::Real;
        } else if (t == 8 || t == 9) {
            c.type = Column::Int;
            c.i = t == 9 ? 1 : 0;
        } else if (t >= 12) {
            // Keeps the size within the payload before it is added to `body`. An odd code is text
            // and an even one a blob: 19 is a text of (19 - 12) / 2 = 3 bytes.
            if (t > 2 * n + 13) return false;
            size = static_cast<std::size_t>((t - 12) / 2);
            c.type = t % 2 ? Column::Text : Column::Blob;
        } else {
            return false;
        }
        if (body + size > n) return false;
        const unsigned char* v = p + body;
        if (c.type == Column::Int && size) {
            // Starting from all ones extends the sign of a short integer: the single byte 0xFE
            // becomes -2, not 254.
            std::uint64_t u = v[0] & 0x80 ? ~0ull : 0;
            for (std::size_t k = 0; k < size; ++k) u = (u << 8) | v[k];
            c.i = static_cast<std::int64_t>(u);
        } else if (c.type == Column::Real) {
            std::uint64_t u = 0;
            for (std::size_t k = 0; k < 8; ++k) u = (u << 8) | v[k];
            std::memcpy(&c.d, &u, sizeof c.d);
        } else if (c.type == Column::Text || c.type == Column::Blob) {
            c.bytes.assign(reinterpret_cast<const char*>(v), size);
        }
        body += size;
        columns.push_back(std::move(c));
    }
    // Values that leave bytes over mean the header and body disagree, so the record is refused.
    return body == n;
}

// A value in the representation its kind asks for; the same rules as a read through SQLite.
std::optional<StoredValue> ValueOf(const std::string& kind, const Column& c) {
    if (kind == "int") {
        std::int64_t v = 0;
        if (c.type == Column::Int) {
            v = c.i;
        } else if (c.type == Column::Text && !c.bytes.empty()) {
            const char* last = c.bytes.data() + c.bytes.size();
            const auto [end, ec] = std::from_chars(c.bytes.data(), last, v);
            // The whole text must be the number: "12" is taken, "12x" is not.
            if (ec != std::errc() || end != last) return std::nullopt;
        } else {
            return std::nullopt;
        }
        // Refused rather than cut to 32 bits, which would turn a damaged or mistyped number into a
        // believable one.
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return std::optional<StoredValue>(std::in_place, static_cast<std::int32_t>(v));
    }
    if (kind == "float") {
        if (c.type == Column::Real)
            return std::optional<StoredValue>(std::in_place, static_cast<float>(c.d));
        if (c.type == Column::Int)
            return std::optional<StoredValue>(std::in_place, static_cast<float>(c.i));
        // NULL is how a float NaN is stored, so it is a value here, while for the other kinds it
        // is refused.
        if (c.type == Column::Null)
            return std::optional<StoredValue>(std::in_place,
                                              std::numeric_limits<float>::quiet_NaN());
        if (c.type == Column::Text && !c.bytes.empty()) {
            double d = 0;
            const char* last = c.bytes.data() + c.bytes.size();
            const auto [end, ec] = std::from_chars(c.bytes.data(), last, d);
            if (ec != std::errc() || end != last) return std::nullopt;
            return std::optional<StoredValue>(std::in_place, static_cast<float>(d));
        }
        return std::nullopt;
    }
    if (kind == "string" && c.type == Column::Text)
        return std::optional<StoredValue>(std::in_place, c.bytes);
    return std::nullopt;
}

// NaN never equals itself, so a plain comparison would report two copies of one NaN row as
// conflicting.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return (std::isnan(*f) && std::isnan(g)) || *f == g;
    }
    return a == b;
}

}  // namespace

// Pages are visited by number and recognised by their type byte, not reached from the table's
// root, so a broken inner page does not hide the pages below it. Rows gather in `found` first,
// because a conflict may only show on a later page.
Salvage SalvageRows(const std::string& mainBytes, const std::string& walBytes) {
    Salvage out;
    const auto* m = reinterpret_cast<const unsigned char*>(mainBytes.data());
    const bool header = mainBytes.size() >= 100 && std::memcmp(m, "SQLite format 3", 16) == 0;
    std::uint32_t pageSize = header ? Big16(m + 16) : 0;
    // The field has 16 bits and cannot hold 65536, so the format writes that size as 1.
    if (pageSize == 1) pageSize = 65536;
    // The same application id the store sets on its profiles. It is read from the main file's
    // header, and only rows without a checksum depend on it.
    const bool ours = header && Big32(m + 68) == 0x50535449u;
    const WalReport wal = ReadWal(walBytes, ValidPageSize(pageSize) ? pageSize : 4096);
    if (!ValidPageSize(pageSize)) pageSize = wal.pageSize;
    if (!ValidPageSize(pageSize)) pageSize = 4096;
    const std::uint32_t reserved = header ? m[20] : 0;
    // Keeps more than 480 usable bytes a page, so the subtractions in the payload limits below
    // cannot wrap. Otherwise nothing is salvaged.
    if (reserved >= pageSize - 480) return out;
    const std::uint32_t usable = pageSize - reserved;

    std::uint32_t pageCount = static_cast<std::uint32_t>(mainBytes.size() / pageSize);
    // The last commit's page count wins over the file's length, since committed pages may still be
    // only in the journal.
    if (wal.databasePages) pageCount = wal.databasePages;
    auto page = [&](std::uint32_t n) -> const unsigned char* {
        // Pages are numbered from 1, so with 4096-byte pages page 3 starts at 8192. Null also
        // covers a page cut off by the end of the file.
        if (n == 0 || n > pageCount) return nullptr;
        if (auto it = wal.pages.find(n); it != wal.pages.end())
            return reinterpret_cast<const unsigned char*>(walBytes.data()) + it->second;
        const std::size_t at = static_cast<std::size_t>(n - 1) * pageSize;
        if (at + pageSize > mainBytes.size()) return nullptr;
        return m + at;
    };

    // Free pages may hold rows of the past; they are left out.
    std::set<std::uint32_t> skip;
    if (const unsigned char* first = page(1)) {
        std::uint32_t trunk = Big32(first + 32);
        // Each trunk page names the next trunk at 0, its number of leaves at 4 and the leaves from
        // 8. Stopping at a page already listed ends a chain that damage has bent into a circle.
        for (int guard = 0; trunk && guard < 100000 && !skip.count(trunk); ++guard) {
            const unsigned char* t = page(trunk);
            if (!t) break;
            skip.insert(trunk);
            const std::uint32_t leaves = Big32(t + 4);
            for (std::uint32_t i = 0; i < leaves && 8 + 4 * i + 4 <= usable; ++i)
                skip.insert(Big32(t + 8 + 4 * i));
            trunk = Big32(t);
        }
    }

    struct Found {
        StoredValue value;
        bool conflicting = false;
    };
    std::map<std::string, Found> found;
    std::set<std::uint32_t> overflowPages;
    // The most and the least of a row's payload that may stay in its page once it spills over:
    // 1002 and 489 bytes for 4096 usable ones.
    const std::size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    const std::size_t minLocal = (usable - 12) * 32 / 255 - 23;
    std::vector<std::uint32_t> suspect;

    for (std::uint32_t n = 1; n <= pageCount; ++n) {
        if (skip.count(n)) continue;
        const unsigned char* pg = page(n);
        if (!pg) {
            ++out.unreadablePages;
            continue;
        }
        // Page 1 begins with the 100-byte file header, so its own page header comes after that.
        const std::size_t h = n == 1 ? 100 : 0;
        const unsigned char type = pg[h];
        if (type == 0x05 || type == 0x0D) continue;  // tables of rows by number: not ours
        if (type != 0x02 && type != 0x0A) {
            suspect.push_back(n);  // an overflow page, or damage: decided below
            continue;
        }
        const bool leaf = type == 0x0A;
        const std::size_t cells = Big16(pg + h + 3);
        // An inner page's header is four bytes longer because it also names its rightmost child.
        // Inner pages of this kind of tree hold rows too, so their cells are read like a leaf's.
        const std::size_t pointers = h + (leaf ? 8 : 12);
        if (pointers + 2 * cells > usable) {
            ++out.unreadablePages;
            continue;
        }
        for (std::size_t c = 0; c < cells; ++c) {
            std::size_t at = Big16(pg + pointers + 2 * c);
            // An inner cell starts with the number of its left child page.
            if (!leaf) at += 4;
            if (at >= usable) {
                ++out.lost;
                continue;
            }
            const Varint size = ReadVarint(pg + at, usable - at);
            if (!size.length || size.value > 100000000) {
                ++out.lost;
                continue;
            }
            at += size.length;
            const std::size_t total = static_cast<std::size_t>(size.value);
            std::size_t local = total;
            if (total > maxLocal) {
                // Chooses the local part so that the overflow pages fill up. With 4096 usable
                // bytes, 5000 gives 489 + 4511 % 4092 = 908 and one full overflow page; 2000 would
                // give 2000, above 1002, so only 489 stay.
                local = minLocal + (total - minLocal) % (usable - 4);
                if (local > maxLocal) local = minLocal;
            }
            // A spilled row needs four more bytes for the number of its first overflow page.
            if (at + local + (local < total ? 4 : 0) > usable) {
                ++out.lost;
                continue;
            }
            std::string payload(reinterpret_cast<const char*>(pg + at), local);
            bool ok = true;
            if (local < total) {
                std::uint32_t next = Big32(pg + at + local);
                std::set<std::uint32_t> seen;
                while (ok && payload.size() < total) {
                    const unsigned char* o = page(next);
                    // A missing page or one already visited ends the chain before the payload is
                    // complete, and the row counts as lost.
                    if (!o || !seen.insert(next).second) {
                        ok = false;
                        break;
                    }
                    // Noted even if the row fails later, so a page that belongs to a chain is not
                    // also counted as unreadable.
                    overflowPages.insert(next);
                    const std::size_t take =
                        std::min<std::size_t>(usable - 4, total - payload.size());
                    payload.append(reinterpret_cast<const char*>(o + 4), take);
                    next = Big32(o);
                }
            }
            std::vector<Column> columns;
            if (!ok || !DecodeRecord(payload, columns) || columns.size() < 3 ||
                columns.size() > 4 || columns[0].type != Column::Text ||
                columns[1].type != Column::Text) {
                ++out.lost;
                continue;
            }
            const std::string& key = columns[0].bytes;
            std::optional<StoredValue> value = ValueOf(columns[1].bytes, columns[2]);
            const bool hasSum = columns.size() == 4 && columns[3].type == Column::Int;
            // A matching checksum vouches for a row by itself, even when the file header is
            // ruined. A NULL or absent checksum needs the profile's id, and a checksum of another
            // type is damage.
            if (!value || (columns.size() == 4 && !hasSum && columns[3].type != Column::Null) ||
                (hasSum && RowSum(key, *value) != columns[3].i) || (!hasSum && !ours)) {
                ++out.lost;
                continue;
            }
            auto [it, fresh] = found.try_emplace(key, Found{*value});
            // Equal copies of a row count once. The mark stays set, so a third copy cannot settle
            // a conflict.
            if (!fresh && !SameValue(it->second.value, *value)) it->second.conflicting = true;
        }
    }
    // Decided only now, because an overflow page may have a lower number than the page whose row
    // uses it.
    for (std::uint32_t n : suspect) {
        if (overflowPages.count(n)) continue;
        ++out.unreadablePages;
    }
    for (auto& [key, f] : found) {
        // Two different values under one key: which one is current cannot be told.
        if (f.conflicting)
            ++out.lost;
        else
            out.values.emplace(key, std::move(f.value));
    }
    return out;
}

}  // namespace pisti
