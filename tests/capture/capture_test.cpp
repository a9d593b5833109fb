// The capture folder's formats.
#include "host/capture/capture.h"

#include <gtest/gtest.h>

namespace {

TEST(Capture, ScriptLinesAreEscapedIntoOneField) {
  // The backslash is doubled so that text can't pass for an escape. Control bytes without a short
  // form, and 0x7F, become \xNN; 0xE9 stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=Space Station Liberty", "=Space Station Liberty"},
      {"a\tb", "a\\tb"},
      {"line\n", "line\\n"},
      {"cr\r", "cr\\r"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"\x1b\x7f\xe9", "\\x1B\\x7F\xe9"},
  };
  for (const auto& [line, field] : cases) EXPECT_EQ(host::EscapeField(line), field) << field;
}

}  // namespace
