// A language's members: the script with its texts translated and the font
// with the glyphs the translation needs and the font lacks, drawn from the
// language's font in the style of the font's own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "font/glyph_source.h"
#include "images/image_records.h"
#include "script/script_check.h"
#include "translate/code_page.h"
#include "translate/po_file.h"

namespace introkit::translate {

// The glyph records of a font member as the player's loader reads them.
std::vector<ImageRecord> FontRecords(std::span<const uint8_t> member);

struct LanguageSource {
  std::span<const uint8_t> script;  // the script member
  std::span<const uint8_t> font;    // the font member
  std::string font_name;            // its name, for messages
  const PoCatalog& catalog;
  const CodePage& page;
  const GlyphSource* extra = nullptr;  // the language's font, when it names one
};

struct LanguageMembers {
  std::vector<uint8_t> script;
  std::vector<uint8_t> font;
  std::vector<uint8_t> drawn_codes;  // the glyphs drawn from the language's font
};

struct LanguageResult {
  std::optional<LanguageMembers> members;  // none when a finding is an error
  std::vector<Finding> findings;           // the check's, and glyphs the cell cuts
};

LanguageResult TranslateMembers(const LanguageSource& source);

}  // namespace introkit::translate
