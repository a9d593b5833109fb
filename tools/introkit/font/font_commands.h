// The "font" commands: build a font from a sheet PNG or a BDF font, and show
// one as a sheet.
#pragma once

#include <filesystem>
#include <optional>

#include "console.h"

namespace introkit {

int FontFromPng(const std::filesystem::path& out, const std::filesystem::path& sheet,
                Console& console);
int FontFromBdf(const std::filesystem::path& out, const std::filesystem::path& bdf, bool shadow,
                Console& console);
int FontToPng(const std::filesystem::path& in, const std::filesystem::path& out,
              const std::optional<std::filesystem::path>& palette_pcx, Console& console);

}  // namespace introkit
