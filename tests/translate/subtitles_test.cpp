/*
 * Checks the way from a capture's record of script lines to subtitles in a video. Tab-separated
 * rows are parsed and their escapes undone, the rows become timed cues in UTF-8, and the cues are
 * written as SubRip or WebVTT. CaptureCues gives the cues for a whole capture folder, and the
 * ffmpeg arguments then take the written file as one more input.
 */
#include "video/subtitles.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "video/video.h"

namespace introkit::video {

using translate::CodePage;
namespace {

CodePage Page() { return *CodePage::Open(437, nullptr); }

const char kScriptTsv[] =
    "retrace\tms\tline\n"
    "1\t0\tS[starbase.pcx]\n"
    "2\t14\t=Space Station Liberty\n"
    "3\t28\tP2\n"
    "203\t2882\t+Nuit \\x82toil\\x82"
    "e \\\\ <b>&\n"
    "300\t4280\tI7\n"
    "301\t4294\t-\n"
    "302\t4308\t*Back\\tthere.\n"
    "400\t5706\tS[bridge.pcx  ]\n"
    "410\t5850\t}Secure.\n"
    "garbage row\n"
    "500\t7000\tLmmm\n";

TEST(Subtitles, ScriptRowsAreUnescaped) {
  const auto rows = ParseScriptRows(kScriptTsv);
  // Eleven lines follow the header; the garbage row has no tabs and is skipped, which leaves ten.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[3].retrace, 203u);
  EXPECT_EQ(rows[3].ms, 2882u);
  EXPECT_EQ(rows[3].line,
            "+Nuit \x82toil\x82"
            "e \\ <b>&");
  EXPECT_EQ(rows[6].line, "*Back\tthere.");
}

TEST(Subtitles, ACueFromEachTextToWhatClearsOrCoversThePanel) {
  // 9000 is the end of the run in milliseconds. It closes the last cue, as no later row clears the
  // panel.
  const auto cues = MakeCues(ParseScriptRows(kScriptTsv), 9000, Page());
  struct Expected {
    uint64_t start, end;
    const char* speaker;
    const char* text;
  };
  // A cue ends at the next text, even an empty one, or at a new picture. The second runs past the
  // face image at 4280 to the bare "-" at 4294, the third up to the picture at 5706.
  const Expected expected[] = {
      {14, 2882, "", "Space Station Liberty"},  // the pause does not end it
      {2882, 4294, "Speaker B",
       "Nuit \xC3\xA9toil\xC3\xA9"
       "e \\ <b>&"},                              // the face image does not
      {4308, 5706, "Speaker A", "Back\tthere."},  // the empty panel before has no cue
      {5850, 9000, "Speaker C", "Secure."},       // a lip-sync line draws no text
  };
  ASSERT_EQ(cues.size(), std::size(expected));
  for (size_t i = 0; i < cues.size(); ++i) {
    EXPECT_EQ(cues[i].start_ms, expected[i].start) << i;
    EXPECT_EQ(cues[i].end_ms, expected[i].end) << i;
    EXPECT_EQ(cues[i].speaker, expected[i].speaker) << i;
    EXPECT_EQ(cues[i].text, expected[i].text) << i;
  }
}

TEST(Subtitles, ATextCoveredAtOnceHasNoCue) {
  // Rows with the same time take effect in their order. The first text would last from 100 to 100
  // and is dropped; at 128 the picture ends the second, and the text after it opens a new cue at
  // that same moment.
  const auto cues = MakeCues(ParseScriptRows("retrace\tms\tline\n"
                                             "7\t100\t*Gone at once.\n"
                                             "7\t100\t/Seen.\n"
                                             "9\t128\tS[bridge.pcx  ]\n"
                                             "9\t128\t=Seen too, till the end.\n"),
                             300, Page());
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].text, "Seen.");
  EXPECT_EQ(cues[0].start_ms, 100u);
  EXPECT_EQ(cues[0].end_ms, 128u);
  EXPECT_EQ(cues[1].start_ms, 128u);
  EXPECT_EQ(cues[1].end_ms, 300u);
}

