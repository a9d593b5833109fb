#include "font/glyph_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

#include "file_io.h"

namespace introkit {

namespace {

// The fonts people have reach some tens of megabytes (a collection with
// the CJK ideographs); more than this is no font.
constexpr uint64_t kMaxFontFileBytes = uint64_t{64} << 20;

// A glyph side beyond this is no glyph for a 320x200 screen.
constexpr int kMaxPixelSize = 200;

// FreeType's own texts of its errors, which its library leaves out unless
// built to keep them.
struct ErrorText {
  int code;
  const char* text;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
  { 0, nullptr }          \
  }                       \
  ;
constexpr ErrorText kErrorTexts[] =
#include FT_ERRORS_H

    std::string FreeTypeError(FT_Error error) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.text && entry.code == error) return entry.text;
  }
  return "FreeType error " + std::to_string(error);
}

// Runs of rows with ink, parted by rows without: an accent over its letter
// is a run of its own.
int InkBands(const InkGlyph& glyph) {
  int bands = 0;
  bool inked_before = false;
  for (int y = 0; y < glyph.height; ++y) {
    const auto row = glyph.ink.begin() + static_cast<ptrdiff_t>(y) * glyph.width;
    const bool inked = std::any_of(row, row + glyph.width, [](uint8_t v) { return v != 0; });
    bands += inked && !inked_before;
    inked_before = inked;
  }
  return bands;
}

}  // namespace

struct GlyphSource::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixels = 0;              // the chosen size of an outline font
  std::vector<uint8_t> bytes;  // the file, for a face read from memory
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::optional<GlyphSource> GlyphSource::Open(const std::filesystem::path& path,
                                             std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = path.string() + ": not a regular file";
    return std::nullopt;
  }
  std::string read_error;
  auto bytes = ReadFile(path, &read_error, kMaxFontFileBytes);
  if (!bytes) {
    if (error) *error = read_error;
    return std::nullopt;
  }
  return FromBytes(std::move(*bytes), path, error);
}

std::optional<GlyphSource> GlyphSource::FromBytes(std::vector<uint8_t> bytes,
                                                  const std::filesystem::path& name,
                                                  std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = name.string() + ": " + why;
    return std::nullopt;
  };
  auto face = std::make_shared<Face>();
  face->bytes = std::move(bytes);
  if (const FT_Error e = FT_Init_FreeType(&face->library)) return fail(FreeTypeError(e));
  if (const FT_Error e =
          FT_New_Memory_Face(face->library, face->bytes.data(),
                             static_cast<FT_Long>(face->bytes.size()), 0, &face->face)) {
    return fail("not a font FreeType reads (" + FreeTypeError(e) + ")");
  }
  // Prefer a Unicode map; a bitmap font without one keeps its own codes.
  if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0 && face->face->num_charmaps > 0) {
    FT_Set_Charmap(face->face, face->face->charmaps[0]);
  }
  if (!FT_IS_SCALABLE(face->face) && face->face->num_fixed_sizes > 0) {
    FT_Select_Size(face->face, 0);
  }
  GlyphSource source;
  source.face_ = std::move(face);
  source.path_ = name;
  return source;
}

std::optional<std::pair<int, int>> GlyphSource::BitmapAscentDescent() const {
  const FT_Face face = face_->face;
  if (FT_IS_SCALABLE(face)) return std::nullopt;
  return std::pair{static_cast<int>(face->size->metrics.ascender >> 6),
                   static_cast<int>(-(face->size->metrics.descender >> 6))};
}

bool GlyphSource::SizeForCapHeight(int cap_height, std::string* error) {
  FT_Face face = face_->face;
  auto h_rows = [&]() -> int {
    const auto glyph = Glyph(U'H');
    return glyph ? glyph->height : -1;
  };
  if (FT_IS_SCALABLE(face)) {
    for (int pixels = 1; pixels <= kMaxPixelSize; ++pixels) {
      if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) continue;
      if (h_rows() >= cap_height) {
        face_->pixels = pixels;
        return true;
      }
    }
    if (error)
      *error = path_.string() + ": no size draws a capital H " + std::to_string(cap_height) +
               " rows tall";
    return false;
  }
  if (face->num_fixed_sizes < 1) {
    if (error) *error = path_.string() + ": the font has neither outlines nor bitmaps";
    return false;
  }
  int best = 0, best_distance = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if (FT_Select_Size(face, i) != 0) continue;
    const int rows = h_rows();
    const int distance = rows < 0 ? kMaxPixelSize : std::abs(rows - cap_height);
    if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
  }
  FT_Select_Size(face, best);
  return true;
}

bool GlyphSource::Has(char32_t character) const {
  return FT_Get_Char_Index(face_->face, character) != 0;
}

std::optional<InkGlyph> GlyphSource::GlyphWithin(char32_t character, int above, int below) const {
  const std::optional<InkGlyph> chosen = Glyph(character);
  auto fits = [&](const InkGlyph& glyph) {
    return glyph.top <= above && glyph.height - glyph.top <= below;
  };
  if (!chosen || fits(*chosen) || face_->pixels == 0) return chosen;
  FT_Face face = face_->face;
  std::optional<InkGlyph> found;
  // At some small sizes the hinting merges an accent into its letter or
  // drops it; such a size would fit and show another letter.
  const int parts = InkBands(*chosen);
  for (int pixels = face_->pixels - 1; pixels >= 1 && !found; --pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) continue;
    const auto smaller = Glyph(character);
    if (smaller && fits(*smaller) && InkBands(*smaller) == parts) found = smaller;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(face_->pixels));
  return found ? found : chosen;
}

std::optional<InkGlyph> GlyphSource::Glyph(char32_t character) const {
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, character);
  if (index == 0) return std::nullopt;
  // One bit per pixel: the player's glyphs have no shades between ink and
  // background.
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
    return std::nullopt;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pitch < 0) return std::nullopt;  // rows stored bottom up: not what rendering gives
  if (static_cast<int>(bitmap.width) > kMaxPixelSize ||
      static_cast<int>(bitmap.rows) > kMaxPixelSize) {
    return std::nullopt;
  }
  // Placements beyond a screen's size are no glyph for the panel (and would
  // make records too large to hold).
  const long advance = (slot->advance.x + 32) >> 6;
  if (std::abs(slot->bitmap_left) > kMaxPixelSize || std::abs(slot->bitmap_top) > kMaxPixelSize ||
      advance < 0 || advance > kMaxPixelSize) {
    return std::nullopt;
  }
  InkGlyph glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>(advance);
  glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      uint8_t on;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        on = (row[x / 8] >> (7 - x % 8)) & 1;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        on = row[x] >= 128;
      } else {
        return std::nullopt;
      }
      glyph.ink[static_cast<size_t>(y) * glyph.width + x] = on;
    }
  }
  return glyph;
}

}  // namespace introkit
