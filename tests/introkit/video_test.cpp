// Capture folders as `introkit video` and `introkit sheet` read them, the
// video's size option, and the ffmpeg command line they build.
#include "video/video.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "introkit/kit_test.h"
#include "video/capture_folder.h"
#include "video/sheet.h"

namespace introkit::video {
namespace {

// A size passes only when both sides are even, stand 4 to 3, and the whole text is used up.
// 962x720 is even but 962 * 3 is 2886 against 720 * 4 = 2880; 4x3 has the ratio but an odd height;
// 0x0 meets both rules and still has to be refused.
TEST(VideoSize, AcceptsEvenFourByThreeSizesOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"960x720", true},   {"640x480", true},   {"1280x960", true}, {"320x240", true},
      {"962x720", false},  {"960x721", false},  {"4x3", false},     {"0x0", false},
      {"960*720", false},  {"960x720x", false}, {"x720", false},    {"", false},
      {"-960x-720", false}};
  for (const auto& [text, valid] : cases)
    EXPECT_EQ(ParseVideoSize(text).has_value(), valid) << text;
  EXPECT_EQ(ParseVideoSize("640x480")->height, 480u);
}

TEST(SheetTime, MinutesSecondsAndTenths) {
  EXPECT_EQ(SheetTime(0), "0:00.0");
  // Tenths are cut, not rounded: 2867 ms shows as 2.8, where rounding would give 2.9.
  EXPECT_EQ(SheetTime(2867), "0:02.8");
  EXPECT_EQ(SheetTime(63720), "1:03.7");
  EXPECT_EQ(SheetTime(600000), "10:00.0");
}

// A key that is absent, holds a string or holds a number too large for the result gives no value,
// so callers can tell those cases from a real zero such as exit_code's.
TEST(Summary, NumbersByKey) {
  const std::string summary =
      "{\n  \"exit_code\": 0,\n  \"virtual_ms\": 63720,\n  \"audio_start_ms\": 15\n}\n";
  EXPECT_EQ(SummaryNumber(summary, "virtual_ms"), 63720u);
  EXPECT_EQ(SummaryNumber(summary, "audio_start_ms"), 15u);
  EXPECT_EQ(SummaryNumber(summary, "exit_code"), 0u);
  EXPECT_FALSE(SummaryNumber(summary, "frames"));
  EXPECT_FALSE(SummaryNumber("{\"virtual_ms\": \"x\"}", "virtual_ms"));
  // This number is larger than 64 bits can hold; it must come back as no value, not wrapped or
  // clamped to a plausible time.
  EXPECT_FALSE(SummaryNumber("{\"virtual_ms\": 99999999999999999999999}", "virtual_ms"));
}

class CaptureFixture : public ::testing::Test {
 protected:
  // Writes the header line and then the caller's rows as they stand, each being index, retrace, ms
  // and file split by tabs. The summary is fixed, so each capture made here runs 5000 ms with its
  // sound starting at 250 ms.
  void WriteCapture(const std::string& index, bool audio) {
    folder_.Write("frames.tsv", "index\tretrace\tms\tfile\n" + index);
    folder_.Write("summary.json", "{\n  \"virtual_ms\": 5000,\n  \"audio_start_ms\": 250\n}\n");
    // The 44 zero bytes have the length of a plain WAV header but not its content. That is enough
    // here, since the tests look only at the arguments built from the folder and play nothing.
    if (audio) folder_.Write("audio.wav", std::string(44, '\0'));
  }
  test_support::TempFolder folder_;
};

TEST_F(CaptureFixture, FramesOutsideTheFolderAreIgnored) {
  // Row 2 climbs out of the folder with dots and row 3 names an absolute path. Both rows are
  // dropped without failing the read, and the rows around them stay.
  WriteCapture(
      "1\t1\t13\tframes/000001.png\n2\t5\t70\t../../etc/passwd\n3\t9\t130\t/etc/passwd\n"
      "4\t20\t280\tframes/000004.png\n",
      false);
  std::string error;
  const auto capture = ReadCaptureFolder(folder_.path(), &error);
  ASSERT_TRUE(capture) << error;
  ASSERT_EQ(capture->frames.size(), 2u);
  // Frames are found by their place in the list, not by the index column: row 4 is the second one
  // kept.
  EXPECT_EQ(capture->frames[1].file, "frames/000004.png");
  EXPECT_EQ(capture->virtual_ms, 5000u);
}

