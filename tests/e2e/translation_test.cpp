// The translation workflow end to end, with the real introkit and intro: a
// starter's template that msgfmt accepts, its French that checks clean,
// builds and plays with its own letters, a PO with problems reported at its
// lines, and subtitles of the run as SubRip, WebVTT and an MP4 track.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

constexpr int kPanelTop = 145, kPanelBottom = 198;

struct Kit {
  test_support::TempFolder folder;
  test_support::ProcessResult Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{INTROKIT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::RunProcess(argv, folder.path());
  }
  void Ok(const std::vector<std::string>& arguments) const {
    const auto result = Run(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  }
  Capture Play(const std::filesystem::path& bank_folder) const {
    const auto run =
        test_support::RunProcess({INTRO_BINARY, "-RUN"}, bank_folder,
                                 {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", "capture"}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return IntroFolder::ReadCapture(bank_folder / "capture");
  }
};

// The script lines that show a text: a text command with something after it.
std::set<size_t> TextLines(const std::string& script) {
  std::set<size_t> lines;
  std::istringstream in(script);
  size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line == "-EOT-") break;
    if (line.size() > 1 && std::string("-*+/}=").find(line[0]) != std::string::npos) {
      lines.insert(number);
    }
  }
  return lines;
}

TEST(Translation, TheStartersTemplateHasEveryTextAndMsgfmtAcceptsIt) {
  Kit kit;
  kit.Ok({"new", "d"});
  kit.Ok({"translate", "extract", "d", "intro.pot"});
  const std::string pot = test_support::ReadText(kit.folder / "intro.pot");
  const auto check = test_support::RunProcess(
      {"/usr/bin/msgfmt", "--check", "-o", "/dev/null", "intro.pot"}, kit.folder.path());
  EXPECT_EQ(check.exit_code, 0) << check.err;
  std::set<size_t> referenced;
  std::istringstream in(pot);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#: ", 0) != 0) continue;
    std::istringstream refs(line.substr(3));
    for (std::string ref; refs >> ref;) {
      ASSERT_EQ(ref.rfind("intro.dlg:", 0), 0u) << ref;
      referenced.insert(std::stoul(ref.substr(10)));
    }
  }
  EXPECT_EQ(referenced, TextLines(test_support::ReadText(kit.folder / "d" / "intro.dlg")));
  EXPECT_NE(pot.find("msgctxt \"speaker B\"\nmsgid \"Aye, sir.\"\n"), std::string::npos) << pot;
  EXPECT_NE(pot.find("#. narration. Room: the panel holds 4 lines of 315 pixels"),
            std::string::npos)
      << pot;
}

TEST(Translation, APoWithProblemsIsReportedAtItsLines) {
  Kit kit;
  kit.Ok({"new", "d"});
  // Speaker A's line blinks A's eyes at its end.
  std::string script = test_support::ReadText(kit.folder / "d" / "intro.dlg");
  const std::string line = "-Then show me what the bay looks like.";
  script.replace(script.find(line), line.size(), line + "*");
  kit.folder.Write("d/intro.dlg", script);
  kit.folder.Write("bad.po",
                   "msgctxt \"speaker B\"\n"  // 1
                   "msgid \"Commander, this is a starter intro. The story is yours to write.\"\n"
                   "msgstr \""  // 3
                   "MMMMMMMMMMMMMMMMMMMMMMM MMMMMMMMMMMMMMMMMMMMMMM MMMMMMMMMMMMMMMMMMMMMMM "
                   "MMMMMMMMMMMMMMMMMMMMMMM MMMMMMMMMMMMMMMMMMMMMMM\"\n"
                   "msgctxt \"speaker A\"\n"  // 4
                   "msgid \"Then show me what the bay looks like.*\"\n"
                   "msgstr \"Zeig mir die Bucht, \xE2\x99\xA5.\"\n"  // 6
                   "msgctxt \"speaker B\"\n"
                   "msgid \"Aye, sir.\"\n"
                   "msgstr \"Jawohl.\"\n"  // 9
                   "msgctxt \"narration\"\n"
                   "msgid \"An old line.\"\n"  // 11
                   "msgstr \"Eine alte Zeile.\"\n");
  const auto result = kit.Run({"translate", "check", "d", "bad.po"});
  EXPECT_EQ(result.exit_code, 1);
  for (const char* expected : {
           "bad.po:3: error: the translation takes 5 panel lines; the panel holds 4",
           "bad.po:6: error: \xE2\x99\xA5 (U+2665) has no code in code page 437",
           "bad.po:6: error: blink marker * (speaker A's eyes) lost: the original has 1, the "
           "translation 0",
           "bad.po:11: warning: stale message: no narration line of intro.dlg reads \"An old "
           "line.\"",
       }) {
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
  }
  // The starter's own French checks clean (its line of speaker A is the
  // starter's again).
  kit.folder.Write("d/intro.dlg", script.replace(script.find(line + "*"), line.size() + 1, line));
  const auto french = kit.Run({"translate", "check", "d", "d/fr.po"});
  EXPECT_EQ(french.exit_code, 0) << french.out << french.err;
  EXPECT_EQ(french.out.find("warning"), std::string::npos) << french.out;
}

