/*
 * Learns how an existing font is drawn and draws new glyphs to match. LearnStyle works out the ink
 * and shadow colours, the record height and the baseline from the font's own pixels; DrawInStyle
 * paints an InkGlyph by such a style, and WithGlyphs puts the finished records into the font at
 * their codes.
 */
#include "font/font_style.h"

#include <algorithm>
#include <array>
#include <map>

namespace introkit {

namespace {

constexpr uint8_t kCapital = 'H';

bool HasInk(const ImageRecord& record) {
  return std::any_of(record.pixels.begin(), record.pixels.end(), [](uint8_t p) { return p != 0; });
}

// Reads as colour 0 outside the record, so LearnStyle can look at the neighbour above and left of
// an edge pixel.
uint8_t Pixel(const ImageRecord& record, int x, int y) {
  if (x < 0 || y < 0 || x >= record.width || y >= static_cast<int>(record.Rows())) return 0;
  return record.pixels[static_cast<size_t>(y) * record.width + static_cast<size_t>(x)];
}

// The rows from the first to the last that hold the ink colour.
std::optional<std::pair<int, int>> InkRows(const ImageRecord& record, uint8_t ink) {
  std::optional<std::pair<int, int>> rows;
  for (int y = 0; y < static_cast<int>(record.Rows()); ++y) {
    for (int x = 0; x < record.width; ++x) {
      if (Pixel(record, x, y) != ink) continue;
      if (!rows) rows = std::pair{y, y};
      rows->second = y;
    }
  }
  return rows;
}

}  // namespace

// A record without ink counts as a missing glyph, because gaps are filled with blank records. The
// space is the exception, being blank by nature.
bool HasGlyph(std::span<const ImageRecord> glyphs, uint8_t code) {
  if (code >= glyphs.size()) return false;
  return code == ' ' || HasInk(glyphs[code]);
}

std::optional<FontStyle> LearnStyle(std::span<const ImageRecord> glyphs, std::string* error) {
  std::array<size_t, 256> colours{};
  std::map<uint16_t, size_t> heights;
  for (const ImageRecord& record : glyphs) {
    // Blank records are left out so that the 1x1 fillers do not sway the choice of height.
    if (!HasInk(record)) continue;
    ++heights[record.height];
    for (uint8_t p : record.pixels) ++colours[p];
  }
  // Background pixels must not win the count. If nothing else was counted either, the maximum is 0
  // and the font has no ink.
  colours[0] = 0;
  const auto ink = std::max_element(colours.begin(), colours.end());
  if (*ink == 0) {
    if (error) *error = "the font has no glyph with ink";
    return std::nullopt;
  }
  FontStyle style;
  style.ink = static_cast<uint8_t>(ink - colours.begin());
  // A shadow is a second colour that sits right below and right of ink.
  std::array<size_t, 256> below_right{};
  size_t other = 0;
  for (const ImageRecord& record : glyphs) {
    for (int y = 0; y < static_cast<int>(record.Rows()); ++y) {
      for (int x = 0; x < record.width; ++x) {
        const uint8_t p = Pixel(record, x, y);
        if (p == 0 || p == style.ink) continue;
        ++other;
        if (Pixel(record, x - 1, y - 1) == style.ink) ++below_right[p];
      }
    }
  }
  const auto shadow = std::max_element(below_right.begin(), below_right.end());
  // One colour must make up more than half of the pixels that are neither background nor ink: of
  // 40 such pixels, 21 below and right of ink make a shadow, 20 do not. With no such pixels the
  // test is 0 > 0 and the style has none.
  if (*shadow * 2 > other) style.shadow = static_cast<uint8_t>(shadow - below_right.begin());
  // The commonest height wins, so a few odd records do not set it; on a tie it is the smaller one,
  // as the map is sorted and max_element keeps the first.
  style.height = std::max_element(heights.begin(), heights.end(), [](auto& a, auto& b) {
                   return a.second < b.second;
                 })->first;

  // The baseline and the capital height from an H, else from the tallest ink.
  std::optional<std::pair<int, int>> rows;
  if (HasGlyph(glyphs, kCapital)) rows = InkRows(glyphs[kCapital], style.ink);
  // Also taken when there is an H but none of its pixels has the ink colour.
  if (!rows) {
    for (const ImageRecord& record : glyphs) {
      const auto r = InkRows(record, style.ink);
      if (r && (!rows || r->second - r->first > rows->second - rows->first)) rows = r;
    }
  }
  // An H with ink in rows 2 to 11 stands on the baseline under row 11, so the ascent is 12 and the
  // capital height 10.
  style.ascent = rows->second + 1;
  style.cap_height = rows->second - rows->first + 1;
  return style;
}

int RowsAbove(const FontStyle& style) { return style.ascent; }
// The row that only the shadow needs is not room for ink: a height of 17 with a shadow and an
// ascent of 12 leaves 4 rows.
int RowsBelow(const FontStyle& style) {
  return style.height - (style.shadow ? 1 : 0) - style.ascent;
}

StyledGlyph DrawInStyle(const InkGlyph& glyph, const FontStyle& style) {
  const int extra = style.shadow ? 1 : 0;
  // A glyph that starts left of the pen is moved right to column 0, so no ink is lost on that
  // side.
  const int left = std::max(0, glyph.left);
  const int ink_right = glyph.width > 0 ? left + glyph.width : 0;
  const int width = std::max({1, ink_right, glyph.advance - 1}) + extra;
  StyledGlyph out;
  ImageRecord& record = out.record;
  record.width = static_cast<uint16_t>(width);
  record.height = style.height;
  record.pixels.assign(static_cast<size_t>(width) * style.height, 0);
  // glyph.top counts rows up from the baseline: with an ascent of 12 and a top of 9 the first row
  // lands on row 3.
  const int top = style.ascent - glyph.top;
  int rows_cut = 0;
  for (int pass = style.shadow ? 0 : 1; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;  // the shadow first, so that the ink covers it
    const uint8_t colour = pass == 0 ? *style.shadow : style.ink;
    for (int y = 0; y < glyph.height; ++y) {
      const int row = top + y + shift;
      const bool row_has_ink =
          std::any_of(glyph.ink.begin() + static_cast<ptrdiff_t>(y) * glyph.width,
                      glyph.ink.begin() + static_cast<ptrdiff_t>(y + 1) * glyph.width,
                      [](uint8_t v) { return v != 0; });
      // The height is fixed by the style, so rows outside it are skipped and not drawn elsewhere.
      // Only the ink pass counts them, and only if they hold ink, so blank rows and lost shadow do
      // not make a glyph look cut.
      if (row < 0 || row >= style.height) {
        if (pass == 1 && row_has_ink) ++rows_cut;
        continue;
      }
      for (int x = 0; x < glyph.width; ++x) {
        if (!glyph.ink[static_cast<size_t>(y) * glyph.width + x]) continue;
        // Columns need no check, because the record's width covers the ink plus the shadow's extra
        // column.
        record.pixels[static_cast<size_t>(row) * width + static_cast<size_t>(left + x + shift)] =
            colour;
      }
    }
  }
  out.rows_cut = rows_cut;
  return out;
}

// Gaps up to a new code are filled with blank records: adding code 65 to a font of 60 records
// appends six, and the last of them is then replaced. If a code is listed twice, the later record
// stays.
std::vector<ImageRecord> WithGlyphs(std::vector<ImageRecord> font,
                                    const std::vector<std::pair<uint8_t, ImageRecord>>& codes) {
  for (const auto& [code, record] : codes) {
    while (font.size() <= code) font.push_back(ImageRecord{1, 1, {0}});
    font[code] = record;
  }
  return font;
}

}  // namespace introkit
