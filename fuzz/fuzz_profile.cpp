// SPDX-License-Identifier: GPL-3.0-or-later
// The profile opener on any bytes as profile.db, and as its -wal or -journal beside it: the
// input is a little-endian 32-bit length, that many bytes of profile.db, and the rest as
// profile.db-wal (none when empty), or as profile.db-journal when the length's top bit is set. The
// profile is opened, written and reopened; a write the store reported saved (it stayed healthy
// through a flush) must be there on the reopen.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/sqlite/SqliteStore.h"

namespace {

std::filesystem::path g_dir;

void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = pisti::fuzz::ScratchFolder("profile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::uint32_t dbSize = 0;
    if (size >= 4) std::memcpy(&dbSize, data, 4);
    const bool rollback = (dbSize & 0x80000000u) != 0;
    dbSize &= 0x7fffffffu;
    const std::size_t body = size >= 4 ? size - 4 : 0;
    dbSize = static_cast<std::uint32_t>(std::min<std::size_t>(dbSize, body));
    const std::string path = (g_dir / "profile.db").string();
    WriteFile(path, data + (size - body), dbSize);
    if (body > dbSize)
        WriteFile(path + (rollback ? "-journal" : "-wal"), data + (size - body) + dbSize,
                  body - dbSize);

    std::int32_t games = 0;
    bool saved = false;
    {
        auto store = pisti::OpenProfileStore(path, [](const std::string&) {});
        games = store->GetInt("Game Count") == 4242 ? 4243 : 4242;
        store->SetInt("Game Count", games);
        store->SetString("Player Name", "Fuzz");
        store->Flush();
        saved = store->Healthy();
    }
    if (!saved) return 0;
    auto again = pisti::OpenProfileStore(path, [](const std::string&) {});
    if (again->GetInt("Game Count") != games || again->GetString("Player Name") != "Fuzz") {
        std::fprintf(stderr,
                     "a write reported saved is gone: Game Count %d (wrote %d), name '%s'\n",
                     again->GetInt("Game Count"), games, again->GetString("Player Name").c_str());
        std::abort();
    }
    return 0;
}
