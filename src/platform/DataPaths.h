// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pisti {

// Where the game's built pictures, fonts, sounds (`assets`) and screen files (`scenes`) are.
struct DataFolders {
    std::string assets;
    std::string scenes;
};

// The places the game looks for its data, in order: beside an installed binary
// (`binaryDir/relativeData/{assets,scenes}`), then the build tree when the binary is the
// build's own. `binaryDir` is the folder of the running executable (empty when unknown).
std::vector<DataFolders> DataFolderCandidates(const std::string& binaryDir,
                                              const std::string& relativeData,
                                              const std::string& buildDir,
                                              const DataFolders& buildTree);

// The first candidate whose folders both exist; a folder given on the command line (non-empty
// in `given`) replaces that folder of every candidate. Nothing when none has both.
std::optional<DataFolders> FindDataFolders(const std::vector<DataFolders>& candidates,
                                           const DataFolders& given);

// "no game data: looked in A and B (--assets DIR --scenes DIR name them)".
std::string NoDataMessage(const std::vector<DataFolders>& candidates, const DataFolders& given);

// The build tree of the build's own binary, from the file `pisti.build-tree` the build writes
// beside it (lines `assets=DIR` and `scenes=DIR`). Nothing for an installed binary, which has
// no such file, or when the file lacks either line.
std::optional<DataFolders> ReadBuildTree(const std::string& binaryDir);

// Empty when the folders hold what the game cannot start without: a font descriptor
// (`Fonts/*.json`) whose font file is there for each one, and a screen file. Else one line
// naming what is missing, where.
std::string MissingData(const DataFolders& data);

}  // namespace pisti
