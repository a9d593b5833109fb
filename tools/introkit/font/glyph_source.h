// Glyphs from the fonts people have: TrueType, OpenType, BDF and PCF fonts
// read through FreeType, drawn as one-bit glyphs at a pixel size, so that
// they can join a font of the player's as its own glyphs are drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace introkit {

// A glyph as ink on a grid, placed against the pen: `left` columns right of
// it, its top row `top` rows above the baseline.
struct InkGlyph {
  int width = 0, height = 0;
  int left = 0, top = 0;
  int advance = 0;           // pixels the pen moves on
  std::vector<uint8_t> ink;  // width x height, 1 for ink
};

class GlyphSource {
 public:
  // nullopt and a reason when FreeType cannot read the font.
  static std::optional<GlyphSource> Open(const std::filesystem::path& path, std::string* error);
  // The same from the font file's bytes; `name` names it in messages.
  static std::optional<GlyphSource> FromBytes(std::vector<uint8_t> bytes,
                                              const std::filesystem::path& name,
                                              std::string* error);

  // Picks the size whose capital H is `cap_height` rows tall (for a bitmap
  // font, the strike nearest to that). False and a reason when no size
  // works.
  bool SizeForCapHeight(int cap_height, std::string* error);

  // For a font without outlines: its first strike's rows over and under
  // the baseline. nullopt for an outline font.
  std::optional<std::pair<int, int>> BitmapAscentDescent() const;

  bool Has(char32_t character) const;
  // The glyph of a Unicode character (for a bitmap font without a Unicode
  // map, of that code in the font's own encoding), or nullopt: also for a
  // glyph larger than 200 pixels or placed further than that from the pen.
  std::optional<InkGlyph> Glyph(char32_t character) const;

  // The glyph at the chosen size or, for an outline font whose glyph at
  // that size reaches more than `above` rows over the baseline or `below`
  // rows under it, at the largest smaller size at which it fits with as
  // many parts (a capital keeps its accent, apart from the letter). When
  // none fits, at the chosen size.
  std::optional<InkGlyph> GlyphWithin(char32_t character, int above, int below) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  struct Face;
  std::shared_ptr<Face> face_;
  std::filesystem::path path_;
};

}  // namespace introkit
