/*
 * Converts between indexed images and PCX bytes in memory, in two ways. DecodePcx imitates the
 * player, with its buffered reader, its screen and its 6-bit palette, so its result shows what the
 * player would show. RemoveRowPadding instead decodes by the file's own bytes-per-line field and
 * passes the pixels to EncodePcx, which writes rows without padding. FixPcxSize checks the header,
 * takes that route only for padded rows, and then sets the size words. Failures come back as
 * nullopt with the reason in `error`, which may be null in these functions.
 */
#include "pcx/pcx_file.h"

#include <algorithm>

#include "gfx/pcx.h"
#include "gfx/pcx_decode.h"

namespace introkit {

namespace {

constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kRleEncoding = 1;
constexpr size_t kXminOffset = 4, kYminOffset = 6;
constexpr size_t kPlanesOffset = 65, kBytesPerLineOffset = 66, kPaletteInfoOffset = 68;
constexpr uint8_t kPaletteMarker = 0x0C;
// A run's count shares its byte with the two top bits that mark it, which leaves six bits: 63 at
// most.
constexpr unsigned kMaxRun = 63;

// Little-endian, with bytes past the end read as 0: 40h 01h gives 0140h, which is 320.
uint16_t Word(std::span<const uint8_t> file, size_t offset) {
  const uint8_t low = offset < file.size() ? file[offset] : 0;
  const uint8_t high = offset + 1 < file.size() ? file[offset + 1] : 0;
  return static_cast<uint16_t>(low | (high << 8));
}

// Keeps the low 16 bits and checks no bounds, so callers must hold at least offset + 2 bytes; here
// they have a full header first.
void PutWord(std::span<uint8_t> file, size_t offset, uint32_t value) {
  file[offset] = static_cast<uint8_t>(value);
  file[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The player's data reader: fills a 2048-byte buffer from the file and hands
// it out byte by byte. Near the end fewer bytes arrive and the rest of the
// buffer keeps what it held; past the end nothing arrives at all.
class BufferedReader {
 public:
  BufferedReader(std::span<const uint8_t> file, size_t start) : file_(file), position_(start) {}
  uint8_t Next() {
    // fill_ is 0 only before the first read, since each call leaves it at 1 or more. After the
    // last buffered byte it equals the buffer size, and the next call refills and starts again at
    // index 0.
    if (fill_ == 0 || fill_ + 1 > buffer_.size()) {
      const size_t left = position_ < file_.size() ? file_.size() - position_ : 0;
      const size_t count = std::min(left, buffer_.size());
      // Overwrites only the first `count` bytes. A last read of 100 bytes leaves the older ones
      // from index 100 on, and they are handed out next.
      std::copy_n(file_.begin() + position_, count, buffer_.begin());
      position_ += count;
      fill_ = 0;
    }
    return buffer_[fill_++];
  }

 private:
  std::span<const uint8_t> file_;
  size_t position_;
  std::array<uint8_t, gfx::kPcxReadBufferSize> buffer_{};
  size_t fill_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodePcx(const png::IndexedImage& image, std::string* error) {
  if (image.width == 0 || image.height == 0 || image.width > kScreenWidth ||
      image.height > kScreenHeight) {
    if (error) {
      *error = "picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               "; the player shows 1x1 up to 320x200";
    }
    return std::nullopt;
  }
  // The encoder indexes pixels by width and height without further checks, so the count must match
  // exactly. The product is taken in size_t.
  if (image.palette.size() > 256 || image.pixels.size() != size_t{image.width} * image.height) {
    if (error) *error = "image pixels or palette do not match its size";
    return std::nullopt;
  }
  // Header fields not set below stay 0, Xmin and Ymin among them, which is why the last column and
  // row are simply the size less one.
  std::vector<uint8_t> out(kPcxHeaderSize, 0);
  out[0] = kManufacturer;
  out[1] = kVersion;
  out[2] = kRleEncoding;
  out[3] = 8;  // bits per pixel
  PutWord(out, gfx::kPcxLastColumnOffset, image.width - 1);
  PutWord(out, gfx::kPcxLastRowOffset, image.height - 1);
  PutWord(out, gfx::kPcxWidthOffset, image.width);
  PutWord(out, gfx::kPcxHeightOffset, image.height);
  out[kPlanesOffset] = 1;
  // Exactly the width, odd or even: the player decodes `width` pixels a row
  // and knows nothing of padding.
  PutWord(out, kBytesPerLineOffset, image.width);
  PutWord(out, kPaletteInfoOffset, 1);

  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + size_t{y} * image.width;
    uint32_t x = 0;
    // x starts at 0 for each row and the run stops at the width, so no run crosses into the next
    // row. A hundred equal pixels of 05h become FFh 05h (63) and E5h 05h (37); a lone C1h pixel
    // becomes C1h C1h, a run of one.
    while (x < image.width) {
      const uint8_t value = row[x];
      unsigned run = 1;
      while (x + run < image.width && run < kMaxRun && row[x + run] == value) ++run;
      // A single pixel below C0h stands for itself; anything else needs a count.
      if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(value);
      x += run;
    }
  }
  out.push_back(kPaletteMarker);
  // Writes 256 entries however short the image's palette is, so the palette fills the last 768
  // bytes, where the decoders look for it.
  for (size_t i = 0; i < 256; ++i) {
    const png::Rgb colour = i < image.palette.size() ? image.palette[i] : png::Rgb{};
    out.insert(out.end(), colour.begin(), colour.end());
  }
  return out;
}

namespace {

// The picture of a PCX whose rows carry padding, decoded the standard way
// (runs may cross rows) and encoded again without it. Header fields other
// than the sizes start afresh; the palette stays.
std::optional<std::vector<uint8_t>> RemoveRowPadding(std::span<const uint8_t> file, uint16_t width,
                                                     uint16_t height, uint16_t bytes_per_line,
                                                     std::string* error) {
  // Checked before decoding, which also bounds the row buffer: at most 200 rows of 65535 bytes.
  if (width > kScreenWidth || height > kScreenHeight) {
    if (error) {
      *error = "rows are padded to " + std::to_string(bytes_per_line) + " bytes, and a " +
               std::to_string(width) + "x" + std::to_string(height) +
               " picture is too large to re-encode for the player";
    }
    return std::nullopt;
  }
  // 0 stands for a file too short for header, marker and palette; a real start is at least 129.
  const size_t palette_start = file.size() >= kPcxHeaderSize + 1 + gfx::kPcxPaletteBytes
                                   ? file.size() - gfx::kPcxPaletteBytes
                                   : 0;
  if (palette_start == 0 || file[palette_start - 1] != kPaletteMarker) {
    if (error) *error = "rows are padded, and the file does not end in 0Ch and a 768-byte palette";
    return std::nullopt;
  }
  const size_t data_end = palette_start - 1;
  std::vector<uint8_t> rows;
  rows.reserve(size_t{bytes_per_line} * height);
  size_t at = kPcxHeaderSize;
  // Runs may cross row ends here, so bytes are gathered as one stream and cut into rows later. The
  // last run may overshoot the total; the surplus is never copied.
  while (rows.size() < size_t{bytes_per_line} * height && at < data_end) {
    const uint8_t b = file[at++];
    if ((b & 0xC0) == 0xC0) {
      // A count with no value byte before the marker ends the data, and the size check below then
      // refuses the picture unless enough bytes were gathered.
      if (at >= data_end) break;
      rows.insert(rows.end(), b & 0x3F, file[at++]);
    } else {
      rows.push_back(b);
    }
  }
  if (rows.size() < size_t{bytes_per_line} * height) {
    if (error) *error = "rows are padded, and the picture data ends early";
    return std::nullopt;
  }
  png::IndexedImage image{width, height, {}, {}};
  for (uint32_t y = 0; y < height; ++y) {
    // Steps by the padded length but copies only the width: with 5 pixels in rows of 6 bytes, row
    // 1 starts at byte 6 and byte 5 is dropped.
    const auto row = rows.begin() + size_t{y} * bytes_per_line;
    image.pixels.insert(image.pixels.end(), row, row + width);
  }
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* c = file.data() + palette_start + i * 3;
    image.palette.push_back({c[0], c[1], c[2]});
  }
  return EncodePcx(image, error);
}

}  // namespace

std::vector<png::Rgb> PcxPalette(std::span<const uint8_t> file) {
  std::vector<png::Rgb> palette(256);
  const auto bytes = file.last(gfx::kPcxPaletteBytes);
  for (size_t i = 0; i < 256; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      // Loses the two low bits as the DAC does: 100 becomes 25 and is shown as 101, while 255
      // becomes 63 and comes back as 255.
      palette[i][c] = DacTo8Bit(static_cast<uint8_t>(bytes[i * 3 + c] >> 2));
    }
  }
  return palette;
}

std::optional<std::string> PcxFileProblem(std::span<const uint8_t> file) {
  // Comes first because the checks below index the header, and DecodePcx subtracts header and
  // palette from the file size without a test of its own.
  if (file.size() < kPcxHeaderSize + gfx::kPcxPaletteBytes) {
    return "only " + std::to_string(file.size()) +
           " bytes: too short for a 128-byte header and a 768-byte palette";
  }
  if (file[0] != kManufacturer) return "not a PCX file (its first byte is not 0Ah)";
  if (file[2] != kRleEncoding) {
    return "PCX encoding " + std::to_string(file[2]) + "; the player reads only run-length (1)";
  }
  return std::nullopt;
}

std::optional<png::IndexedImage> DecodePcx(std::span<const uint8_t> file, PcxGeometry geometry,
                                           std::string* error) {
  if (const auto problem = PcxFileProblem(file)) {
    if (error) *error = *problem;
    return std::nullopt;
  }
  uint32_t width = 0, height = 0;
  if (geometry == PcxGeometry::kFullScreen) {
    width = Word(file, gfx::kPcxWidthOffset);
    height = Word(file, gfx::kPcxHeightOffset);
  } else {
    // Widened before adding, so FFFFh gives 65536 instead of wrapping to 0. Xmin and Ymin play no
    // part, and only the full-screen words can yield an empty picture.
    width = uint32_t{Word(file, gfx::kPcxLastColumnOffset)} + 1;
    height = uint32_t{Word(file, gfx::kPcxLastRowOffset)} + 1;
  }
  if (width == 0 || height == 0) {
    if (error) {
      *error = "picture is " + std::to_string(width) + "x" + std::to_string(height) +
               ": the player draws nothing";
    }
    return std::nullopt;
  }
  std::vector<uint8_t> screen(kScreenWidth * kScreenHeight, 0);
  BufferedReader reader(file, gfx::kPcxDataOffset);
  // The data lies between the header and the palette; one byte more than
  // that tells a picture whose sizes reach past it.
  const uint64_t data_bytes = file.size() - kPcxHeaderSize - gfx::kPcxPaletteBytes;
  // Counts the bytes the decoder asks for. A 1000-byte file has 104 outside header and palette, so
  // taking a 105th means the sizes ask for too much.
  uint64_t taken = 0;
  gfx::DecodePcxRows(
      [&reader, &taken] {
        ++taken;
        return reader.Next();
      },
      gfx::PcxRows{0, width, height, kScreenWidth, data_bytes + 1}, screen);
  if (taken > data_bytes) {
    if (error) {
      *error = "picture is " + std::to_string(width) + "x" + std::to_string(height) +
               ", more than its " + std::to_string(data_bytes) + " bytes of pixel data hold";
    }
    return std::nullopt;
  }

  png::IndexedImage image;
  // The sizes may exceed the screen; only the part that lies on it is returned.
  image.width = std::min(width, kScreenWidth);
  image.height = std::min(height, kScreenHeight);
  image.pixels.resize(size_t{image.width} * image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    // Screen rows are 320 apart, image rows only their width: for a width of 100, row 2 goes from
    // 640 to 200.
    std::copy_n(screen.begin() + y * kScreenWidth, image.width,
                image.pixels.begin() + size_t{y} * image.width);
  }
  image.palette = PcxPalette(file);
  return image;
}

// `file` is touched only after the last refusal, so on nullopt it still holds the caller's bytes.
std::optional<PcxSizeFix> FixPcxSize(std::vector<uint8_t>& file, std::string* error) {
  auto refuse = [error](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  // Makes the fixed header offsets below valid to index. The palette is not checked here, only
  // when padding has to be removed.
  if (file.size() < kPcxHeaderSize || file[0] != kManufacturer) {
    return refuse("not a PCX file (no 128-byte header starting with 0Ah)");
  }
  if (file[2] != kRleEncoding) {
    return refuse("PCX encoding " + std::to_string(file[2]) +
                  "; the player reads only run-length (1)");
  }
  if (file[3] != 8 || file[kPlanesOffset] != 1) {
    return refuse("has " + std::to_string(file[kPlanesOffset]) + " plane(s) of " +
                  std::to_string(file[3]) +
                  " bits per pixel; the player reads only 256-colour pictures (1 plane of 8 bits)");
  }
  const int32_t xmin = Word(file, kXminOffset), ymin = Word(file, kYminOffset);
  const int32_t xmax = Word(file, gfx::kPcxLastColumnOffset);
  const int32_t ymax = Word(file, gfx::kPcxLastRowOffset);
  if (xmax < xmin || ymax < ymin) return refuse("Xmax/Ymax lie before Xmin/Ymin");
  PcxSizeFix fix;
  fix.old_width = Word(file, gfx::kPcxWidthOffset);
  fix.old_height = Word(file, gfx::kPcxHeightOffset);
  // Both ends count: Xmin 10 and Xmax 329 give 320. The full range 0 to 65535 gives 65536, which
  // the cast turns into 0 for the next check to catch.
  fix.width = static_cast<uint16_t>(xmax - xmin + 1);
  fix.height = static_cast<uint16_t>(ymax - ymin + 1);
  if (fix.width == 0 || fix.height == 0) return refuse("picture of 65536 pixels a side");
  const uint16_t bytes_per_line = Word(file, kBytesPerLineOffset);
  if (bytes_per_line < fix.width) {
    return refuse("rows hold " + std::to_string(bytes_per_line) + " bytes for " +
                  std::to_string(fix.width) + " pixels");
  }
  if (bytes_per_line > fix.width) {
    // On failure the reason is already in `error`. The result is a separate vector, so replacing
    // `file` afterwards does not disturb the decoding that read from it.
    auto unpadded = RemoveRowPadding(file, fix.width, fix.height, bytes_per_line, error);
    if (!unpadded) return std::nullopt;
    file = std::move(*unpadded);
    fix.padded_row = bytes_per_line;
  }
  // Needed for a file without padding, whose other bytes, Xmin and Ymin included, stay as they
  // were; a re-encoded one already holds these values.
  PutWord(file, gfx::kPcxWidthOffset, fix.width);
  PutWord(file, gfx::kPcxHeightOffset, fix.height);
  return fix;
}

}  // namespace introkit
