// PNG files for the capture and the toolkit: RGB and indexed images.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace png {

using Rgb = std::array<uint8_t, 3>;

struct RgbImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height x 3
};

struct RgbaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height x 4, alpha last
};

// What the readers take: sides up to 65535 (the toolkit's records go that
// wide), but no more pixels than a picture of 8192 x 8192, so that a hostile
// header cannot make the reader allocate gigabytes.
inline constexpr uint32_t kMaxSide = 65535;
inline constexpr uint64_t kMaxPixels = uint64_t{8192} * 8192;

struct IndexedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height palette indices
  std::vector<Rgb> palette;     // up to 256 entries
};

// Fast compression suits the capture, which writes many frames.
bool WriteRgb(const std::filesystem::path& path, const RgbImage& image,
              std::string* error = nullptr, int compression_level = 3);
// The file's bytes in memory (replacing what `bytes` held), for a writer
// that puts them where and when it chooses; false with a message when
// libpng fails or memory runs out.
bool EncodeRgb(const RgbImage& image, std::vector<uint8_t>& bytes, std::string* error = nullptr,
               int compression_level = 3);
bool WriteIndexed(const std::filesystem::path& path, const IndexedImage& image,
                  std::string* error = nullptr);
// Any PNG, expanded to 8-bit RGB.
std::optional<RgbImage> ReadRgb(const std::filesystem::path& path, std::string* error = nullptr);
// Any PNG, expanded to 8-bit RGB with its transparency as alpha (255 where
// it has none).
std::optional<RgbaImage> ReadRgba(const std::filesystem::path& path, std::string* error = nullptr);
// A palette PNG with 8 bits or fewer per pixel; other kinds are refused.
std::optional<IndexedImage> ReadIndexed(const std::filesystem::path& path,
                                        std::string* error = nullptr);

}  // namespace png
