// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataPaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace pisti {

namespace fs = std::filesystem;

namespace {

// Works out which pair of assets and scenes folders the game runs from, and words the failure when
// there is none. Candidates are listed in order of preference, folders given by the caller are
// laid over each, and the first pair that exists on disk wins. The failure message applies the
// same overlay, so it names the paths the search tried. MissingData then looks inside a chosen
// pair. The folder tests take an error code, so a path that cannot be examined counts as no folder
// instead of throwing.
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
        // Normalised as text alone, without touching the disk: "/opt/game/bin" with "../data"
        // becomes "/opt/game/data", which also reads better in messages.
        const fs::path data = (fs::path(binaryDir) / relativeData).lexically_normal();
        out.push_back({(data / "assets").string(), (data / "scenes").string()});
    }
    // Compared on disk, so a link or another spelling of the build folder still matches. Coming
    // second, the build tree loses to data found beside the binary.
    if (SameFolder(binaryDir, buildDir)) out.push_back(buildTree);
    return out;
}

std::optional<DataFolders> FindDataFolders(const std::vector<DataFolders>& candidates,
                                           const DataFolders& given) {
    // A complete given pair stands alone: it works without candidates, and a wrong one fails
    // instead of quietly falling back to other data.
    if (!given.assets.empty() && !given.scenes.empty()) {
        if (IsFolder(given.assets) && IsFolder(given.scenes)) return given;
        return std::nullopt;
    }
    // With one folder given, the other must still come from a candidate, so an empty list finds
    // nothing.
    for (const DataFolders& c : candidates) {
        const DataFolders d = WithGiven(c, given);
        if (IsFolder(d.assets) && IsFolder(d.scenes)) return d;
    }
    return std::nullopt;
}

std::string NoDataMessage(const std::vector<DataFolders>& candidates, const DataFolders& given) {
    std::vector<std::string> missing;
    // Keeps each absent folder once, in the order tried; a given folder recurs in every candidate
    // and would otherwise be repeated.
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
        // Three paths read "A, B or C", two read "A or B".
        if (i > 0) message += i + 1 == missing.size() ? " or " : ", ";
        message += missing[i];
    }
    if (missing.empty()) message += "to look in";
    return message + " (--assets DIR and --scenes DIR name the folders)";
}

std::optional<DataFolders> ReadBuildTree(const std::string& binaryDir) {
    if (binaryDir.empty()) return std::nullopt;
    std::ifstream in(fs::path(binaryDir) / "pisti.build-tree");
    DataFolders tree;
    // A file that cannot be opened yields no lines, so both folders stay empty and the result is
    // nothing. Both prefixes are 7 characters long.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("assets=", 0) == 0) tree.assets = line.substr(7);
        if (line.rfind("scenes=", 0) == 0) tree.scenes = line.substr(7);
    }
    if (tree.assets.empty() || tree.scenes.empty()) return std::nullopt;
    return tree;
}

std::string MissingData(const DataFolders& data) {
    std::error_code ec;
    const fs::path fonts = fs::path(data.assets) / "Fonts";
    std::vector<fs::path> descriptors;
    // A missing Fonts folder sets the error code and gives an empty range, which ends in the "no
    // fonts" message.
    for (const fs::directory_entry& e : fs::directory_iterator(fonts, ec))
        if (e.path().extension() == ".json") descriptors.push_back(e.path());
    if (descriptors.empty()) return "no game data in " + data.assets + ": no fonts (Fonts/*.json)";
    // Directory order is unspecified; sorting makes the same missing font be reported first on
    // every run.
    std::sort(descriptors.begin(), descriptors.end());
    for (const fs::path& descriptor : descriptors) {
        std::ifstream in(descriptor);
        // With exceptions off, bad JSON gives a discarded value, which is not an object and is
        // skipped below.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("file") || !doc["file"].is_string()) continue;
        const fs::path file = fonts / doc["file"].get<std::string>();
        // A link to a font package's file counts only while that file is there.
        if (!fs::is_regular_file(file, ec))
            return "missing font " + file.string() + " (named by " +
                   descriptor.filename().string() +
                   (fs::is_symlink(file, ec) ? "; a broken link: is its font package installed?"
                                             : "") +
                   ")";
    }
    bool screens = false;
    for (const fs::directory_entry& e : fs::directory_iterator(data.scenes, ec))
        screens = screens || e.path().extension() == ".json";
    if (!screens) return "no game data in " + data.scenes + ": no screen files (*.json)";
    return "";
}

}  // namespace pisti
