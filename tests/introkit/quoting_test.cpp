// A message quotes at most 200 bytes of what it was given, and says how much
// it left out: an absurd command word, key, sheet line or file name gives
// a line a person can read, not a screenful. Each run is the real introkit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "introkit/kit_test.h"

namespace introkit::test {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> arguments;
  int exit_code;
  std::string quoted;  // what the message shows of the long input: 200 bytes, then the count
};

TEST(Quoting, LongInputsAreQuotedTo200BytesInEveryMessage) {
  test_support::TempFolder folder;
  const std::string word(5000, 'w');
  const std::string key(3000, 'k');
  const std::string sheet_line(100000, '9');
  const std::string file_name(250, 'n');
  folder.Write("intro.toml", "\"" + key + "\" = 1\n");
  std::filesystem::create_directory(folder / "p");
  folder.Write("p/intro.toml", "\"" + key + "\" = 1\n");
  std::filesystem::create_directory(folder / "r");
  folder.Write("r/intro.toml", key + " = 1\n" + key + " = 2\n");
  WritePng(folder, "sheet.png", Pattern(16, 16));
  folder.Write("cut.txt", sheet_line + "\n");
  folder.Write(file_name, std::string("x"));
  const Case cases[] = {
      {"command word", {word}, 2, std::string(200, 'w') + "... (4800 bytes more)"},
      {"subcommand word", {"bank", word}, 2, std::string(200, 'w') + "... (4800 bytes more)"},
      {"option value",
       {"music", "render", "A.4MD", "out.wav", "--device", word},
       2,
       std::string(200, 'w') + "... (4800 bytes more)"},
      {"key in intro.toml", {"build", "p"}, 1, std::string(200, 'k') + "... (2800 bytes more)"},
      // The TOML reader's own message quotes the key; it is cut all the same.
      {"key defined twice in intro.toml", {"build", "r"}, 1, std::string(100, 'k')},
      {"cut sheet line",
       {"images", "cut", "sheet.png", "cut.txt", "OUT.ICO"},
       1,
       std::string(200, '9') + "... (99800 bytes more)"},
      {"file name as a member name",
       {"bank", "pack", "B.-0", file_name},
       1,
       std::string(200, 'N') + "... (50 bytes more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = Kit(folder, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err.substr(0, 600);
    std::istringstream lines(run.err);
    // A file is named in full at the start of its messages, as an editor
    // needs it; what is quoted of it after that is cut.
    for (std::string line; std::getline(lines, line);) {
      const size_t named = line.rfind(file_name + ": ", 0) == 0 ? file_name.size() : 0;
      EXPECT_LT(line.size() - named, 500u) << line;
    }
  }
}

}  // namespace
}  // namespace introkit::test
