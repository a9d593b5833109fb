#include "media/png_page.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <optional>

namespace png {

namespace {

// The decoded pictures live in a tree of their own beside the project's
// files, one file a PNG, at the PNG's absolute path under this folder.
constexpr char kDecodedRoot[] = "/.decoded-png";

enum class Kind : char { kIndexed = 'I', kRgba = 'R', kRefused = 'E' };

std::filesystem::path DecodedPath(const std::filesystem::path& png) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(png, ec).lexically_normal();
  return std::filesystem::path(kDecodedRoot) / absolute.relative_path();
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

void PutWord(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool Keep(const std::filesystem::path& png, Kind kind, const std::string& body,
          std::string* error) {
  const std::filesystem::path file = DecodedPath(png);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(kind));
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  if (out.flush()) return true;
  SetError(error, "cannot keep the decoded picture of " + png.string());
  return false;
}

struct Decoded {
  Kind kind = Kind::kRefused;
  uint32_t width = 0, height = 0;
  std::vector<Rgb> palette;     // kIndexed
  std::vector<uint8_t> alpha;   // kIndexed: per palette entry, 255 past its end
  std::vector<uint8_t> pixels;  // kIndexed: indexes; kRgba: RGBA
  std::string refusal;          // kRefused
};

struct Reader {
  std::string bytes;
  size_t at = 0;
  bool ok = true;
  uint32_t Word() {
    if (at + 4 > bytes.size()) return ok = false, 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    at += 4;
    return value;
  }
  std::vector<uint8_t> Take(size_t count) {
    if (count > bytes.size() - at) return ok = false, std::vector<uint8_t>{};
    std::vector<uint8_t> out(bytes.begin() + at, bytes.begin() + at + count);
    at += count;
    return out;
  }
};

// The kept picture in one read: taken a byte at a time through the stream,
// a frame of an animation costs milliseconds in the page, where each of
// those calls passes through the exceptions' wrappers. Larger than any
// picture Keep writes, it is refused as empty.
std::string ReadWhole(std::ifstream& in) {
  constexpr uint64_t kMaxKept = 1 + 8 + 4 * kMaxPixels + 256 * 4;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size <= 0 || static_cast<uint64_t>(size) > kMaxKept) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) return {};
  return bytes;
}

// The PNG's decoded picture, or the readers' message: the same checks of
// the file itself as png_file.cpp's, then the page's decoding.
std::optional<Decoded> Load(const std::filesystem::path& png, std::string* error) {
  struct stat info {};
  if (::stat(png.c_str(), &info) != 0) {
    SetError(error, "cannot open " + png.string());
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    SetError(error, png.string() + " is not a regular file");
    return std::nullopt;
  }
  std::ifstream in(DecodedPath(png), std::ios::binary);
  if (!in) {
    // Only files the page saw as PNGs (by their names) are decoded.
    SetError(error, png.string() + " is not a PNG file");
    return std::nullopt;
  }
  Reader reader{ReadWhole(in)};
  Decoded decoded;
  if (reader.bytes.empty()) reader.ok = false;
  decoded.kind = reader.ok ? static_cast<Kind>(reader.bytes[reader.at++]) : Kind::kRefused;
  if (decoded.kind == Kind::kRefused) {
    SetError(error, png.string() + " " + reader.bytes.substr(reader.ok ? 1 : 0));
    return std::nullopt;
  }
  decoded.width = reader.Word();
  decoded.height = reader.Word();
  if (uint64_t{decoded.width} * decoded.height > kMaxPixels || decoded.width > kMaxSide ||
      decoded.height > kMaxSide) {
    SetError(error, png.string() + " is too large (" + std::to_string(decoded.width) + "x" +
                        std::to_string(decoded.height) + ")");
    return std::nullopt;
  }
  const size_t pixels = size_t{decoded.width} * decoded.height;
  if (decoded.kind == Kind::kIndexed) {
    const uint32_t colours = reader.Word();
    const std::vector<uint8_t> rgb = reader.Take(size_t{colours} * 3);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      decoded.palette.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    decoded.alpha = reader.Take(reader.Word());
    decoded.pixels = reader.Take(pixels);
  } else {
    decoded.pixels = reader.Take(pixels * 4);
  }
  if (!reader.ok || decoded.palette.size() > 256) {
    SetError(error, png.string() + " is damaged");
    return std::nullopt;
  }
  return decoded;
}

