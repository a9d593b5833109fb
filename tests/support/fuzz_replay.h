// Replays the inputs kept in fuzz/regressions/<fuzzer>/: every kept input
// once, through the fuzzer's entry point (which a test compiles in, under
// another name where several share a program) or through a test's own
// checks. A folder that is missing or holds no input fails the test, so a
// replay cannot pass by finding nothing to replay.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

using FuzzEntry = int (*)(const uint8_t* data, std::size_t size);

inline std::filesystem::path KeptInputsFolder(const std::string& fuzzer) {
  return std::filesystem::path(INTRO_SOURCE_DIR) / "fuzz" / "regressions" / fuzzer;
}

// Calls `check` with every kept input of `fuzzer`, in name order, under a
// trace of the file's name.
inline void ForEachKeptInput(const std::string& fuzzer,
                             const std::function<void(const std::vector<uint8_t>&)>& check) {
  const std::filesystem::path folder = KeptInputsFolder(fuzzer);
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
  std::vector<std::filesystem::path> files;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.is_regular_file()) files.push_back(file.path());
  }
  ASSERT_FALSE(files.empty()) << folder << " holds no input";
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    check(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
}

// The fuzzer's own checks abort on a fault; its result must be 0 (an input
// it accepts) for every kept input.
inline void ReplayRegressions(const std::string& fuzzer, FuzzEntry entry) {
  ForEachKeptInput(fuzzer, [entry](const std::vector<uint8_t>& input) {
    EXPECT_EQ(entry(input.data(), input.size()), 0);
  });
}

}  // namespace test_support
