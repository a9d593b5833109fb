// Runs every file of fuzz/regressions/<fuzzer>/ through a fuzzer's entry
// point, which a test compiles in under another name.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

using FuzzEntry = int (*)(const uint8_t* data, std::size_t size);

inline void ReplayRegressions(const std::string& fuzzer, FuzzEntry entry) {
  const std::filesystem::path folder =
      std::filesystem::path(INTRO_SOURCE_DIR) / "fuzz/regressions" / fuzzer;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    SCOPED_TRACE(file.path().filename().string());
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<uint8_t> input(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(entry(input.data(), input.size()), 0);
  }
}

}  // namespace test_support
