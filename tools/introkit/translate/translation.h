// A translation of a script: the PO's messages matched with the texts of
// the script, measured with the panel's word wrap and the font's glyphs,
// and turned into the script's and the font's bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "font/glyph_source.h"
#include "images/image_records.h"
#include "script/script_check.h"
#include "translate/code_page.h"
#include "translate/po_file.h"
#include "translate/script_texts.h"

namespace introkit::translate {

// What a translation is drawn with.
struct TranslationFont {
  const CodePage& page;
  std::span<const ImageRecord> glyphs;  // the intro's font member
  std::string name;                     // the font member's name, for messages
  const GlyphSource* extra = nullptr;   // where glyphs the font lacks come from
};

// A finding at a line of the PO file (0 for the file as a whole).
Finding FindingAt(size_t line, bool error, std::string text);

// The template's messages: one per text and speaker, with the script lines
// that show it and a comment on the room the text has.
std::vector<PoMessage> ExtractMessages(const std::vector<ScriptText>& texts,
                                       const TranslationFont& font);

// Every problem of the catalog against the script, each at the PO line of
// the message it concerns (0 for the file as a whole): the form's problems,
// stale and fuzzy messages, texts left untranslated, characters without a
// code or a glyph, text past the cut or the panel, blink markers lost or
// added.
std::vector<Finding> CheckTranslation(const std::vector<ScriptText>& texts,
                                      const PoCatalog& catalog, const TranslationFont& font);

struct TranslatedScript {
  std::vector<std::pair<size_t, std::string>> texts;  // by script line, in the font's codes
  std::vector<uint8_t> missing_codes;                 // codes the texts use and the font lacks
};

// The translated texts of the script (fuzzy and untranslated messages keep
// the original).
TranslatedScript Translate(const std::vector<ScriptText>& texts, const PoCatalog& catalog,
                           const TranslationFont& font);

}  // namespace introkit::translate
