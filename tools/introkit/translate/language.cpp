/*
 * Makes a language's script and font members from the originals and a PO catalog. TranslateMembers
 * reads the font's glyphs, checks the catalog against the script's texts, translates them, and
 * draws the glyphs the translation lacks in the style learned from the font. Each stage relies on
 * the one before, and an error ends the work with findings but no members.
 */
#include "translate/language.h"

#include <algorithm>

#include "font/font_style.h"
#include "translate/script_texts.h"
#include "translate/translation.h"

namespace introkit::translate {

std::vector<ImageRecord> FontRecords(std::span<const uint8_t> member) {
  std::vector<ImageRecord> records;
  for (LoadedRecord& loaded : LoadRecords(member, kMaxGlyphs).records) {
    records.push_back(std::move(loaded.record));
  }
  return records;
}

LanguageResult TranslateMembers(const LanguageSource& source) {
  LanguageResult result;
  const std::vector<ScriptText> texts = ScriptTexts(source.script);
  std::vector<ImageRecord> glyphs = FontRecords(source.font);
  for (size_t code = 0; code < glyphs.size(); ++code) {
    // Glyphs are put in after the font's own, which must be whole for that.
    if (const auto problem = RecordProblem(glyphs[code])) {
      result.findings.push_back(FindingAt(
          0, true, source.font_name + ": glyph " + std::to_string(code) + ": " + *problem));
      return result;
    }
  }
  const TranslationFont font{source.page, glyphs, source.font_name, source.extra};
  result.findings = CheckTranslation(texts, source.catalog, font);
  auto error = [](const Finding& f) { return f.severity == Finding::Severity::kError; };
  // Findings below an error stay in the result and the work goes on.
  if (std::any_of(result.findings.begin(), result.findings.end(), error)) return result;

  const TranslatedScript translated = Translate(texts, source.catalog, font);
  std::vector<std::pair<uint8_t, ImageRecord>> drawn;
  if (!translated.missing_codes.empty() && source.extra) {
    std::string why;
    const auto style = LearnStyle(glyphs, &why);
    // source.extra points to a const object, so the sizing is done on a local copy.
    GlyphSource extra = *source.extra;
    // The style is tested first because the second condition reads through it; whichever step
    // fails, its reason is in why.
    if (!style || !extra.SizeForCapHeight(style->cap_height, &why)) {
      result.findings.push_back(FindingAt(0, true, why));
      return result;
    }
    for (uint8_t code : translated.missing_codes) {
      // Read without a test, so each code in missing_codes must be one the page defines.
      const char32_t character = *source.page.Character(code);
      const auto ink = extra.GlyphWithin(character, RowsAbove(*style), RowsBelow(*style));
      if (!ink) continue;  // the check found the glyph there
      const StyledGlyph styled = DrawInStyle(*ink, *style);
      if (styled.rows_cut > 0) {
        result.findings.push_back(
            FindingAt(0, false,
                      Describe(character) + " from " + extra.path().filename().string() +
                          " loses " + std::to_string(styled.rows_cut) + " row(s) of ink outside " +
                          source.font_name + "'s " + std::to_string(style->height) + "-row cell"));
      }
      drawn.emplace_back(code, styled.record);
    }
  }
  LanguageMembers members;
  members.script = ReplaceTexts(source.script, translated.texts);
  for (const auto& [code, record] : drawn) members.drawn_codes.push_back(code);
  // glyphs is given up here, so the style must be learned before this line and nothing after it
  // may read the glyphs.
  members.font = EncodeRecords(WithGlyphs(std::move(glyphs), drawn));
  result.members = std::move(members);
  return result;
}

}  // namespace introkit::translate
