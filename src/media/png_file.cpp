/*
 * Encodes and decodes PNG pictures through libpng. The writers check that the pixel count fits the
 * stated size, then use Encode, which sends the output to a file opened by Write or to a vector.
 * The readers share Read, which picks libpng's transforms and returns the rows in one block. A
 * libpng failure goes to OnError, which keeps the text in Messages and jumps back to the setjmp in
 * Encode or Read; the libpng structs are freed there and the text joins the caller's message.
 */
#include "media/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>

namespace png {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Callers may pass null when they don't want the reason.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// libpng's own reports: an error's text is kept for the caller's message (the
// default handler would print it), warnings are dropped.
struct Messages {
  std::string error;
};

// libpng requires that its error handler not return, so the jump ends the failed call and resumes
// at the setjmp of the Encode or Read that made `png`.
void OnError(png_structp png, png_const_charp text) {
  if (auto* messages = static_cast<Messages*>(png_get_error_ptr(png))) messages->error = text;
  png_longjmp(png, 1);
}

// Must be given even though it does nothing: with null, libpng would use its own handler, which
// prints.
void OnWarning(png_structp, png_const_charp) {}

std::string Detail(const Messages& messages) {
  return messages.error.empty() ? "" : " (" + messages.error + ")";
}

// Where libpng's output goes: a file, or bytes in memory.
struct Output {
  // Encode looks at `file` first and uses `bytes` only when `file` is null.
  FILE* file = nullptr;
  std::vector<uint8_t>* bytes = nullptr;
};

// libpng calls this for each piece of output; the io pointer is the vector that Encode gave to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  // No exception may pass through libpng's C frames.
  try {
    bytes->insert(bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

// A vector has nothing to flush, but with null libpng would fall back to its stdio flush and treat
// the vector as a FILE.
void FlushNothing(png_structp) {}

// `name` is what messages call the picture.
bool Encode(Output output, const std::string& name, uint32_t width, uint32_t height,
            int colour_type, const std::vector<Rgb>* palette, const uint8_t* pixels,
            size_t row_bytes, std::string* error, int level) {
  // Everything with a destructor exists before the setjmp: a longjmp out of
  // libpng skips destructors of objects made after it.
  Messages messages;
  std::vector<png_color> colours;
  if (palette) {
    for (const Rgb& c : *palette) colours.push_back(png_color{c[0], c[1], c[2]});
    // libpng refuses a palette without entries, so an empty one is written as a single black
    // colour.
    if (colours.empty()) colours.push_back(png_color{0, 0, 0});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Also right when `png` itself is null: the destroy call then does nothing.
    png_destroy_write_struct(&png, &info);
    SetError(error, "out of memory writing " + name);
    return false;
  }
  // setjmp returns 0 when first called; a libpng error in the calls below comes back here with 1.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "cannot write " + name + Detail(messages));
    return false;
  }
  if (output.file)
    png_init_io(png, output.file);
  else
    png_set_write_fn(png, output.bytes, AppendBytes, FlushNothing);
  png_set_compression_level(png, level);
  // At the fastest levels the pictures' flat runs of colour compress best
  // and quickest unfiltered: deflate finds the repeated pixels themselves,
  // and no time goes into trying filters (measured on the demo's frames).
  if (level <= 1) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // The depth is 8 even for a small palette, so an index takes one byte and the caller's rows go
  // out without packing.
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels + y * row_bytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Write(const std::filesystem::path& path, uint32_t width, uint32_t height, int colour_type,
           const std::vector<Rgb>* palette, const uint8_t* pixels, size_t row_bytes,
           std::string* error, int level) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    SetError(error, "cannot create " + path.string());
    return false;
  }
  if (!Encode(Output{file.get(), nullptr}, path.string(), width, height, colour_type, palette,
              pixels, row_bytes, error, level))
    return false;
  // The last bytes may still sit in stdio's buffer, so a full disk can show up only at this flush.
  // FileCloser ignores what fclose returns, so the check has to come before it.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    SetError(error, "cannot write " + path.string());
    return false;
  }
  return true;
}

struct Decoded {
  uint32_t width = 0, height = 0;
  // As the file states them, before the transforms: a 4-bit palette PNG keeps 4 here although its
  // pixels come out as bytes.
  int colour_type = 0, bit_depth = 0;
  std::vector<uint8_t> pixels;  // rows as libpng delivers them after the transforms
  std::vector<Rgb> palette;
};

// A regular file for reading, opened without waiting: a FIFO or a device
// under the name is refused instead of blocking the open or reading for ever.
File OpenRegular(const std::filesystem::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open " + path.string());
    return nullptr;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that is
  // read, even if the name is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetError(error, path.string() + " is not a regular file");
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  File file(::fdopen(fd, "rb"));
  // Once fdopen succeeds the FILE owns the descriptor and fclose closes it; only on failure must
  // it be closed by hand.
  if (!file) {
    ::close(fd);
    SetError(error, "cannot open " + path.string());
  }
  return file;
}

// `keep_alpha` counts only together with `expand_to_rgb`: the pixels are then 4 bytes each,
// otherwise 3, and without expansion they are 1-byte indices.
std::optional<Decoded> Read(const std::filesystem::path& path, bool expand_to_rgb,
                            std::string* error, bool keep_alpha = false) {
  File file = OpenRegular(path, error);
  if (!file) return std::nullopt;
  png_byte signature[8] = {};
  // A file shorter than 8 bytes gets the same message as one with a wrong signature.
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    SetError(error, path.string() + " is not a PNG file");
    return std::nullopt;
  }
  // As in Write: nothing with a destructor is made after the setjmp.
  Messages messages;
  Decoded result;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "out of memory reading " + path.string());
    return std::nullopt;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, path.string() + " is damaged" + Detail(messages));
    return std::nullopt;
  }
  png_init_io(png, file.get());
  // The signature check has already consumed these 8 bytes; without this libpng would look for
  // them again and fail.
  png_set_sig_bytes(png, 8);
  // A longer side makes png_read_info fail, so it is reported as damage, not by the size message
  // below.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  // Bounds the area before pixels are allocated: 65535 x 1024 is 67,107,840 pixels and passes the
  // limit of 67,108,864, while 65535 x 1025 is refused.
  if (uint64_t{result.width} * result.height > kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, path.string() + " is too large (" + std::to_string(result.width) + "x" +
                        std::to_string(result.height) + ")");
    return std::nullopt;
  }
  result.colour_type = png_get_color_type(png, info);
  result.bit_depth = png_get_bit_depth(png, info);
  if (expand_to_rgb) {
    if (result.bit_depth == 16) png_set_strip_16(png);
    if (result.colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (result.colour_type == PNG_COLOR_TYPE_GRAY ||
        result.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(png);
    }
    // Widens grey of 1, 2 or 4 bits to a full byte, scaled so that the brightest value becomes
    // 255.
    if (result.bit_depth < 8) png_set_expand(png);
    if (keep_alpha) {
      // Transparency of any kind becomes a fourth byte; opaque images get 255.
      if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    } else {
      // Keeps RgbImage's three bytes per pixel whether the transparency is an alpha channel or a
      // tRNS chunk.
      png_set_strip_alpha(png);
    }
  } else {
    if (result.colour_type != PNG_COLOR_TYPE_PALETTE) {
      png_destroy_read_struct(&png, &info, nullptr);
      SetError(error, path.string() + " is not an indexed (palette) PNG");
      return std::nullopt;
    }
    // Gives each index a byte of its own without changing its value: a row of five 4-bit pixels is
    // 3 bytes in the file and 5 here.
    if (result.bit_depth < 8) png_set_packing(png);
    png_colorp colours = nullptr;
    int count = 0;
    // `colours` points into libpng's info struct, which is destroyed below, so the entries are
    // copied.
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE) {
      for (int i = 0; i < count; ++i)
        result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  // Has to precede png_read_update_info, so that the passes of an interlaced PNG are merged into
  // full rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Valid only after the update, which accounts for the transforms: a row 10 pixels wide is 30
  // bytes as RGB, 40 as RGBA and 10 as indices.
  const size_t row_bytes = png_get_rowbytes(png, info);
  result.pixels.resize(row_bytes * result.height);
  rows.resize(result.height);
  // The pointers lead into `pixels`, so it must not be resized between here and png_read_image.
  for (uint32_t y = 0; y < result.height; ++y) rows[y] = result.pixels.data() + y * row_bytes;
  png_read_image(png, rows.data());
  // Reads on to the end of the file's chunks, so damage after the image data also fails the read.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

}  // namespace

bool WriteRgb(const std::filesystem::path& path, const RgbImage& image, std::string* error,
              int compression_level) {
  // The width is widened to size_t first; in 32 bits, 65536 x 65536 would wrap to 0.
  if (image.pixels.size() != size_t{image.width} * image.height * 3) {
    SetError(error, "image size does not match its pixels");
    return false;
  }
  return Write(path, image.width, image.height, PNG_COLOR_TYPE_RGB, nullptr, image.pixels.data(),
               size_t{image.width} * 3, error, compression_level);
}

bool EncodeRgb(const RgbImage& image, std::vector<uint8_t>& bytes, std::string* error,
               int compression_level) {
  // Cleared before the check, so a refused image doesn't leave an earlier picture's bytes behind.
  bytes.clear();
  if (image.pixels.size() != size_t{image.width} * image.height * 3) {
    SetError(error, "image size does not match its pixels");
    return false;
  }
  return Encode(Output{nullptr, &bytes}, "the picture", image.width, image.height,
                PNG_COLOR_TYPE_RGB, nullptr, image.pixels.data(), size_t{image.width} * 3, error,
                compression_level);
}

bool WriteIndexed(const std::filesystem::path& path, const IndexedImage& image,
                  std::string* error) {
  // An index is one byte, so entries past 256 could not be reached; too long a palette gets the
  // same message as a wrong size.
  if (image.pixels.size() != size_t{image.width} * image.height || image.palette.size() > 256) {
    SetError(error, "image size does not match its pixels");
    return false;
  }
  // A row is `width` bytes, one per index. Level 9 trades time for the smallest file.
  return Write(path, image.width, image.height, PNG_COLOR_TYPE_PALETTE, &image.palette,
               image.pixels.data(), image.width, error, 9);
}

std::optional<RgbImage> ReadRgb(const std::filesystem::path& path, std::string* error) {
  auto decoded = Read(path, true, error);
  if (!decoded) return std::nullopt;
  return RgbImage{decoded->width, decoded->height, std::move(decoded->pixels)};
}

std::optional<RgbaImage> ReadRgba(const std::filesystem::path& path, std::string* error) {
  auto decoded = Read(path, true, error, true);
  if (!decoded) return std::nullopt;
  return RgbaImage{decoded->width, decoded->height, std::move(decoded->pixels)};
}

std::optional<IndexedImage> ReadIndexed(const std::filesystem::path& path, std::string* error) {
  auto decoded = Read(path, false, error);
  if (!decoded) return std::nullopt;
  return IndexedImage{decoded->width, decoded->height, std::move(decoded->pixels),
                      std::move(decoded->palette)};
}

}  // namespace png