TEST_F(CaptureFixture, TheFrameOnScreenIsTheLastShownBefore) {
  WriteCapture("1\t1\t13\tframes/a.png\n2\t5\t70\tframes/b.png\n", false);
  const auto capture = ReadCaptureFolder(folder_.path(), nullptr);
  ASSERT_TRUE(capture);
  // The first frame is stamped 13 ms, but a time before it still gives that frame, so there is a
  // picture from 0 ms on.
  EXPECT_EQ(capture->FrameAt(0)->file, "frames/a.png");
  EXPECT_EQ(capture->FrameAt(69)->file, "frames/a.png");
  // A frame's own time already belongs to it: 69 ms is still a.png and 70 ms is b.png.
  EXPECT_EQ(capture->FrameAt(70)->file, "frames/b.png");
  EXPECT_EQ(capture->FrameAt(4999)->file, "frames/b.png");
}

// Two different refusals: first the index file does not exist and the error names it, then it
// exists with a header and no rows.
TEST_F(CaptureFixture, AFolderWithoutFramesIsRefused) {
  std::string error;
  EXPECT_FALSE(ReadCaptureFolder(folder_.path(), &error));
  EXPECT_NE(error.find("frames.tsv"), std::string::npos) << error;
  WriteCapture("", false);
  EXPECT_FALSE(ReadCaptureFolder(folder_.path(), &error));
  EXPECT_NE(error.find("no frames"), std::string::npos) << error;
}

