// The "bank" commands: list, extract, pack and check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank_file.h"
#include "console.h"

namespace introkit {

// One row per entry: name, sizes, ratio, literal mode and dictionary.
int BankList(const std::filesystem::path& bank, Console& console);

// Writes the named members (all when `members` is empty), expanded, into
// `folder` under their stored names.
int BankExtract(const std::filesystem::path& bank, const std::vector<std::string>& members,
                const std::filesystem::path& folder, Console& console);

// A new bank from the files, each stored under its base name upper-cased.
int BankPack(const std::filesystem::path& bank, const std::vector<std::filesystem::path>& files,
             const PackOptions& options, Console& console);

// Reports every problem the player would run into; 0 when there is none.
int BankCheck(const std::filesystem::path& bank, Console& console);

}  // namespace introkit
