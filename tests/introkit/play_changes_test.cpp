// Where a watched intro plays again after a rebuild: the first script line
// that changed, or the first line that uses a changed member.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "play/changes.h"

namespace {

using introkit::play::FirstChangedLine;
using introkit::play::Members;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The cases below expect these 1-based line numbers, so a line inserted here shifts them.
const char kScript[] =
    "' The bridge\n"             // 1
    "S[bridge.pcx  ]\n"          // 2
    "C[124,014,scan.pcx    ]\n"  // 3
    "P1\n"                       // 4
    "+Commander, look.\n"        // 5
    "I7\n"                       // 6
    "A[dock.ani    ]\n"          // 7
    "-EOT-\n";                   // 8

// Returns a fresh set each time, so a case can alter its copy without touching the others.
Members Build(const std::string& script = kScript) {
  return {{"INTRO.DLG", Bytes(script)},  {"BRIDGE.PCX", Bytes("bridge")},
          {"SCAN.PCX", Bytes("scan")},   {"DOCK.ANI", Bytes("dock")},
          {"FACES.ICO", Bytes("faces")}, {"TOVAK1.JFT", Bytes("font")},
          {"VEL3.4MD", Bytes("music")},  {"STARBASE.PCX", Bytes("starbase")}};
}

// Changes the first match only. If the text isn't there, find gives npos and replace throws
// std::out_of_range, so a stale case can't pass unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(PlayChanges, TheFirstLineThatChangedOrUsesAChangedMember) {
  struct Case {
    const char* what;
    Members after;
    std::optional<uint16_t> line;
  };
  // The subscript adds a name that isn't there yet, so the TOVAK.CFG case tests a member that is
  // new after the rebuild.
  auto with = [](const std::string& name, const std::string& bytes) {
    Members members = Build();
    members[name] = Bytes(bytes);
    return members;
  };
  Members two_changes = Build(Replace(kScript, "P1", "P2"));
  two_changes["SCAN.PCX"] = Bytes("scan, redrawn");
  Members dropped = Build();
  dropped.erase("DOCK.ANI");
  const Case cases[] = {
      {"nothing", Build(), std::nullopt},
      {"a pause", Build(Replace(kScript, "P1", "P3")), 4},
      {"a comment", Build(Replace(kScript, "The bridge", "The deck")), 1},
      {"a line added at the end", Build(std::string(kScript) + "' after\n"), 9},
      {"the end cut short", Build("' The bridge\nS[bridge.pcx  ]\n"), 2},
      {"a full-screen picture", with("BRIDGE.PCX", "bridge, redrawn"), 2},
      {"a placed picture", with("SCAN.PCX", "scan, redrawn"), 3},
      {"the font: the first line with text", with("TOVAK1.JFT", "font, bold"), 5},
      {"the faces: the first lip-synced line", with("FACES.ICO", "faces, new"), 5},
      {"an animation", with("DOCK.ANI", "dock, slower"), 7},
      {"an animation taken out", dropped, 7},
      {"the music, which no line names", with("VEL3.4MD", "music, faster"), 1},
      {"the opening's picture", with("STARBASE.PCX", "starbase, night"), 1},
      {"the configuration", with("TOVAK.CFG", "grey"), 1},
      {"a line and, before it, a member", two_changes, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstChangedLine(Build(), c.after), c.line) << c.what;
}

TEST(PlayChanges, NamesAreTheBanksAndLinesAsTheDriverRunsThem) {
  // A lower-case name in the script names the member in capitals; a line
  // past the 70 the player stores never runs.
  std::string script;
  for (int i = 0; i < 70; ++i) script += "P1\n";
  const Members before = Build(script + "P1\n");
  EXPECT_EQ(FirstChangedLine(before, Build(script + "P9\n")), std::nullopt);
  // The command letter is in lower case too, and must still be recognised as a line that uses a
  // picture.
  const std::string lower = "s[bridge.pcx  ]\n-EOT-\n";
  Members after = Build(lower);
  after["BRIDGE.PCX"] = Bytes("bridge, redrawn");
  EXPECT_EQ(FirstChangedLine(Build(lower), after), 1);
}

}  // namespace