TEST(Subtitles, SubRipAndWebVtt) {
  // 3,723,004 ms is 3,600,000 + 120,000 + 3,000 + 4, so 01:02:03 and 4 ms.
  const std::vector<Cue> cues = {{14, 2882, "", "Space Station Liberty"},
                                 {3'723'004, 3'725'000, "Speaker B", "<b> & \xC3\xA9"}};
  EXPECT_EQ(WriteSubtitles(cues, SubtitleFormat::kSrt),
            "1\n00:00:00,014 --> 00:00:02,882\nSpace Station Liberty\n\n"
            "2\n01:02:03,004 --> 01:02:05,000\nSpeaker B: <b> & \xC3\xA9\n\n");
  // WebVTT has markup of its own: the speaker becomes a voice tag, so < > and & in the text must
  // be escaped. SubRip gets the speaker as a plain prefix and the text as it is.
  EXPECT_EQ(WriteSubtitles(cues, SubtitleFormat::kWebVtt),
            "WEBVTT\n\n"
            "1\n00:00:00.014 --> 00:00:02.882\nSpace Station Liberty\n\n"
            "2\n01:02:03.004 --> 01:02:05.000\n<v Speaker B>&lt;b&gt; &amp; \xC3\xA9\n\n");
  EXPECT_EQ(FormatOf("out.SRT"), SubtitleFormat::kSrt);
  EXPECT_EQ(FormatOf("a/b.vtt"), SubtitleFormat::kWebVtt);
  EXPECT_FALSE(FormatOf("out.txt"));
  // Without a dot the name has no extension, so the format can't be told.
  EXPECT_FALSE(FormatOf("srt"));
}

// The video's subtitle track is the SubRip file, after the picture and the
// sound when there is sound.
TEST(Subtitles, TheVideoTakesThemAsItsTrack) {
  test_support::TempFolder folder;
  folder.Write("frames.tsv", "frame\tretrace\tms\tfile\n1\t1\t13\tframes/a.png\n");
  folder.Write("summary.json", "{\"virtual_ms\": 9000, \"audio_start_ms\": 250}\n");
  folder.Write("script.tsv", kScriptTsv);
  // The silent pass has to come first, because audio.wav stays in the folder once written.
  for (const bool audio : {false, true}) {
    if (audio) folder.Write("audio.wav", "RIFF");
    const auto capture = ReadCaptureFolder(folder.path(), nullptr);
    ASSERT_TRUE(capture);
    std::string error;
    const auto cues = CaptureCues(*capture, Page(), &error);
    ASSERT_TRUE(cues) << error;
    ASSERT_EQ(cues->size(), 4u);
    EXPECT_EQ(cues->back().end_ms, 9000u);  // the last lasts until the run ends
    const auto arguments =
        FfmpegArguments(*capture, {640, 480}, "list.ffconcat", "out.mp4", "subs.srt");
    const auto at = std::find(arguments.begin(), arguments.end(), "subs.srt");
    ASSERT_NE(at, arguments.end());
    // ffmpeg applies input options to the next -i, so the format has to stand before it.
    EXPECT_EQ(*(at - 1), "-i");
    EXPECT_EQ(*(at - 2), "srt");
    // Inputs are numbered from 0: the picture, then the sound if there is any, then the subtitles.
    // The subtitles are therefore input 1 without sound and 2 with it.
    const std::vector<std::string> track = {"-map", audio ? "2:s" : "1:s", "-c:s", "mov_text"};
    EXPECT_NE(std::search(arguments.begin(), arguments.end(), track.begin(), track.end()),
              arguments.end())
        << audio;
    EXPECT_EQ(arguments.back(), "out.mp4");
  }
  // A record from a script line: script.tsv's times count from its start,
  // and the last cue lasts to the record's end.
  folder.Write("summary.json",
               "{\"virtual_ms\": 9000, \"start_ms\": 2000, \"audio_start_ms\": 250}\n");
  const auto record = ReadCaptureFolder(folder.path(), nullptr);
  ASSERT_TRUE(record);
  std::string record_error;
  const auto record_cues = CaptureCues(*record, Page(), &record_error);
  ASSERT_TRUE(record_cues) << record_error;
  EXPECT_EQ(record_cues->front().start_ms, 14u);
  // The run ends at 9000 on the machine's clock and the record starts at 2000, which leaves 7000.
  // The first cue stays at 14, as its time already counts from the record's start.
  EXPECT_EQ(record_cues->back().end_ms, 7000u);
  // The folder still reads without the script's record; only the cues fail, and the error has to
  // name the file.
  std::filesystem::remove(folder / "script.tsv");
  const auto capture = ReadCaptureFolder(folder.path(), nullptr);
  std::string error;
  EXPECT_FALSE(CaptureCues(*capture, Page(), &error));
  EXPECT_NE(error.find("script.tsv"), std::string::npos) << error;
}

}  // namespace
}  // namespace introkit::video
