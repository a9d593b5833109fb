// A language's members, with the starter's example translation: its
// French texts in the script, its accented letters drawn into the font.
#include "translate/language.h"

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "project/starter.h"
#include "support/glyph_art.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "translate/script_texts.h"
#include "translate/starter_translation.h"
#include "translate/translation.h"

namespace introkit::translate {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What TranslateMembers needs for the starter project, with the French PO and the accents' font
// read back from real files. The script and the demo font are held as the bytes of their files.
struct Starter {
  test_support::TempFolder folder;
  CodePage page = *CodePage::Open(437, nullptr);
  std::vector<uint8_t> script = Bytes(project::StarterScript());
  std::vector<uint8_t> font = EncodeRecords(demo::FontGlyphs());
  PoCatalog catalog;
  std::optional<GlyphSource> accents;

  // Both files must be in the folder before they are opened by path. The accents stay optional, so
  // a test can assert that their font was readable.
  Starter() {
    folder.Write("fr.po", StarterFrenchPo());
    folder.Write("accents.bdf", StarterAccentsBdf());
    std::string error;
    catalog = *ReadPo(folder / "fr.po", &error);
    accents = GlyphSource::Open(folder / "accents.bdf", &error);
  }
  // A null extra means the language names no font of its own, which leaves only the demo font's
  // glyphs to draw with.
  LanguageSource Source(const GlyphSource* extra) const {
    return LanguageSource{script, font, "TOVAK1.JFT", catalog, page, extra};
  }
};

TEST(StarterTranslation, ThePoMatchesTheScriptAndMsgfmtAcceptsIt) {
  Starter starter;
  ASSERT_TRUE(starter.accents);
  // RunProcess starts the program inside the folder, so the plain name fr.po is enough. The
  // compiled catalog goes to /dev/null, as only the exit code and the messages matter.
  const auto result = test_support::RunProcess(
      {"/usr/bin/msgfmt", "--check", "-o", "/dev/null", "fr.po"}, starter.folder.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Its references are the template's.
  const std::vector<uint8_t> glyph_bytes = starter.font;
  const auto glyphs = FontRecords(glyph_bytes);
  // The messages are extracted again from the script and compared by position, so the PO must keep
  // the template's order as well as its contexts, ids and references.
  const auto messages = ExtractMessages(ScriptTexts(starter.script),
                                        TranslationFont{starter.page, glyphs, "TOVAK1.JFT"});
  // A differing count has to stop the test here, or the loop would index past the shorter list.
  ASSERT_EQ(messages.size(), starter.catalog.messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].context, starter.catalog.messages[i].context);
    EXPECT_EQ(messages[i].id, starter.catalog.messages[i].id);
    EXPECT_EQ(messages[i].references, starter.catalog.messages[i].references);
  }
}

TEST(StarterTranslation, BuildsCleanWithTheAccentsDrawnIntoTheFont) {
  Starter starter;
  const LanguageResult result = TranslateMembers(starter.Source(&*starter.accents));
  // The message after << is only evaluated when the check fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(result.findings.empty()) << result.findings.front().text;
  ASSERT_TRUE(result.members);
  // é à ç ô, in code page 437.
  EXPECT_EQ(result.members->drawn_codes, (std::vector<uint8_t>{0x82, 0x85, 0x87, 0x93}));
  const std::string script(result.members->script.begin(), result.members->script.end());
  // The literal breaks off after \x82 because the c of "crire" is a hex digit and would be read as
  // part of the escape.
  EXPECT_NE(script.find("\n+Commandant, voici une intro de d\x82part. L'histoire, c'est \x85 vous "
                        "de l'\x82"
                        "crire.\n"),
            std::string::npos);
  EXPECT_NE(script.find("\n/Bien re\x87u, commandant.\n"), std::string::npos);
  EXPECT_NE(script.find("\nLmmm\n"), std::string::npos);  // other lines stay
  const auto glyphs = FontRecords(result.members->font);
  // Glyphs are indexed by code, so the font has to reach the highest one drawn, 0x93 for ô: 0x93 +
  // 1 = 0x94 records.
  ASSERT_EQ(glyphs.size(), 0x94u);
  const auto own = demo::FontGlyphs();
  // Lines left in the original language still use the old glyphs, so adding accents may not change
  // them.
  for (size_t code = 0; code < own.size(); ++code) EXPECT_EQ(glyphs[code].pixels, own[code].pixels);
  // The e with its acute: the demo's e, its mark above, ink and shadow as
  // the font's own.
  const ImageRecord& e_acute = glyphs[0x82];
  EXPECT_EQ(test_support::GlyphArt(e_acute),
            "..#..\n"
            ".#.s.\n"
            ".##..\n"
            "#.s#.\n"
            "####s\n"
            "#ssss\n"
            ".###.\n"
            "..sss\n"
            ".....\n"
            ".....\n");
  const ImageRecord& e = own['e'];
  ASSERT_EQ(e.width, e_acute.width);
  // The comparison skips rows 0 to 2, 15 pixels at a width of 5; from row 3 down the accented
  // letter must equal the plain e.
  EXPECT_TRUE(std::equal(e.pixels.begin() + 3 * e.width, e.pixels.end(),
                         e_acute.pixels.begin() + 3 * e.width));
}

TEST(StarterTranslation, WithoutTheLanguagesFontTheAccentsAreErrors) {
  Starter starter;
  const LanguageResult result = TranslateMembers(starter.Source(nullptr));
  // An error among the findings means no members at all, not a partly translated set. Here é has a
  // code in the page, 130 or 0x82, but no glyph to show it with.
  EXPECT_FALSE(result.members);
  ASSERT_FALSE(result.findings.empty());
  EXPECT_EQ(result.findings.front().line, 16u);  // the first msgstr with é
  EXPECT_EQ(result.findings.front().text,
            "\xC3\xA9 (U+00E9) (code 130) has no glyph in TOVAK1.JFT (name a font for the "
            "language to draw it from)");
}

}  // namespace
}  // namespace introkit::translate
