// How deep intro.toml nests, counted before the TOML reader sees it: each
// form of nesting at the limit passes, one level more is refused with its
// line, and what only looks like nesting (dots and brackets in strings,
// comments and numbers) counts nothing.
#include "project/toml_nesting.h"

#include <gtest/gtest.h>

#include <string>

#include "project/project_file.h"

namespace introkit::project {
namespace {

std::string Repeat(const std::string& part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// `levels` parts joined by dots: "a.a.a".
std::string Dotted(size_t levels) { return "a" + Repeat(".a", levels - 1); }

struct Shape {
  const char* name;
  std::string (*text)(size_t levels);  // a text nesting exactly `levels` deep, on line 2
};

const Shape kShapes[] = {
    {"table header", [](size_t n) { return "x = 1\n[" + Dotted(n) + "]\n"; }},
    {"array of tables", [](size_t n) { return "x = 1\n[[" + Dotted(n - 1) + "]]\n"; }},
    {"dotted key", [](size_t n) { return "x = 1\n" + Dotted(n) + " = 1\n"; }},
    {"key under a header", [](size_t n) { return "[t]\n" + Dotted(n - 1) + " = 1\n"; }},
    {"arrays", [](size_t n) { return "x = 1\na = " + Repeat("[", n - 1) + Repeat("]", n - 1); }},
    {"inline tables",
     [](size_t n) { return "x = 1\na = " + Repeat("{b = ", n - 1) + "1" + Repeat("}", n - 1); }},
    {"dotted keys in inline tables",
     [](size_t n) {
       return "x = 1\na = {" + Dotted(n / 2) + " = {" + Dotted(n - 1 - n / 2) + " = 1}}";
     }},
    {"array split over lines",
     [](size_t n) { return "x = 1\na = " + Repeat("[", n - 1) + "\n" + Repeat("]", n - 1); }},
};

TEST(TomlNesting, EachFormPassesAtTheLimitAndIsRefusedOneLevelDeeperOnItsLine) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_EQ(LineNestingDeeperThan(shape.text(256), 256), std::nullopt);
    const auto line = LineNestingDeeperThan(shape.text(257), 256);
    EXPECT_EQ(line, 2u);
    // An absurd depth ends the same way, without descending into it.
    if (line) {
      const std::string deep = shape.text(40000);
      EXPECT_EQ(LineNestingDeeperThan(deep, 256), 2u);
    }
  }
}

// The limit is one the TOML reader takes, in a sanitizer build too: each
// form at 256 levels is read (and refused for what it says, not how deep).
TEST(TomlNesting, TheReaderTakesEachFormAtTheLimit) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseProject(shape.text(256), "intro.toml", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].find("nests deeper"), std::string::npos) << errors[0];
  }
}

TEST(TomlNesting, DotsAndBracketsThatAreNotNestingCountNothing) {
  const std::string dots(300, '.');
  const std::string open(300, '[');
  const std::string texts[] = {
      "\"" + dots + "\" = 1\n",
      "'" + dots + "' = 1\n",
      "[\"" + dots + "\"]\n",
      "a = \"" + open + dots + "\"\n",
      "a = '" + open + "'\n",
      "a = \"\"\"\n" + open + "\n\"\"\"\nb = '''\n" + open + "\n'''\n",
      "a = \"\\\"" + open + "\"\n",
      "# " + open + dots + "\n",
      "a = [" + Repeat("1.5, ", 300) + "]\n",
      "a = 1979-05-27T07:32:00.999999Z\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(LineNestingDeeperThan(text, 3), std::nullopt);
  }
}

// The line counts through multi-line strings and arrays.
TEST(TomlNesting, TheLineIsTheOneThatGoesTooDeep) {
  const std::string text = "a = \"\"\"\none\ntwo\n\"\"\"\nb = [\n1,\n2]\n[" + Dotted(5) + "]\n";
  EXPECT_EQ(LineNestingDeeperThan(text, 4), 8u);
}

// An 80 KB table name is refused as intro.toml's problem, before the reader
// would run out of stack on it.
TEST(TomlNesting, TheProjectReaderRefusesADeepFileWithItsLine) {
  std::vector<std::string> errors;
  const std::string text = "scores = \"scores.top\"\n[" + Dotted(40000) + "]\nx = 1\n";
  EXPECT_FALSE(ParseProject(text, "intro.toml", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "intro.toml:2: nests deeper than 256 levels (table names, dotted keys, arrays); "
            "intro.toml needs three");
}

}  // namespace
}  // namespace introkit::project
