// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataPaths.h"

#include <filesystem>
#include <system_error>

namespace pisti {

namespace fs = std::filesystem;

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

DataFolders WithGiven(DataFolders c, const DataFolders& given) {
    if (!given.assets.empty()) c.assets = given.assets;
    if (!given.scenes.empty()) c.scenes = given.scenes;
    return c;
}

}  // namespace

std::vector<DataFolders> DataFolderCandidates(const std::string& binaryDir,
                                              const std::string& relativeData,
                                              const std::string& buildDir,
                                              const DataFolders& buildTree) {
    std::vector<DataFolders> out;
    if (!binaryDir.empty()) {
        const fs::path data = (fs::path(binaryDir) / relativeData).lexically_normal();
        out.push_back({(data / "assets").string(), (data / "scenes").string()});
    }
    if (SameFolder(binaryDir, buildDir)) out.push_back(buildTree);
    return out;
}

std::optional<DataFolders> FindDataFolders(const std::vector<DataFolders>& candidates,
                                           const DataFolders& given) {
    if (!given.assets.empty() && !given.scenes.empty()) {
        if (IsFolder(given.assets) && IsFolder(given.scenes)) return given;
        return std::nullopt;
    }
    for (const DataFolders& c : candidates) {
        const DataFolders d = WithGiven(c, given);
        if (IsFolder(d.assets) && IsFolder(d.scenes)) return d;
    }
    return std::nullopt;
}

std::string NoDataMessage(const std::vector<DataFolders>& candidates, const DataFolders& given) {
    std::vector<std::string> missing;
    auto note = [&](const std::string& path) {
        if (IsFolder(path)) return;
        for (const std::string& m : missing)
            if (m == path) return;
        missing.push_back(path);
    };
    if (!given.assets.empty() && !given.scenes.empty()) {
        note(given.assets);
        note(given.scenes);
    } else {
        for (const DataFolders& c : candidates) {
            const DataFolders d = WithGiven(c, given);
            note(d.assets);
            note(d.scenes);
        }
    }
    std::string message = "no game data: no folder ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) message += i + 1 == missing.size() ? " or " : ", ";
        message += missing[i];
    }
    if (missing.empty()) message += "to look in";
    return message + " (--assets DIR and --scenes DIR name the folders)";
}

}  // namespace pisti