TEST(Translation, TheFrenchBuildPlaysWithItsOwnLettersAndCarriesSubtitles) {
  Kit kit;
  kit.Ok({"new", "d"});
  kit.Ok({"build", "d"});
  kit.Ok({"build", "d", "--lang", "fr"});
  const auto build = kit.folder.path() / "d" / "build";
  for (const char* file : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(build / "fr" / file)) << file;
  }
  const Capture english = kit.Play(build);
  const Capture french = kit.Play(build / "fr");

  // The script as it ran carries the French, in the font's codes.
  const std::string blue = "+Commander, this is a starter intro. The story is yours to write.";
  const std::string bleu =
      "+Commandant, voici une intro de d\x82part. L'histoire, c'est \x85 vous de l'\x82"
      "crire.";
  ASSERT_TRUE(english.LineRetrace(blue));
  ASSERT_TRUE(french.LineRetrace(bleu));
  EXPECT_FALSE(french.LineRetrace(blue));
  EXPECT_EQ(*english.LineRetrace(blue), *french.LineRetrace(bleu));  // the same time before it

  // The first frame of that line: the text differs, the rest of the screen
  // (the picture, the first letter's mouth: C in both) is the same.
  const png::RgbImage a = english.ImageAtRetrace(*english.LineRetrace(blue) + 1);
  const png::RgbImage b = french.ImageAtRetrace(*french.LineRetrace(bleu) + 1);
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  size_t panel_differs = 0, elsewhere_differs = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool differs = PixelAt(a, x, y) != PixelAt(b, x, y);
      (y >= kPanelTop && y <= kPanelBottom ? panel_differs : elsewhere_differs) += differs;
    }
  }
  EXPECT_GT(panel_differs, 100u);
  EXPECT_EQ(elsewhere_differs, 0u);
  // The é drawn into the font shows in the speaker's colours: speaker B's
  // two blues are the only colours of the panel besides its black.
  std::set<Rgb> panel_colours;
  for (int y = kPanelTop; y <= kPanelBottom; ++y) {
    for (int x = 0; x < 320; ++x) panel_colours.insert(PixelAt(b, x, y));
  }
  EXPECT_EQ(panel_colours.size(), 3u);

  // Subtitles: a cue per text that was on screen, starting where script.tsv
  // says. The starter's speaker A line without a mouth is replaced by B's
  // in the same retrace: it never shows, and has no cue.
  kit.Ok({"subtitles", "d/build/fr/capture", "fr.srt"});
  kit.Ok({"subtitles", "d/build/fr/capture", "fr.vtt"});
  const std::string srt = test_support::ReadText(kit.folder / "fr.srt");
  std::vector<uint64_t> text_starts;
  for (const auto& row : french.script) {
    if (row.size() == 3 && row[2].size() > 1 &&
        std::string("-*+/}=").find(row[2][0]) != std::string::npos) {
      const uint64_t ms = std::stoull(row[1]);
      if (!text_starts.empty() && text_starts.back() == ms) text_starts.pop_back();
      text_starts.push_back(ms);
    }
  }
  EXPECT_EQ(srt.find("Remplacez"), std::string::npos) << srt;
  std::vector<uint64_t> cue_starts;
  std::istringstream cues(srt);
  for (std::string line; std::getline(cues, line);) {
    const size_t arrow = line.find(" --> ");
    if (arrow == std::string::npos) continue;
    const auto ms = [&](const std::string& t) {
      return std::stoull(t.substr(0, 2)) * 3600000 + std::stoull(t.substr(3, 2)) * 60000 +
             std::stoull(t.substr(6, 2)) * 1000 + std::stoull(t.substr(9, 3));
    };
    cue_starts.push_back(ms(line.substr(0, arrow)));
  }
  EXPECT_EQ(cue_starts, text_starts);
  EXPECT_NE(srt.find("Speaker B: Commandant, voici une intro de d\xC3\xA9part."), std::string::npos)
      << srt;
  EXPECT_EQ(test_support::ReadText(kit.folder / "fr.vtt").rfind("WEBVTT\n\n1\n", 0), 0u);

  // The video carries them as a subtitle track.
  kit.Ok({"video", "d/build/fr/capture", "fr.mp4", "--size", "320x240"});
  const auto probe =
      test_support::RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries",
                                "stream=codec_type,codec_name", "-of", "csv=p=0", "fr.mp4"},
                               kit.folder.path());
  EXPECT_EQ(probe.exit_code, 0) << probe.err;
  EXPECT_NE(probe.out.find("mov_text,subtitle"), std::string::npos) << probe.out;
  // Its cues are the French ones, with their times.
  const auto track = test_support::RunProcess(
      {"/usr/bin/env", "ffmpeg", "-v", "error", "-i", "fr.mp4", "-map", "0:s", "track.srt"},
      kit.folder.path());
  ASSERT_EQ(track.exit_code, 0) << track.err;
  EXPECT_EQ(test_support::ReadText(kit.folder / "track.srt"), srt);
}

}  // namespace
}  // namespace e2e
