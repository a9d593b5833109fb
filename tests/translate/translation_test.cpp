// Extraction, checking and translating against a small script, with the
// demo's font and PO files read through gettext's library.
#include "translate/translation.h"

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace introkit::translate {
namespace {

// A system font used as the language's own; the test that opens it fails at once where it isn't
// installed.
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const char kScript[] =
    "' comment\n"
    "S[bridge.pcx  ]\n"
    "+Commander, the bay is *clear.\n"
    "-Take us in.\n"
    "=Docking bay two.\n"
    "P2\n"
    "-Take us in.\n"
    "-EOT-\n";

std::vector<ScriptText> Texts() {
  const std::string script = kScript;
  return ScriptTexts(std::vector<uint8_t>(script.begin(), script.end()));
}

CodePage Page() { return *CodePage::Open(437, nullptr); }

// Holds the code page and glyphs that a TranslationFont is made from. Without an extra source, a
// character that the demo font can't show is reported as missing.
struct DemoFont {
  CodePage page = Page();
  std::vector<ImageRecord> glyphs = demo::FontGlyphs();
  TranslationFont Font(const GlyphSource* extra = nullptr) const {
    return TranslationFont{page, glyphs, "TOVAK1.JFT", extra};
  }
};

// Goes through a file because ReadPo takes a path. If reading fails, the test is marked as failed
// and gets an empty catalog, so it can go on without touching an empty optional. Syntax errors in
// the PO don't count as failing: the catalog still comes back.
PoCatalog Read(const test_support::TempFolder& folder, const std::string& name,
               const std::string& text) {
  folder.Write(name, text);
  std::string error;
  auto catalog = ReadPo(folder / name, &error);
  EXPECT_TRUE(catalog) << error;
  return catalog ? *catalog : PoCatalog{};
}

TEST(Extract, OneMessagePerTextAndSpeakerWithItsLinesAndRoom) {
  DemoFont setup;
  const auto messages = ExtractMessages(Texts(), setup.Font());
  // Four texts give three messages, since the same words from the same speaker are merged.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].context, "speaker B");
  EXPECT_EQ(messages[0].id, "Commander, the bay is *clear.");
  EXPECT_EQ(messages[0].references,
            (std::vector<std::pair<std::string, size_t>>{{"intro.dlg", 3}}));
  // The 29 characters include the blink marker, which takes up room in the script line like any
  // other character. The sentence about keeping markers appears because this text has one.
  EXPECT_EQ(messages[0].extracted_comment,
            "speaker B, lip-synced. Room: the panel holds 4 lines of 315 pixels at TOVAK1.JFT's "
            "widths (this text takes 1); at most 120 characters (this text has 29). Keep the "
            "blink markers \"*\" (* blinks speaker A's eyes, / speaker B's, where it stands).\n");
  EXPECT_EQ(messages[1].context, "speaker A");
  EXPECT_EQ(messages[1].references,
            (std::vector<std::pair<std::string, size_t>>{{"intro.dlg", 4}, {"intro.dlg", 7}}));
  EXPECT_EQ(messages[2].context, "narration");
  // The narration has no marker, so the translator isn't told to keep any.
  EXPECT_EQ(messages[2].extracted_comment.find("Keep"), std::string::npos);
}

TEST(Extract, TheTemplateIsOneMsgfmtAccepts) {
  DemoFont setup;
  test_support::TempFolder folder;
  std::string error;
  ASSERT_TRUE(
      WritePot(folder / "intro.pot", {"intro"}, ExtractMessages(Texts(), setup.Font()), &error))
      << error;
  // The name with .part may not be left behind once the template has been written.
  EXPECT_FALSE(folder.Exists("intro.pot.part"));
  const std::string pot = test_support::ReadText(folder / "intro.pot");
  // The two places of the merged message share one reference line, and its translation is left
  // empty for the translator.
  EXPECT_NE(pot.find("#: intro.dlg:4 intro.dlg:7\nmsgctxt \"speaker A\"\nmsgid \"Take us in.\"\n"
                     "msgstr \"\"\n"),
            std::string::npos)
      << pot;
  const auto result = test_support::RunProcess(
      {"/usr/bin/msgfmt", "--check", "-o", "/dev/null", "intro.pot"}, folder.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // And it reads back, header apart, as written.
  const PoCatalog back = Read(folder, "intro.pot", pot);
  // The header, an entry with an empty msgid, isn't among the messages, so the count matches the
  // extraction.
  ASSERT_EQ(back.messages.size(), 3u);
  EXPECT_EQ(back.messages[1].id, "Take us in.");
  EXPECT_TRUE(back.problems.empty());
}

// A translation with one problem of each kind, each at its PO line.
const char kBadPo[] =
    "msgid \"\"\n"                                      // 1
    "msgstr \"\"\n"                                     // 2
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"  // 3
    "\n"                                                // 4
    "msgctxt \"speaker B\"\n"                           // 5
    "msgid \"Commander, the bay is *clear.\"\n"         // 6
    "msgstr \"Commandant, la baie est d\xC3\xA9gag\xC3\xA9"
    "e.\"\n"                                                        // 7: marker lost
    "\n"                                                            // 8
    "msgctxt \"speaker A\"\n"                                       // 9
    "msgid \"Take us in.\"\n"                                       // 10
    "msgstr \"\"\n"                                                 // 11
    "\"Faites-nous entrer, \xE2\x82\xAC \xC3\xA9 \xE2\x99\xA5\"\n"  // 12: € has no code, ♥ no glyph
    "\n"                                                            // 13
    "msgctxt \"narration\"\n"                                       // 14
    "msgid \"Docking bay two.\"\n"                                  // 15
    "msgstr \"%s\"\n"                                               // 16: too long for the panel
    "\n"                                                            // 17
    "msgctxt \"narration\"\n"                                       // 18
    "msgid \"The old line.\"\n"                                     // 19: stale
    "msgstr \"La vieille ligne.\"\n"                                // 20
    "\n"                                                            // 21
    "#, fuzzy\n"                                                    // 22
    "msgctxt \"speaker C\"\n"                                       // 23
    "msgid \"Docking bay two.\"\n"                                  // 24: stale and fuzzy
    "msgstr \"Baie deux.\"\n";                                      // 25

// Puts the narration's translation in place of the %s of the bad PO. It must hold no line break,
// or the PO lines after it would move and the expected numbers with them.
std::string BadPo(const std::string& narration) {
  std::string text = kBadPo;
  text.replace(text.find("%s"), 2, narration);
  return text;
}

// Flattens findings to "line E text" or "line W text", so a test can compare the whole list at
// once, order included, and a mismatch prints in readable form.
std::vector<std::string> Lines(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) {
    out.push_back(std::to_string(f.line) +
                  (f.severity == Finding::Severity::kError ? " E " : " W ") + f.text);
  }
  return out;
}

TEST(Check, EachProblemAtItsPoLine) {
  DemoFont setup;
  test_support::TempFolder folder;
  // 119 characters, but each word needs a panel line of its own: M is 6
  // pixels wide, so a word of 23 is 161 and two do not fit 315.
  std::string words;
  // Five words of 23 and four spaces make 119 characters, within the limit of 120, so the panel's
  // height is the only complaint about this text.
  for (int i = 0; i < 5; ++i) words += (i ? " " : "") + std::string(23, 'M');
  const PoCatalog catalog = Read(folder, "fr.po", BadPo(words));
  const auto findings = Lines(CheckTranslation(Texts(), catalog, setup.Font()));
  const std::vector<std::string> expected = {
      "7 E \xC3\xA9 (U+00E9) (code 130) has no glyph in TOVAK1.JFT (name a font for the language "
      "to draw it from)",
      "7 E blink marker * (speaker A's eyes) lost: the original has 1, the translation 0",
      "11 E \xE2\x82\xAC (U+20AC) has no code in code page 437",
      "11 E \xE2\x99\xA5 (U+2665) has no code in code page 437",
      "11 E \xC3\xA9 (U+00E9) (code 130) has no glyph in TOVAK1.JFT (name a font for the language "
      "to draw it from)",
      "16 E the translation takes 5 panel lines; the panel holds 4, so the last is cut at the "
      "screen's bottom",
      "19 W stale message: no narration line of intro.dlg reads \"The old line.\" any more "
      "(extract the template again and merge it)",
      "24 W stale message: no speaker C line of intro.dlg reads \"Docking bay two.\" any more "
      "(extract the template again and merge it)",
  };
  EXPECT_EQ(findings, expected);
}

TEST(Check, AFontForTheLanguageSuppliesTheMissingGlyphs) {
  DemoFont setup;
  std::string error;
  auto dejavu = GlyphSource::Open(kDejaVu, &error);
  ASSERT_TRUE(dejavu) << error;
  test_support::TempFolder folder;
  std::string long_text;
  // 24 times five characters is 120, so the X added next is the first one past the limit.
  for (int i = 0; i < 24; ++i) long_text += "Baie ";
  long_text += "X";  // the 121st character
  // The msgstr literal breaks off after \xA9 because the following e is a hex digit and would be
  // read into the escape.
  const PoCatalog catalog = Read(folder, "fr.po",
                                 "msgctxt \"speaker B\"\n"
                                 "msgid \"Commander, the bay is *clear.\"\n"
                                 "msgstr \"Commandant, la baie est *d\xC3\xA9gag\xC3\xA9"
                                 "e.\"\n"
                                 "msgctxt \"speaker A\"\n"
                                 "msgid \"Take us in.\"\n"
                                 "msgstr \"\xE2\x99\xA5 Entrez **.\"\n"
                                 "msgctxt \"narration\"\n"
                                 "msgid \"Docking bay two.\"\n"
                                 "msgstr \"" +
                                     long_text + "\"\n");
  const auto findings = Lines(CheckTranslation(Texts(), catalog, setup.Font(&*dejavu)));
  // The first message has no finding, as the extra font supplies é and the marker is kept. No font
  // can help the heart: it has no code in the page, so the script has no byte for it. The last
  // text is quoted up to its 120th character, a space, to show where the player would cut it.
  const std::vector<std::string> expected = {
      "6 E \xE2\x99\xA5 (U+2665) has no code in code page 437",
      "6 E blink marker * (speaker A's eyes) added: the original has 0, the translation 2",
      "9 E the translation has 121 characters; a line keeps 120 after its command, so the player "
      "cuts it after \"" +
          long_text.substr(0, 120) + "\"",
  };
  EXPECT_EQ(findings, expected);
}

TEST(Check, TheFormsProblemsAndMissingMessagesAreReported) {
  DemoFont setup;
  test_support::TempFolder folder;
  const PoCatalog catalog = Read(folder, "broken.po",
                                 "msgctxt \"narration\"\n"
                                 "msgid \"Docking bay two.\"\n"
                                 "msgstr \"\"\n"
                                 "msgid \"unclosed\n");
  const auto findings = Lines(CheckTranslation(Texts(), catalog, setup.Font()));
  const std::vector<std::string> expected = {
      "0 W intro.dlg:3 (speaker B) has no message here: it stays untranslated (extract the "
      "template again and merge it)",
      "0 W intro.dlg:4 (speaker A) has no message here: it stays untranslated (extract the "
      "template again and merge it)",
      "3 W untranslated: the build keeps the original text",
      "4 E missing 'msgstr' section",
      "5 E end-of-line within string",
  };
  EXPECT_EQ(findings, expected);
}

TEST(Translate, TranslatedTextsInTheFontsCodesAndTheGlyphsTheyNeed) {
  DemoFont setup;
  test_support::TempFolder folder;
  const PoCatalog catalog = Read(folder, "fr.po",
                                 "msgctxt \"speaker A\"\n"
                                 "msgid \"Take us in.\"\n"
                                 "msgstr \"Entrez, s'il vous pla\xC3\xAEt.\"\n"
                                 "#, fuzzy\n"
                                 "msgctxt \"narration\"\n"
                                 "msgid \"Docking bay two.\"\n"
                                 "msgstr \"Baie deux.\"\n");
  // The catalog covers only part of the script on purpose: speaker B has no message, and the
  // narration's is marked fuzzy.
  const TranslatedScript out = Translate(Texts(), catalog, setup.Font());
  EXPECT_EQ(out.texts,
            (std::vector<std::pair<size_t, std::string>>{{4, "Entrez, s'il vous pla\x8Ct."},
                                                         {7, "Entrez, s'il vous pla\x8Ct."}}));
  // î is needed on two lines but its code is listed once. The demo font has no glyph for it and no
  // other font was named, so the code is handed back as still to be drawn.
  EXPECT_EQ(out.missing_codes, std::vector<uint8_t>{0x8C});
}

}  // namespace
}  // namespace introkit::translate
