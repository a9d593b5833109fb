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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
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

// An outcome on one line of a listing: line ends and tabs written as \\n,
// \\r and \\t, a backslash doubled.
inline std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// What each kept input of `fuzzer` must give: fuzz/regressions/<fuzzer>.expected,
// one line per input: its file name, a tab and the outcome (a refusal with
// its message, or how it played). `outcome` replays an input and describes
// what it gave in the same words; every kept input must have a line and
// every line a kept input, so that a new input cannot slip in unrecorded.
// With INTRO_WRITE_EXPECTED=1 in the environment the listing is written
// anew from what the inputs give (after a deliberate change of behaviour,
// said in its commit) instead of compared.
inline void ReplayWithExpectations(
    const std::string& fuzzer,
    const std::function<std::string(const std::vector<uint8_t>&)>& outcome) {
  const std::filesystem::path folder = KeptInputsFolder(fuzzer);
  const std::filesystem::path listing =
      std::filesystem::path(folder).replace_extension(".expected");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
  std::map<std::string, std::string> gives;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    const std::string name = file.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream bytes(file.path(), std::ios::binary);
    gives[name] = OneLine(outcome(std::vector<uint8_t>(std::istreambuf_iterator<char>(bytes), {})));
  }
  ASSERT_FALSE(gives.empty()) << folder << " holds no input";
  const char* write = std::getenv("INTRO_WRITE_EXPECTED");
  if (write && std::string(write) == "1") {
    std::ofstream out(listing, std::ios::binary | std::ios::trunc);
    for (const auto& [name, result] : gives) out << name << '\t' << result << '\n';
    ASSERT_TRUE(out) << listing;
    return;
  }
  std::ifstream in(listing, std::ios::binary);
  ASSERT_TRUE(in) << listing << " is missing";
  std::map<std::string, std::string> expected;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << listing << ": " << line;
    expected[line.substr(0, tab)] = line.substr(tab + 1);
  }
  for (const auto& [name, result] : gives) {
    const auto it = expected.find(name);
    if (it == expected.end()) {
      ADD_FAILURE() << name << " has no line in " << listing << "; it gives: " << result;
    } else {
      EXPECT_EQ(result, it->second) << name << ", as " << listing << " says";
    }
  }
  for (const auto& [name, result] : expected) {
    EXPECT_TRUE(gives.count(name)) << listing << " names " << name << ", which is not kept";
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
