/*
 * Turns BDF text into font records in two steps. ParseBdf walks the lines as a small state
 * machine, checks their structure and the box sizes, and keeps the glyphs whose codes are 0 to
 * 255. RenderBdf then sets each kept glyph on the font's baseline and fills the codes between them
 * with blank records. It indexes a table by glyph code and sizes its buffers from the parsed boxes
 * without checking either again, so it relies on the limits that ParseBdf enforces.
 */
#include "font/bdf_font.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace introkit {

namespace {

// Glyph and font boxes beyond this are not bitmap fonts for a 320x200 screen.
constexpr int kMaxBoxSide = 1024;

// The words are views into the line, so they last only as long as the text behind it. Runs of
// blanks give no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// from_chars takes a minus sign but no plus sign, so a plus is dropped first. The whole word must
// be used up: "12x" fails, as does a number too large for an int.
bool WholeNumber(std::string_view word, int& value) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

// A size or offset: no further from 0 than any usable box side, so that sums
// of them stay small.
bool ToInt(std::string_view word, int& value) {
  return WholeNumber(word, value) && value >= -kMaxBoxSide && value <= kMaxBoxSide;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<BdfFont> ParseBdf(std::string_view text, std::string* error) {
  BdfFont font;
  size_t line_number = 0;
  // Captures line_number by reference, so the message names the line being read when the failure
  // happens, or the last line once the text has run out.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(line_number) + ": " + why;
    return std::nullopt;
  };
  bool started = false, have_box = false, ended = false;
  bool in_glyph = false, in_bitmap = false;
  BdfGlyph glyph;
  bool have_bbx = false, have_encoding = false;
  int bitmap_row = 0;
  // Codes kept so far. RenderBdf has one slot per code, so a second glyph for a code is refused
  // instead of silently replacing the first.
  std::set<int> codes;

  size_t position = 0;
  while (position < text.size() && !ended) {
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(position, end - position);
    // Can land one past the end when the last line has no newline; the loop condition stops before
    // it is used.
    position = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const std::string_view keyword = words[0];

    if (!started) {
      if (keyword != "STARTFONT") return fail("not a BDF font (it must begin with STARTFONT)");
      started = true;
      continue;
    }
    // Rows are handled before the keywords, so between BITMAP and ENDCHAR each non-blank line must
    // be a row; even a COMMENT there is an error.
    if (in_bitmap) {
      if (keyword == "ENDCHAR") {
        if (bitmap_row != glyph.height) {
          return fail("glyph " + glyph.name + " has " + std::to_string(bitmap_row) +
                      " bitmap rows, its BBX says " + std::to_string(glyph.height));
        }
        in_bitmap = in_glyph = false;
        // Glyphs with code -1 or a code above 255 are checked like the others and then dropped, so
        // a font with a larger character set still loads.
        if (glyph.code >= 0 && glyph.code <= 255) {
          if (!codes.insert(glyph.code).second) {
            return fail("glyph " + glyph.name + ": code " + std::to_string(glyph.code) +
                        " is encoded twice");
          }
          font.glyphs.push_back(std::move(glyph));
        }
        continue;
      }
      if (bitmap_row >= glyph.height) {
        return fail("glyph " + glyph.name + " has more bitmap rows than its BBX height");
      }
      // Rows are padded to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes, so 4 digits. A
      // longer row is accepted and its extra digits are ignored.
      const size_t digits = static_cast<size_t>((glyph.width + 7) / 8) * 2;
      if (words.size() != 1 || keyword.size() < digits ||
          !std::all_of(keyword.begin(), keyword.end(), [](char c) { return HexDigit(c) >= 0; })) {
        return fail("glyph " + glyph.name + ": bitmap row is not " + std::to_string(digits) +
                    " hex digits");
      }
      for (int x = 0; x < glyph.width; ++x) {
        // The leftmost pixel is the highest bit of the first digit. For x = 5 the digit is
        // keyword[1] and the shift is 3 - 5 % 4 = 2.
        const int nibble = HexDigit(keyword[x / 4]);
        glyph.ink[static_cast<size_t>(bitmap_row) * glyph.width + x] = (nibble >> (3 - x % 4)) & 1;
      }
      ++bitmap_row;
      continue;
    }

    // May have filled part of `values` when it returns false, so callers use them only on success.
    auto numbers = [&](size_t count, int* values) {
      if (words.size() < count + 1) return false;
      for (size_t i = 0; i < count; ++i) {
        if (!ToInt(words[i + 1], values[i])) return false;
      }
      return true;
    };
    if (keyword == "FONTBOUNDINGBOX") {
      int v[4];
      if (!numbers(4, v)) return fail("FONTBOUNDINGBOX needs four numbers from -1024 to 1024");
      // ToInt lets 0 and negative numbers through because offsets need them, so the sides get a
      // check of their own.
      if (v[0] < 1 || v[1] < 1 || v[0] > kMaxBoxSide || v[1] > kMaxBoxSide) {
        return fail("FONTBOUNDINGBOX of " + std::to_string(v[0]) + "x" + std::to_string(v[1]) +
                    " is not a usable size");
      }
      font.width = v[0], font.height = v[1], font.x_offset = v[2], font.y_offset = v[3];
      have_box = true;
    } else if (keyword == "STARTCHAR") {
      if (in_glyph) return fail("STARTCHAR inside glyph " + glyph.name);
      if (!have_box) return fail("STARTCHAR before FONTBOUNDINGBOX");
      glyph = BdfGlyph{};
      glyph.name = words.size() > 1 ? std::string(words[1]) : "?";
      in_glyph = true;
      // Without this reset a glyph could pass with the BBX or ENCODING of the one before it.
      have_bbx = have_encoding = false;
    } else if (keyword == "ENCODING") {
      if (!in_glyph) return fail("ENCODING outside a glyph");
      int v[1];
      // WholeNumber and not ToInt: a character code may be far above 1024, and such a glyph is to
      // be dropped at ENDCHAR, not to fail the font.
      if (words.size() < 2 || !WholeNumber(words[1], v[0])) {
        return fail("glyph " + glyph.name + ": ENCODING needs a number");
      }
      glyph.code = v[0];
      have_encoding = true;
    } else if (keyword == "DWIDTH") {
      if (!in_glyph) return fail("DWIDTH outside a glyph");
      int v[1];
      if (!numbers(1, v))
        return fail("glyph " + glyph.name + ": DWIDTH needs a number from -1024 to 1024");
      glyph.advance = v[0];
    } else if (keyword == "BBX") {
      if (!in_glyph) return fail("BBX outside a glyph");
      int v[4];
      if (!numbers(4, v))
        return fail("glyph " + glyph.name + ": BBX needs four numbers from -1024 to 1024");
      // Unlike the font's box, a glyph's box may have a side of 0, as a glyph without ink can.
      if (v[0] < 0 || v[1] < 0 || v[0] > kMaxBoxSide || v[1] > kMaxBoxSide) {
        return fail("glyph " + glyph.name + ": BBX of " + std::to_string(v[0]) + "x" +
                    std::to_string(v[1]) + " is not a usable size");
      }
      glyph.width = v[0], glyph.height = v[1], glyph.x_offset = v[2], glyph.y_offset = v[3];
      have_bbx = true;
    } else if (keyword == "BITMAP") {
      if (!in_glyph) return fail("BITMAP outside a glyph");
      if (!have_encoding) return fail("glyph " + glyph.name + " has no ENCODING");
      if (!have_bbx) return fail("glyph " + glyph.name + " has no BBX");
      glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
      bitmap_row = 0;
      in_bitmap = true;
    } else if (keyword == "ENDCHAR") {
      return fail("glyph " + glyph.name + " ends without a BITMAP");
    } else if (keyword == "ENDFONT") {
      if (in_glyph) return fail("ENDFONT inside glyph " + glyph.name);
      ended = true;
    }
    // Every other line (COMMENT, SIZE, PROPERTIES, CHARS, SWIDTH, ...) does
    // not change how the glyphs look.
  }
  if (!started) return fail("not a BDF font (it is empty)");
  // Tested before the missing ENDFONT, since text cut off inside a glyph lacks that too and this
  // reason says more.
  if (in_glyph) return fail("the file ends inside glyph " + glyph.name);
  if (!ended) return fail("the file ends without ENDFONT");
  if (font.glyphs.empty()) return fail("no glyph has a code from 0 to 255");
  return font;
}

std::optional<std::vector<ImageRecord>> RenderBdf(const BdfFont& font, bool shadow,
                                                  std::string* error) {
  // Points into font.glyphs, which does not change during the call; a code without a glyph stays
  // null.
  const BdfGlyph* by_code[kMaxGlyphs] = {};
  int last = -1;
  for (const BdfGlyph& glyph : font.glyphs) {
    by_code[glyph.code] = &glyph;
    last = std::max(last, glyph.code);
  }
  // A box 16 rows high with a y offset of -4 gives 12: rows 0 to 11 lie above the baseline.
  const int ascent = font.height + font.y_offset;  // rows above the baseline
  const int extra = shadow ? 1 : 0;
  std::vector<ImageRecord> records;
  for (int code = 0; code <= last; ++code) {
    const BdfGlyph* glyph = by_code[code];
    if (!glyph) {
      records.push_back(ImageRecord{1, 1, {0}});
      continue;
    }
    // With an ascent of 12, a glyph 10 rows high at y offset -3 starts at row 12 - (-3 + 10) = 5
    // and fills rows 5 to 14.
    const int top = ascent - (glyph->y_offset + glyph->height);
    if (top < 0 || top + glyph->height > font.height) {
      if (error) {
        *error = "glyph " + glyph->name + " (code " + std::to_string(code) +
                 ") reaches outside the FONTBOUNDINGBOX";
      }
      return std::nullopt;
    }
    // Ink left of the pen's origin moves right so that none of it is lost.
    const int left = std::max(0, glyph->x_offset);
    const int ink_right = glyph->width > 0 ? left + glyph->width : 0;
    // An x offset of 1, a width of 5 and an advance of 8 give max(1, 6, 7) = 7, or 8 with a
    // shadow. Without a DWIDTH the advance is -1 and has no say.
    const int width = std::max({1, ink_right, glyph->advance - 1}) + extra;
    const int height = font.height + extra;
    ImageRecord record;
    record.width = static_cast<uint16_t>(width);
    record.height = static_cast<uint16_t>(height);
    record.pixels.assign(static_cast<size_t>(width) * height, 0);
    // Has no bounds check: the test of `top` and the extra row and column for the shadow keep each
    // pixel inside the record.
    auto put = [&](int x, int y, uint8_t colour) {
      record.pixels[static_cast<size_t>(y) * width + x] = colour;
    };
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
      const int shift = pass == 0 ? 1 : 0;  // the shadow pass first, so that ink covers it
      for (int y = 0; y < glyph->height; ++y) {
        for (int x = 0; x < glyph->width; ++x) {
          if (glyph->ink[static_cast<size_t>(y) * glyph->width + x]) {
            put(left + x + shift, top + y + shift, pass == 0 ? kShadowColour : kInkColour);
          }
        }
      }
    }
    if (const auto problem = RecordProblem(record)) {
      if (error)
        *error = "glyph " + glyph->name + " (code " + std::to_string(code) + "): " + *problem;
      return std::nullopt;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace introkit
