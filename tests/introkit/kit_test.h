// Shared by the toolkit's tests: running the real introkit in a folder, and
// small pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "media/png_file.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace introkit::test {

using Bytes = std::vector<uint8_t>;

// The toolkit's fixture files, in tests/introkit/data.
inline std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(INTRO_TEST_DATA).parent_path() / "introkit" / "data" / name;
}

// Text-like member data: words from a small vocabulary, so with many repeats.
inline Bytes SampleText(size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {"the ",   "picture ",    "fades ", "in, ",   "and ", "a ",
                                       "voice ", "speaks.\r\n", "Stars ", "drift ", "by "};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const std::string word = kWords[rng() % std::size(kWords)];
    out.insert(out.end(), word.begin(), word.end());
  }
  out.resize(size);
  return out;
}

// Picture-like member data: runs of one colour of random lengths.
inline Bytes SamplePicture(size_t size, uint32_t seed = 2) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) out.insert(out.end(), 1 + rng() % 40, static_cast<uint8_t>(rng()));
  out.resize(size);
  return out;
}

inline test_support::ProcessResult Kit(const test_support::TempFolder& folder,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{INTROKIT_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return test_support::RunProcess(argv, folder.path());
}

// A palette whose entries all differ and carry low bits (so that a 6-bit
// conversion shows).
inline std::vector<png::Rgb> RampPalette(size_t count = 256) {
  std::vector<png::Rgb> palette(count);
  for (size_t i = 0; i < count; ++i) {
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>((i * 7) & 0xFF)};
  }
  return palette;
}

// Pixels that vary over the picture, including values of C0h and above.
inline png::IndexedImage Pattern(uint32_t width, uint32_t height) {
  png::IndexedImage image{width, height, std::vector<uint8_t>(size_t{width} * height),
                          RampPalette()};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      image.pixels[size_t{y} * width + x] = static_cast<uint8_t>(x / 3 * 17 + y * 29);
    }
  }
  return image;
}

inline void WritePng(const test_support::TempFolder& folder, const std::string& name,
                     const png::IndexedImage& image) {
  std::string error;
  ASSERT_TRUE(png::WriteIndexed(folder / name, image, &error)) << error;
}

inline png::IndexedImage ReadPng(const test_support::TempFolder& folder, const std::string& name) {
  std::string error;
  auto image = png::ReadIndexed(folder / name, &error);
  EXPECT_TRUE(image) << error;
  return image ? *image : png::IndexedImage{};
}

}  // namespace introkit::test
