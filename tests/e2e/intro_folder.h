// A folder in which the real `intro` runs: the bank is built from PNG
// pictures, faces and a font sheet by the real `introkit`, the run's capture
// is read back as a person would see it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/png_file.h"
#include "support/process.h"
#include "support/shown_levels.h"
#include "support/temp_folder.h"

namespace e2e {

using Rgb = std::array<uint8_t, 3>;

// The 8-bit palette of the test pictures: every entry a colour of its own,
// even after the 6-bit cut of the DAC.
inline std::vector<png::Rgb> TestPalette() {
  std::vector<png::Rgb> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[i] = {static_cast<uint8_t>((i % 64) * 4), static_cast<uint8_t>((i / 64) * 64 + 8),
                  static_cast<uint8_t>(200 - (i % 50) * 4)};
  }
  return palette;
}

// What the screen shows for a 6-bit DAC value.
inline uint8_t Shown(uint8_t six_bit) { return test_support::ShownLevel(six_bit); }
inline Rgb ShownPaletteEntry(int index) {
  const png::Rgb p = TestPalette()[index];
  return {Shown(p[0] >> 2), Shown(p[1] >> 2), Shown(p[2] >> 2)};
}

struct Frame {
  uint64_t index = 0, retrace = 0, ms = 0;
  std::string file;
};

struct Capture {
  std::filesystem::path folder;
  std::vector<Frame> frames;
  std::string summary;
  std::vector<std::vector<std::string>> script;  // retrace, ms, line

  int64_t SummaryNumber(const std::string& key) const {
    const auto at = summary.find("\"" + key + "\"");
    if (at == std::string::npos) return -1;
    return std::stoll(summary.substr(summary.find(':', at) + 1));
  }
  png::RgbImage Image(const std::string& file) const {
    std::string error;
    auto image = png::ReadRgb(folder / file, &error);
    EXPECT_TRUE(image) << error;
    return image ? *image : png::RgbImage{};
  }
  // The frame shown at a retrace: the last one sampled at or before it.
  png::RgbImage ImageAtRetrace(uint64_t retrace) const {
    std::string file;
    for (const Frame& f : frames) {
      if (f.retrace <= retrace) file = f.file;
    }
    return Image(file);
  }
  // The retrace at which the script line `line` began.
  std::optional<uint64_t> LineRetrace(const std::string& line, size_t occurrence = 0) const {
    for (const auto& row : script) {
      if (row.size() == 3 && row[2] == line && occurrence-- == 0) return std::stoull(row[0]);
    }
    return std::nullopt;
  }
};

