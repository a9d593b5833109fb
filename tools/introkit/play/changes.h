// Where a rebuilt intro should play from: the first script line that
// changed, or the first line that uses a member that changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace introkit::play {

// A build's members by their names in the bank (upper case), and the files
// beside the bank the player reads (TOVAK.CFG, TOVAK.TOP).
using Members = std::map<std::string, std::vector<uint8_t>>;

// What a build folder holds for the player: the members it was packed from
// (OUT/members) and the two files; none of what is missing.
Members ReadBuild(const std::filesystem::path& build_folder);

// The script line (from 1, as `script check` numbers them) to play from
// after the members went from `before` to `after`; nullopt when nothing
// changed. A changed member that no line names is used from the start.
std::optional<uint16_t> FirstChangedLine(const Members& before, const Members& after);

}  // namespace introkit::play
