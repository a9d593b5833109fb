// The page's GlyphSource, in place of font/glyph_source.cpp: FreeType, which
// reads BDF, PCF and outline fonts, is not built for the page, so every font
// file is refused with a message that says so and names it. The studio
// takes such a font member from the project's own last build instead
// (studio/studio_project.h).
#include "font/glyph_source.h"

namespace introkit {

struct GlyphSource::Face {};

std::optional<GlyphSource> GlyphSource::Open(const std::filesystem::path& path,
                                             std::string* error) {
  *error = path.string() +
           ": a BDF, PCF or outline font is read through FreeType, which the page does not "
           "have; build the folder with introkit build and open it again, or draw the font "
           "as a PNG sheet of 16x16 cells";
  return std::nullopt;
}

std::optional<GlyphSource> GlyphSource::FromBytes(std::vector<uint8_t>,
                                                  const std::filesystem::path& name,
                                                  std::string* error) {
  return Open(name, error);
}

// No source is ever opened, so none of these is reached.
bool GlyphSource::SizeForCapHeight(int, std::string*) { return false; }
std::optional<std::pair<int, int>> GlyphSource::BitmapAscentDescent() const { return std::nullopt; }
bool GlyphSource::Has(char32_t) const { return false; }
std::optional<InkGlyph> GlyphSource::Glyph(char32_t) const { return std::nullopt; }
std::optional<InkGlyph> GlyphSource::GlyphWithin(char32_t, int, int) const { return std::nullopt; }

}  // namespace introkit
