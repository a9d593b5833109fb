/*
 * Checks how the texts a dialogue script shows are taken out of its bytes and how translated ones
 * are put back. ScriptTexts reports each with its line number, counted from 1, and ReplaceTexts
 * takes new texts keyed by the same numbers. The cases between them fix which lines count as text,
 * how long one may be and what must survive a replacement.
 */
#include "translate/script_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace introkit::translate {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ScriptTexts, EveryShownTextWithItsSpeakerAndNothingElse) {
  const std::string script =
      "' a comment\n"
      "S[bridge.pcx  ]\n"
      "+Blue talks.\n"
      "-Red talks *blinking.\n"
      "*Red, still.\n"
      "/Blue, still.\n"
      "}Green.\n"
      "=Narration.\n"
      "Lmmm\n"
      "P2\n"
      "=\n"
      "-EOT-\n"
      "=After the end.\n";
  // "-EOT-" begins like a line of speech but ends the script, so neither it nor the narration
  // after it is listed.
  const auto texts = ScriptTexts(Bytes(script));
  struct Expected {
    size_t line;
    char command;
    uint8_t speaker;
    bool lip_sync;
    const char* text;
  };
  const Expected expected[] = {
      {3, '+', 3, true, "Blue talks."},  {4, '-', 2, true, "Red talks *blinking."},
      {5, '*', 2, false, "Red, still."}, {6, '/', 3, false, "Blue, still."},
      {7, '}', 1, false, "Green."},      {8, '=', 0, false, "Narration."},
      {11, '=', 0, false, ""},
  };
  ASSERT_EQ(texts.size(), std::size(expected));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].line, expected[i].line);
    EXPECT_EQ(texts[i].command, expected[i].command);
    EXPECT_EQ(texts[i].speaker, expected[i].speaker);
    EXPECT_EQ(texts[i].lip_sync, expected[i].lip_sync);
    EXPECT_EQ(texts[i].text, expected[i].text);
  }
  EXPECT_EQ(SpeakerName(2), "speaker A");
  EXPECT_EQ(SpeakerName(0), "narration");
  EXPECT_EQ(BlinkMarkers("a*b/c*"), "*/*");
}

TEST(ScriptTexts, TextsAreWhatThePlayerRunsOfLongLines) {
  const std::string long_text(130, 'x');
  // The line is 131 characters with its "=". Cut to 122 it holds 121 x's, and removing the last
  // leaves 120.
  const auto texts = ScriptTexts(Bytes("=" + long_text + "\n-EOT-\n"));
  ASSERT_EQ(texts.size(), 1u);
  // 122 stored, the last removed, less the command: 120 characters.
  EXPECT_EQ(texts[0].text, std::string(120, 'x'));
  EXPECT_EQ(MaxTextLength(), 120u);
}

TEST(ScriptTexts, ReplacingKeepsCommandsLineEndsAndOtherLines) {
  const std::string script = "S[a.pcx      ]\n+Hello there.\n=Night.\n-EOT-\n";
  const auto out = ReplaceTexts(Bytes(script), {{2, "Bonjour."}, {3, "Nuit \x82."}, {4, "no"}});
  EXPECT_EQ(std::string(out.begin(), out.end()), "S[a.pcx      ]\n+Bonjour.\n=Nuit \x82.\n-EOT-\n");
  // CR LF lines carry an extra character before their line end; it stays.
  const std::string crlf = "=Night.x\r\n-EOT-x\r\n";
  const auto out2 = ReplaceTexts(Bytes(crlf), {{1, "Nuit."}});
  EXPECT_EQ(std::string(out2.begin(), out2.end()), "=Nuit.x\r\n-EOT-x\r\n");
}

}  // namespace
}  // namespace introkit::translate