inline Rgb PixelAt(const png::RgbImage& image, int x, int y) {
  const size_t at = (size_t(y) * image.width + x) * 3;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// The line a start without -RUN leaves on the terminal.
inline const std::string kHowToStart =
    "intro: start the intro with: intro -RUN [FOLDER] (intro --help says more)\n";

struct RunResult {
  test_support::ProcessResult process;
  Capture capture;
};

class IntroFolder {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  test_support::TempFolder& folder() { return folder_; }

  // Runs introkit with the arguments; expects it to succeed.
  void Kit(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{INTROKIT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = test_support::RunProcess(argv, path());
    ASSERT_EQ(result.exit_code, 0) << "introkit failed: " << result.err;
  }

  void WritePng(const std::string& name, uint32_t width, uint32_t height,
                const std::vector<uint8_t>& pixels,
                const std::vector<png::Rgb>& palette = TestPalette()) {
    std::string error;
    ASSERT_TRUE(
        png::WriteIndexed(path() / name, png::IndexedImage{width, height, pixels, palette}, &error))
        << error;
  }

  // A full-screen picture: a diagonal pattern of entries 1 to 250.
  void AddPicture(const std::string& pcx_name, uint32_t width = 320, uint32_t height = 200,
                  int shift = 0) {
    std::vector<uint8_t> pixels(width * height);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x)
        pixels[y * width + x] = static_cast<uint8_t>(1 + (x + y + shift) % 250);
    }
    WritePng(pcx_name + ".png", width, height, pixels);
    Kit({"pcx", "from-png", pcx_name + ".png", pcx_name});
    members_.push_back(pcx_name);
  }

  // The faces: 18 images, image k a solid block of colour 100 + k (eyes 6x3,
  // mouths 10x4), so that a frame tells which entry was drawn where.
  void AddFaces(uint32_t mouth_width = 10, uint32_t mouth_height = 4) {
    std::vector<std::string> arguments{"images", "from-png", "FACES.ICO"};
    for (int k = 0; k < 18; ++k) {
      const bool eyes = k <= 2 || (k >= 10 && k <= 12);
      const uint32_t w = eyes ? 6 : mouth_width, h = eyes ? 3 : mouth_height;
      const std::string name = "face" + std::to_string(k) + ".png";
      WritePng(name, w, h, std::vector<uint8_t>(w * h, static_cast<uint8_t>(100 + k)));
      arguments.push_back(name);
    }
    Kit(arguments);
    members_.push_back("FACES.ICO");
  }

  // The font: cells of 8 x 10; printable characters 33 to 126 a 5 x 7 block
  // of colour 254 (the speakers' bright text colour), 253 under it.
  void AddFont(uint32_t cell_width = 8, uint32_t cell_height = 10, uint32_t ink_width = 5,
               uint32_t ink_height = 7) {
    const uint32_t width = cell_width * 16, height = cell_height * 16;
    std::vector<uint8_t> sheet(width * height, 0);
    for (int code = 33; code < 127; ++code) {
      const uint32_t cx = (code % 16) * cell_width, cy = (code / 16) * cell_height;
      for (uint32_t y = 0; y < ink_height; ++y) {
        for (uint32_t x = 0; x < ink_width; ++x) {
          sheet[(cy + y) * width + cx + x] = y + 1 < ink_height ? 254 : 253;
        }
      }
    }
    WritePng("font.png", width, height, sheet);
    Kit({"font", "from-png", "TOVAK1.JFT", "font.png"});
    members_.push_back("TOVAK1.JFT");
  }

  void AddScript(const std::string& text) {
    folder_.Write("INTRO.DLG", text);
    members_.push_back("INTRO.DLG");
  }

  // A member made by the test itself, as a file to pack.
  void AddMember(const std::string& name, const std::vector<uint8_t>& bytes) {
    folder_.Write(name, bytes);
    members_.push_back(name);
  }

  // Everything a run needs: the opening picture, faces, font and the script.
  void AddStandardBank(const std::string& script) {
    AddPicture("STARBASE.PCX");
    AddFaces();
    AddFont();
    AddScript(script);
    Pack();
  }

  void Pack() {
    std::vector<std::string> arguments{"bank", "pack", "intro.-0"};
    arguments.insert(arguments.end(), members_.begin(), members_.end());
    Kit(arguments);
  }

  void Config(const std::vector<std::string>& fields) {
    std::vector<std::string> arguments{"cfg", "write", "TOVAK.CFG"};
    arguments.insert(arguments.end(), fields.begin(), fields.end());
    Kit(arguments);
  }

  RunResult Run(const std::vector<std::string>& parameters = {"-RUN"},
                std::map<std::string, std::string> environment = {}) {
    const std::filesystem::path capture = path() / "capture";
    std::filesystem::remove_all(capture);
    environment["INTRO_HOST"] = "headless";
    environment["INTRO_CAPTURE"] = capture.string();
    std::vector<std::string> argv{INTRO_BINARY};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    RunResult result;
    result.process = test_support::RunProcess(argv, path(), environment);
    result.capture = ReadCapture(capture);
    return result;
  }

  static Capture ReadCapture(const std::filesystem::path& folder) {
    Capture capture;
    capture.folder = folder;
    capture.summary = test_support::ReadText(folder / "summary.json");
    std::istringstream frames(test_support::ReadText(folder / "frames.tsv"));
    std::string line;
    std::getline(frames, line);  // header
    while (std::getline(frames, line)) {
      Frame f;
      std::istringstream fields(line);
      fields >> f.index >> f.retrace >> f.ms >> f.file;
      capture.frames.push_back(f);
    }
    std::istringstream script(test_support::ReadText(folder / "script.tsv"));
    std::getline(script, line);
    while (std::getline(script, line)) {
      std::vector<std::string> row;
      size_t start = 0;
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos && row.size() < 2;
           start = tab + 1) {
        row.push_back(line.substr(start, tab - start));
      }
      row.push_back(line.substr(start));
      capture.script.push_back(row);
    }
    return capture;
  }

 private:
  test_support::TempFolder folder_;
  std::vector<std::string> members_;
};

// The text screen as the capture wrote it: 25 rows of 80 characters.
inline std::vector<std::string> TextRows(const Capture& capture,
                                         const std::string& file = "text.txt") {
  std::istringstream in(test_support::ReadText(capture.folder / file));
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

}  // namespace e2e