// Every pixel in RGBA, as libpng expands a palette PNG (its tRNS as alpha).
std::vector<uint8_t> AsRgba(const Decoded& decoded) {
  if (decoded.kind == Kind::kRgba) return decoded.pixels;
  std::vector<uint8_t> rgba;
  rgba.reserve(decoded.pixels.size() * 4);
  for (uint8_t index : decoded.pixels) {
    const Rgb colour = index < decoded.palette.size() ? decoded.palette[index] : Rgb{0, 0, 0};
    rgba.insert(rgba.end(), colour.begin(), colour.end());
    rgba.push_back(index < decoded.alpha.size() ? decoded.alpha[index] : 255);
  }
  return rgba;
}

}  // namespace

namespace page {

bool SupplyIndexed(const std::filesystem::path& png, const IndexedImage& image,
                   const std::vector<uint8_t>& alpha, std::string* error) {
  if (image.pixels.size() != size_t{image.width} * image.height || image.palette.size() > 256 ||
      alpha.size() > 256) {
    SetError(error, png.string() + " is damaged");
    return false;
  }
  std::string body;
  PutWord(body, image.width);
  PutWord(body, image.height);
  PutWord(body, static_cast<uint32_t>(image.palette.size()));
  for (const Rgb& colour : image.palette) body.append(colour.begin(), colour.end());
  PutWord(body, static_cast<uint32_t>(alpha.size()));
  body.append(alpha.begin(), alpha.end());
  body.append(image.pixels.begin(), image.pixels.end());
  return Keep(png, Kind::kIndexed, body, error);
}

bool SupplyRgba(const std::filesystem::path& png, const RgbaImage& image, std::string* error) {
  if (image.pixels.size() != size_t{image.width} * image.height * 4) {
    SetError(error, png.string() + " is damaged");
    return false;
  }
  std::string body;
  PutWord(body, image.width);
  PutWord(body, image.height);
  body.append(image.pixels.begin(), image.pixels.end());
  return Keep(png, Kind::kRgba, body, error);
}

bool SupplyRefusal(const std::filesystem::path& png, const std::string& what, std::string* error) {
  return Keep(png, Kind::kRefused, what, error);
}

void ForgetAll() {
  std::error_code ec;
  std::filesystem::remove_all(kDecodedRoot, ec);
}

}  // namespace page

// The page writes no PNG files: what the toolkit would write as one (a
// preview, a capture) it shows itself.
bool WriteRgb(const std::filesystem::path& path, const RgbImage&, std::string* error, int) {
  SetError(error, path.string() + ": the page writes no PNG files");
  return false;
}

bool EncodeRgb(const RgbImage&, std::vector<uint8_t>& bytes, std::string* error, int) {
  bytes.clear();
  SetError(error, "the page writes no PNG files");
  return false;
}

bool WriteIndexed(const std::filesystem::path& path, const IndexedImage&, std::string* error) {
  SetError(error, path.string() + ": the page writes no PNG files");
  return false;
}

std::optional<RgbImage> ReadRgb(const std::filesystem::path& path, std::string* error) {
  const auto decoded = Load(path, error);
  if (!decoded) return std::nullopt;
  const std::vector<uint8_t> rgba = AsRgba(*decoded);
  RgbImage image{decoded->width, decoded->height, {}};
  image.pixels.reserve(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size(); i += 4)
    image.pixels.insert(image.pixels.end(), &rgba[i], &rgba[i + 3]);
  return image;
}

std::optional<RgbaImage> ReadRgba(const std::filesystem::path& path, std::string* error) {
  const auto decoded = Load(path, error);
  if (!decoded) return std::nullopt;
  return RgbaImage{decoded->width, decoded->height, AsRgba(*decoded)};
}

std::optional<IndexedImage> ReadIndexed(const std::filesystem::path& path, std::string* error) {
  auto decoded = Load(path, error);
  if (!decoded) return std::nullopt;
  if (decoded->kind != Kind::kIndexed) {
    SetError(error, path.string() + " is not an indexed (palette) PNG");
    return std::nullopt;
  }
  return IndexedImage{decoded->width, decoded->height, std::move(decoded->pixels),
                      std::move(decoded->palette)};
}

}  // namespace png