TEST_F(CaptureFixture, TheSheetShowsTheFrameOnScreenAtTheMiddleOfEachPart) {
  // Two frames, red from 0 ms and blue from 3000 ms, in a run of 5000 ms:
  // the middles of two parts are 1250 ms (red) and 3750 ms (blue).
  std::filesystem::create_directories(folder_.path() / "frames");
  for (const auto& [name, colour] :
       {std::pair{"a.png", png::Rgb{255, 0, 0}}, std::pair{"b.png", png::Rgb{0, 0, 255}}}) {
    // The pixel list starts empty and grows by three bytes a pixel, to 320 * 200 * 3 = 192000
    // bytes, before the frame is written.
    png::RgbImage frame{320, 200, {}};
    for (int i = 0; i < 320 * 200; ++i)
      frame.pixels.insert(frame.pixels.end(), colour.begin(), colour.end());
    ASSERT_TRUE(png::WriteRgb(folder_.path() / "frames" / name, frame));
  }
  WriteCapture("1\t1\t13\tframes/a.png\n2\t211\t3000\tframes/b.png\n", false);
  const auto capture = ReadCaptureFolder(folder_.path(), nullptr);
  ASSERT_TRUE(capture);
  std::string error;
  const auto sheet = ContactSheet(*capture, 2, &error);
  ASSERT_TRUE(sheet) << error;
  // Two cells of 320 pixels with a 4 pixel gap before, between and after them: 652 wide.
  EXPECT_EQ(sheet->width, 2u * 320 + 3 * 4);
  // One row of cells: the picture's 200 lines, 14 for the caption, and a 4 pixel gap above and
  // below make 222.
  EXPECT_EQ(sheet->height, 200u + 14 + 2 * 4);
  auto pixel = [&](uint32_t x, uint32_t y) {
    // Pixels lie row by row, three bytes each; the cast widens y before the multiplication so the
    // offset is computed in size_t.
    const size_t at = (size_t(y) * sheet->width + x) * 3;
    return png::Rgb{sheet->pixels[at], sheet->pixels[at + 1], sheet->pixels[at + 2]};
  };
  // The centre of each cell is sampled, (164, 104) and (488, 104), well away from gaps and
  // captions.
  EXPECT_EQ(pixel(4 + 160, 4 + 100), (png::Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(4 + 320 + 4 + 160, 4 + 100), (png::Rgb{0, 0, 255}));
  // The captions are drawn under each frame.
  bool caption = false;
  for (uint32_t y = 4 + 200; y < 4 + 214; ++y) {
    for (uint32_t x = 4; x < 60; ++x) caption |= pixel(x, y) == png::Rgb{240, 240, 240};
  }
  EXPECT_TRUE(caption);
}

// Each frame once, from its time to the next one's: the first from the
// run's start, the last to its end (5000 ms); a frame out of order is left
// out, a quote in the folder's name is escaped.
TEST(ConcatList, EachFrameOnceForAsLongAsItWasShown) {
  test_support::TempFolder folder;
  CaptureFolder capture;
  // Inside a quoted ffconcat name a quote cannot be escaped directly: the quoting is closed, an
  // escaped quote added, and the quoting opened again.
  capture.folder = folder.path() / "it's";
  capture.virtual_ms = 5000;
  // a.png lasts 0 to 70 ms, not 13 to 70, and b.png 70 to 3000 ms, which is 2.930 s. late.png is
  // stamped 60 after a frame at 70, so it would need a negative duration.
  capture.frames = {{1, 13, "frames/a.png"},
                    {5, 70, "frames/b.png"},
                    {4, 60, "frames/late.png"},
                    {211, 3000, "frames/c.png"}};
  const std::string path = "'" + folder.path().string() + "/it'\\''s/frames/";
  const std::string tick = "option framerate 90000\n";
  // The last frame is named twice, the second time without a duration, because ffmpeg's concat
  // reader is known not to hold the final entry for its stated time otherwise.
  EXPECT_EQ(ConcatList(capture),
            "ffconcat version 1.0\n"
            "file " +
                path + "a.png'\n" + tick + "duration 0.070\n" + "file " + path + "b.png'\n" + tick +
                "duration 2.930\n" + "file " + path + "c.png'\n" + tick + "duration 2.000\n" +
                "file " + path + "c.png'\n" + tick);
}

// A record from a script line counts its frames' times from start_ms; the
// run's virtual_ms counts from the run's start.
TEST(ConcatList, ARecordFromAScriptLineEndsWithTheRun) {
  CaptureFolder capture;
  capture.folder = "/record";
  capture.virtual_ms = 5000;
  // The run ends at 5000 - 4000 = 1000 ms on the record's own clock, so b.png, shown from 285 ms,
  // lasts 0.715 s. Without taking start_ms off it would last 4.715 s.
  capture.start_ms = 4000;
  capture.frames = {{300, 0, "frames/a.png"}, {320, 285, "frames/b.png"}};
  const std::string tick = "option framerate 90000\n";
  EXPECT_EQ(ConcatList(capture),
            "ffconcat version 1.0\n"
            "file '/record/frames/a.png'\n" +
                tick + "duration 0.285\n" + "file '/record/frames/b.png'\n" + tick +
                "duration 0.715\n" + "file '/record/frames/b.png'\n" + tick);
}

// Compares whole arguments, so a filter string must match exactly and not just appear inside a
// longer one.
bool Has(const std::vector<std::string>& arguments, const std::string& value) {
  return std::find(arguments.begin(), arguments.end(), value) != arguments.end();
}

TEST_F(CaptureFixture, TheSoundIsDelayedToItsStart) {
  WriteCapture("1\t1\t13\tframes/a.png\n", true);
  const auto capture = ReadCaptureFolder(folder_.path(), nullptr);
  ASSERT_TRUE(capture);
  const auto arguments = FfmpegArguments(*capture, {640, 480}, "list.ffconcat", "out.mp4");
  EXPECT_TRUE(Has(arguments, (folder_.path() / "audio.wav").string()));
  // The delay is the summary's audio_start_ms of 250, applied to all channels, which keeps the
  // sound in step with pictures that count from the run's start.
  EXPECT_TRUE(Has(arguments, "adelay=delays=250:all=1"));
  EXPECT_TRUE(Has(arguments, "scale=640:480:flags=neighbor,setsar=1"));
  EXPECT_TRUE(Has(arguments, "list.ffconcat"));
  EXPECT_EQ(arguments.back(), "out.mp4");
}

TEST_F(CaptureFixture, WithoutAudioTheVideoIsSilent) {
  WriteCapture("1\t1\t13\tframes/a.png\n", false);
  const auto capture = ReadCaptureFolder(folder_.path(), nullptr);
  ASSERT_TRUE(capture);
  const auto arguments = FfmpegArguments(*capture, {960, 720}, "list.ffconcat", "out.mp4");
  EXPECT_FALSE(Has(arguments, (folder_.path() / "audio.wav").string()));
  // 1:a would select sound from a second input. With no audio.wav there is no such input, and
  // ffmpeg would stop on the mapping.
  EXPECT_FALSE(Has(arguments, "1:a"));
}

TEST_F(CaptureFixture, AMissingFfmpegIsNamed) {
  WriteCapture("1\t1\t13\tframes/a.png\n", false);
  // Runs the real program with a PATH that leads nowhere, so the result is the same whether or not
  // the host has ffmpeg.
  const auto result =
      test_support::RunProcess({INTROKIT_BINARY, "video", folder_.path().string(), "out.mp4"},
                               folder_.path(), {{"PATH", "/nonexistent"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("ffmpeg program is not installed"), std::string::npos) << result.err;
  EXPECT_FALSE(folder_.Exists("out.mp4"));
}

TEST_F(CaptureFixture, AnOddSizeIsBadUsage) {
  WriteCapture("1\t1\t13\tframes/a.png\n", false);
  const auto result = test_support::RunProcess(
      {INTROKIT_BINARY, "video", folder_.path().string(), "out.mp4", "--size", "961x720"},
      folder_.path());
  // Status 2 marks a wrong command line, apart from the 1 given when ffmpeg cannot be found.
  EXPECT_EQ(result.exit_code, 2);
}

}  // namespace
}  // namespace introkit::video
