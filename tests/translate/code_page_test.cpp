/*
 * Checks the mapping between Unicode characters and the bytes of a DOS code page, and the UTF-8
 * conversions that texts pass through on their way in and out. The tests open a page by its
 * number, look characters up in both directions, then encode whole strings and decode them back.
 * Bad input is covered too: an unknown page, malformed UTF-8 and characters the page lacks.
 */
#include "translate/code_page.h"

#include <gtest/gtest.h>

namespace introkit::translate {
namespace {

CodePage Page437() {
  std::string error;
  auto page = CodePage::Open(437, &error);
  EXPECT_TRUE(page) << error;
  return *page;
}

TEST(CodePage, AccentedLettersSitWhereDosFontsPutThem) {
  const CodePage page = Page437();
  struct Case {
    char32_t character;
    std::optional<uint8_t> code;
  };
  const Case cases[] = {
      {U'A', 0x41},
      {U' ', 0x20},
      {U'~', 0x7E},
      {U'\u00E9', 0x82} /* é */,
      {U'\u00FC', 0x81} /* ü */,
      {U'\u00C7', 0x80} /* Ç */,
      {U'\u00DF', 0xE1} /* ß */,
      {U'\u00F1', 0xA4} /* ñ */,
      {U'\u20AC', std::nullopt} /* € */,
      {U'\u0151', std::nullopt} /* ő */,
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page.Code(c.character), c.code) << Describe(c.character);
    // Only a character with a code can make the way back: 0x82 must give U+00E9 again, while the
    // euro sign has nothing to look up.
    if (c.code) {
      EXPECT_EQ(page.Character(*c.code), c.character);
    }
  }
}

TEST(CodePage, UnknownCodePagesAreRefused) {
  std::string error;
  EXPECT_FALSE(CodePage::Open(12345, &error));
  EXPECT_EQ(error, "code page 12345 is not one the system knows");
  auto page850 = CodePage::Open(850, &error);
  ASSERT_TRUE(page850);
  EXPECT_EQ(page850->Code(U'\u00C0'), 0xB7);  // À has a code in 850, not in 437
  EXPECT_FALSE(Page437().Code(U'\u00C0'));
}

TEST(CodePage, Utf8IsDecodedStrictly) {
  EXPECT_EQ(DecodeUtf8("Caf\xC3\xA9"), std::u32string(U"Caf\u00E9"));
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x9A\x80"), std::u32string(U"\U0001F680"));
  // In order: a lead byte alone, an overlong form of "/", a surrogate, a byte UTF-8 has no use
  // for, and a three-byte sequence cut short. The offset expected is where the bad sequence
  // starts, not where the input runs out.
  const char* bad[] = {"\xC3", "a\xC0\xAF", "\xED\xA0\x80", "ab\xFF", "\xE2\x82"};
  const size_t where[] = {0, 1, 0, 2, 0};
  for (size_t i = 0; i < std::size(bad); ++i) {
    // 99 lies outside the expected offsets, so a call that leaves it unset fails.
    size_t at = 99;
    EXPECT_FALSE(DecodeUtf8(bad[i], &at)) << i;
    EXPECT_EQ(at, where[i]) << i;
  }
  EXPECT_EQ(EncodeUtf8(U"Gr\u00FC\u00DF \U0001F680"), "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x9A\x80");
}

TEST(CodePage, EncodingNamesEachCharacterWithoutACodeOnce) {
  const CodePage page = Page437();
  // Characters without a code are dropped and their spaces stay, hence two spaces at the end of
  // the bytes. The euro sign occurs twice but is listed once.
  const Encoded encoded = Encode(page, U"\u20ACl\u00E9 \u20AC \u0151");
  EXPECT_EQ(encoded.bytes, "l\x82  ");
  EXPECT_EQ(encoded.without_code, std::u32string(U"\u20AC\u0151"));
  EXPECT_EQ(DecodeToUtf8(page, "l\x82"), "l\xC3\xA9");
  EXPECT_EQ(Describe(U'\u00E9'), "\xC3\xA9 (U+00E9)");
  EXPECT_EQ(Describe(U'\n'), "U+000A");
}

}  // namespace
}  // namespace introkit::translate
