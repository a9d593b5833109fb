// Members for the graphics and intro tests, made in memory: PCX pictures,
// image records (faces and font glyphs), the configuration record, and a
// small complete bank for whole runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "runtime/config.h"
#include "support/bank_builder.h"
#include "support/machine_fixture.h"

namespace test_support {

inline void AppendWord(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutWord(std::vector<uint8_t>& out, size_t offset, uint16_t value) {
  out[offset] = static_cast<uint8_t>(value);
  out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The run-length encoding of a pixel sequence: repeats of up to 63 and every
// value of C0h and above become runs, the rest single bytes.
inline std::vector<uint8_t> PcxEncode(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < pixels.size()) {
    size_t n = 1;
    while (i + n < pixels.size() && pixels[i + n] == pixels[i] && n < 63) ++n;
    if (n > 1 || pixels[i] >= 0xC0) {
      out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(pixels[i]);
    } else {
      out.push_back(pixels[i]);
    }
    i += n;
  }
  return out;
}

// The 128-byte header: offsets 8 and 10 the last column and row, 12 and 14
// the width and height as the full-screen loader reads them.
inline std::vector<uint8_t> PcxHeader(uint16_t last_column, uint16_t last_row, uint16_t width,
                                      uint16_t height) {
  std::vector<uint8_t> header(128, 0);
  header[0] = 0x0A;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  PutWord(header, 8, last_column);
  PutWord(header, 10, last_row);
  PutWord(header, 12, width);
  PutWord(header, 14, height);
  header[65] = 1;
  PutWord(header, 66, width);
  return header;
}

// A palette of 8-bit components whose entry i is (i, i, i) shifted left by 2
// (so 6-bit i after the loader's shift), with the given overrides.
inline std::vector<uint8_t> GreyRampPalette() {
  std::vector<uint8_t> palette(768);
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(((i / 3) & 63) << 2);
  return palette;
}

// A whole member: header, the encoded data as given, then the palette.
inline std::vector<uint8_t> PcxMember(uint16_t width, uint16_t height,
                                      const std::vector<uint8_t>& data,
                                      const std::vector<uint8_t>& palette = GreyRampPalette()) {
  std::vector<uint8_t> out =
      PcxHeader(static_cast<uint16_t>(width - 1), static_cast<uint16_t>(height - 1), width, height);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

// A picture whose pixel (x, y) is pixel(x, y), encoded row by row.
template <typename PixelFunction>
std::vector<uint8_t> PcxPicture(uint16_t width, uint16_t height, PixelFunction pixel,
                                const std::vector<uint8_t>& palette = GreyRampPalette()) {
  std::vector<uint8_t> data;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>(pixel(x, y)));
    const auto encoded = PcxEncode(row);
    data.insert(data.end(), encoded.begin(), encoded.end());
  }
  return PcxMember(width, height, data, palette);
}

// An image record: the width word, the height word, the pixels.
inline std::vector<uint8_t> ImageRecord(uint16_t width, uint16_t height,
                                        const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  AppendWord(out, width);
  AppendWord(out, height);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

inline std::vector<uint8_t> SolidImage(uint16_t width, uint16_t height, uint8_t colour) {
  return ImageRecord(width, height, std::vector<uint8_t>(size_t{width} * height, colour));
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Image k of the set: 4 x 3 pixels of colour k + 1, so that what a face
// drawing left on the screen names the entry drawn.
inline std::vector<uint8_t> NumberedFaces(size_t count = 18) {
  std::vector<uint8_t> out;
  for (size_t k = 0; k < count; ++k) Append(out, SolidImage(4, 3, static_cast<uint8_t>(k + 1)));
  return out;
}

// A font of `count` glyphs: glyph c is (c % 4 + 2) pixels wide, 7 high, in
// colour 254, except that the space is 3 wide and blank.
inline uint16_t TestGlyphWidth(size_t code) {
  return code == ' ' ? 3 : static_cast<uint16_t>(code % 4 + 2);
}
inline std::vector<uint8_t> TestFont(size_t count = 128) {
  std::vector<uint8_t> out;
  for (size_t c = 0; c < count; ++c) {
    const uint16_t w = TestGlyphWidth(c);
    Append(out, SolidImage(w, 7, c == ' ' ? 0 : 254));
  }
  return out;
}

// The 53-byte configuration record.
struct ConfigFields {
  uint8_t sound_device = 0;
  uint8_t grey_palette = 0;
  uint8_t video_card = 0;
  uint8_t slow_dac_writes = 0;
};
inline std::vector<uint8_t> ConfigRecord(const ConfigFields& fields) {
  std::vector<uint8_t> record(runtime::Config::kSize, 0);
  record[0] = fields.sound_device;
  record[2] = fields.grey_palette;
  record[9] = fields.video_card;
  record[49] = fields.slow_dac_writes;
  return record;
}

// The members of a small complete intro: faces, font, the opening's
// picture and the script given.
inline std::vector<TestMember> IntroMembers(const std::string& script) {
  return {
      {"FACES.ICO", NumberedFaces()},
      {"TOVAK1.JFT", TestFont()},
      {"STARBASE.PCX", PcxPicture(320, 200, [](int x, int y) { return (x + y) % 64 + 1; })},
      {"INTRO.DLG", Bytes(script)},
  };
}

// Writes the bank "intro.-0" into the fixture's folder and points the bank
// module at it.
inline void InstallBank(SystemFixture& f, const std::vector<TestMember>& members) {
  f.folder.Write("intro.-0", BuildBank(members));
  f.system->bank.InitBank();
  f.system->bank.BankName = "intro.-0";
}

// Everything the text screen holds, row after row, 80 characters each.
inline std::string TextScreen(SystemFixture& f) {
  std::string text;
  const auto& bios = f.machine->video_bios();
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      text.push_back(static_cast<char>(bios.TextCharacter(row, column)));
    }
  }
  return text;
}

}  // namespace test_support
