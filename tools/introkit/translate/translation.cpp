/*
 * Pairs the messages of a PO catalogue with the texts of a script through one key, the speaker's
 * name and the text as UTF-8. ExtractMessages makes the template from these keys, CheckTranslation
 * reports on a filled-in catalogue, and Translate turns the usable messages into bytes for the
 * script lines. All three decode with the font's code page, so a template matches later only if
 * the page still decodes the texts alike. Translate reports no problems itself: it skips or trims
 * what it cannot use, and the findings come from CheckTranslation.
 */
#include "translate/translation.h"

#include <algorithm>
#include <set>

#include "font/font_style.h"
#include "translate/panel_room.h"

namespace introkit::translate {

namespace {

using Key = std::pair<std::string, std::string>;  // context, msgid

// The speaker is part of the key: the same sentence said by two speakers makes two messages, while
// one speaker repeating it shares a single message.
Key KeyOf(const ScriptText& text, const CodePage& page) {
  return {SpeakerName(text.speaker), DecodeToUtf8(page, text.text)};
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string RoomComment(const ScriptText& text, const TranslationFont& font) {
  const PanelRoom room = RoomOf(font.glyphs);
  const PanelUse use = Measure(text.text, font.glyphs);
  std::string comment = SpeakerName(text.speaker);
  comment += text.lip_sync ? ", lip-synced" : "";
  comment += ". Room: the panel holds " + Plural(static_cast<size_t>(room.lines), "line", "lines") +
             " of " + std::to_string(room.line_width) + " pixels at " + font.name +
             "'s widths (this text takes " + std::to_string(use.lines) + "); at most " +
             std::to_string(MaxTextLength()) + " characters (this text has " +
             std::to_string(text.text.size()) + ").";
  const std::string markers = text.lip_sync ? BlinkMarkers(text.text) : std::string();
  if (!markers.empty()) {
    comment += " Keep the blink markers " + Quoted(markers) +
               " (* blinks speaker A's eyes, / speaker B's, where it stands).";
  }
  return comment + "\n";
}

struct Counted {
  size_t stars = 0, slashes = 0;
};
Counted CountMarkers(std::string_view markers) {
  Counted counted;
  for (char c : markers) (c == '*' ? counted.stars : counted.slashes)++;
  return counted;
}

// Keeps references to the texts and the font, and by_key_ points into the texts, so both must
// outlive the checker and the vector must not change meanwhile. Findings pile up in findings_, so
// a checker is good for one Run.
class Checker {
 public:
  Checker(const std::vector<ScriptText>& texts, const TranslationFont& font)
      : texts_(texts), font_(font) {
    for (const ScriptText& text : texts) by_key_.emplace(KeyOf(text, font.page), &text);
  }

  std::vector<Finding> Run(const PoCatalog& catalog) {
    for (const PoProblem& problem : catalog.problems) {
      Add(problem.line, problem.error, problem.text);
    }
    if (!catalog.charset.empty() && catalog.charset != "UTF-8" && catalog.charset != "utf-8") {
      Add(0, true, "the PO file is in " + catalog.charset + "; write it in UTF-8");
    }
    std::set<Key> seen;
    for (const PoMessage& message : catalog.messages) {
      const Key key{message.context, message.id};
      seen.insert(key);
      const auto found = by_key_.find(key);
      if (found == by_key_.end()) {
        Add(message.id_line, false,
            "stale message: no " + (message.context.empty() ? "text" : message.context + " line") +
                " of " + kScriptFileName + " reads " + Quoted(message.id) +
                " any more (extract the template again and merge it)");
        continue;
      }
      CheckMessage(message, *found->second);
    }
    for (const ScriptText& text : texts_) {
      const Key key = KeyOf(text, font_.page);
      if (seen.insert(key).second) {
        Add(0, false,
            std::string(kScriptFileName) + ":" + std::to_string(text.line) + " (" + key.first +
                ") has no message here: it stays untranslated (extract the template again and "
                "merge it)");
      }
    }
    // The sort is stable, so findings on one line stay in the order the checks made them; those
    // for the whole file, at 0, come first.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings_;
  }

 private:
  void Add(size_t line, bool error, std::string text) {
    findings_.push_back(FindingAt(line, error, std::move(text)));
  }

  // Fuzzy and empty messages are only warnings and end the check, since Translate leaves them out
  // as well. Once the text is decoded, the checks go on after an error, so one run can list
  // several problems of one message.
  void CheckMessage(const PoMessage& message, const ScriptText& original) {
    const size_t line = message.str_line ? message.str_line : message.id_line;
    if (message.fuzzy) {
      Add(line, false, "fuzzy: the build keeps the original text until the translation is checked");
      return;
    }
    if (message.str.empty()) {
      Add(line, false, "untranslated: the build keeps the original text");
      return;
    }
    size_t bad_at = 0;
    const auto characters = DecodeUtf8(message.str, &bad_at);
    if (!characters) {
      Add(line, true, "the translation is not UTF-8 (byte " + std::to_string(bad_at + 1) + ")");
      return;
    }
    if (characters->find_first_of(U"\n\r") != std::u32string::npos) {
      Add(line, true, "the translation breaks the line: a script line holds one line of text");
    }
    const Encoded encoded = Encode(font_.page, *characters);
    for (char32_t c : encoded.without_code) {
      Add(line, true,
          Describe(c) + " has no code in code page " + std::to_string(font_.page.number()));
    }
    CheckGlyphs(line, encoded.bytes);
    if (encoded.bytes.size() > MaxTextLength()) {
      Add(line, true,
          "the translation has " + std::to_string(encoded.bytes.size()) +
              " characters; a line keeps " + std::to_string(MaxTextLength()) +
              " after its command, so the player cuts it after " +
              Quoted(DecodeToUtf8(font_.page, encoded.bytes.substr(0, MaxTextLength()))));
    }
    // Only the part that survives the cut is wrapped: if the limit is 120, a text of 125
    // characters gets the error above, and the panel is measured with its first 120.
    CheckPanel(line, encoded.bytes.substr(0, MaxTextLength()));
    if (original.lip_sync) CheckMarkers(line, original.text, encoded.bytes);
  }

  void CheckGlyphs(size_t line, const std::string& bytes) {
    std::set<uint8_t> reported;
    for (char c : bytes) {
      const auto code = static_cast<uint8_t>(c);
      // Each code is reported at most once, however often the text uses it. A code the font lacks
      // is still no problem if the extra font has its character.
      if (HasGlyph(font_.glyphs, code) || !reported.insert(code).second) continue;
      const auto character = font_.page.Character(code);
      if (font_.extra && character && font_.extra->Has(*character)) continue;
      std::string text = Describe(character.value_or(0xFFFD)) + " (code " + std::to_string(code) +
                         ") has no glyph in " + font_.name;
      text += font_.extra ? " nor in " + font_.extra->path().filename().string()
                          : " (name a font for the language to draw it from)";
      Add(line, true, text);
    }
  }

  void CheckPanel(size_t line, const std::string& bytes) {
    const PanelRoom room = RoomOf(font_.glyphs);
    const PanelUse use = Measure(bytes, font_.glyphs);
    if (use.past_bottom) {
      Add(line, true,
          "the translation takes " +
              Plural(static_cast<size_t>(use.lines), "panel line", "panel lines") +
              "; the panel holds " + std::to_string(room.lines) +
              ", so the last is cut at the screen's bottom");
    }
    for (const std::string& word : use.too_wide) {
      Add(line, false,
          "the word " + Quoted(DecodeToUtf8(font_.page, word)) + " is wider than the panel's " +
              std::to_string(room.line_width) + " pixels: the screen's edge cuts it");
    }
  }

  void CheckMarkers(size_t line, const std::string& original, const std::string& translated) {
    const Counted was = CountMarkers(BlinkMarkers(original));
    const Counted is = CountMarkers(BlinkMarkers(translated));
    auto compare = [&](size_t before, size_t after, const char* marker, const char* whose) {
      if (before == after) return;
      Add(line, true,
          std::string("blink marker ") + marker + " (" + whose + ") " +
              (after < before ? "lost" : "added") + ": the original has " + std::to_string(before) +
              ", the translation " + std::to_string(after));
    };
    compare(was.stars, is.stars, "*", "speaker A's eyes");
    compare(was.slashes, is.slashes, "/", "speaker B's eyes");
  }

  const std::vector<ScriptText>& texts_;
  const TranslationFont& font_;
  std::map<Key, const ScriptText*> by_key_;
  std::vector<Finding> findings_;
};

}  // namespace

Finding FindingAt(size_t line, bool error, std::string text) {
  Finding finding;
  finding.line = line;  // the file is the command's to name
  finding.severity = error ? Finding::Severity::kError : Finding::Severity::kWarning;
  finding.text = std::move(text);
  return finding;
}

std::vector<PoMessage> ExtractMessages(const std::vector<ScriptText>& texts,
                                       const TranslationFont& font) {
  std::vector<PoMessage> messages;
  std::map<Key, size_t> index;
  for (const ScriptText& text : texts) {
    const Key key = KeyOf(text, font.page);
    if (key.second.empty()) continue;  // an empty panel has nothing to translate
    auto [at, fresh] = index.emplace(key, messages.size());
    if (fresh) {
      PoMessage message;
      message.context = key.first;
      message.id = key.second;
      message.extracted_comment = RoomComment(text, font);
      messages.push_back(std::move(message));
    }
    messages[at->second].references.emplace_back(kScriptFileName, text.line);
  }
  return messages;
}

std::vector<Finding> CheckTranslation(const std::vector<ScriptText>& texts,
                                      const PoCatalog& catalog, const TranslationFont& font) {
  // ExtractMessages makes no message for an empty text, so one left in here would be reported as
  // untranslated.
  std::vector<ScriptText> shown;
  for (const ScriptText& text : texts) {
    if (!text.text.empty()) shown.push_back(text);
  }
  return Checker(shown, font).Run(catalog);
}

TranslatedScript Translate(const std::vector<ScriptText>& texts, const PoCatalog& catalog,
                           const TranslationFont& font) {
  std::map<Key, const PoMessage*> messages;
  for (const PoMessage& message : catalog.messages) {
    // If two usable messages share a key, the later one replaces the earlier.
    if (!message.fuzzy && !message.str.empty()) messages[{message.context, message.id}] = &message;
  }
  TranslatedScript out;
  std::set<uint8_t> missing;
  for (const ScriptText& text : texts) {
    const auto found = messages.find(KeyOf(text, font.page));
    if (found == messages.end()) continue;
    const auto characters = DecodeUtf8(found->second->str);
    if (!characters) continue;
    std::string bytes = Encode(font.page, *characters).bytes;
    // A script line cannot hold a break. The check reports one as an error; here the parts are
    // joined, without a space between them.
    bytes.erase(
        std::remove_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }),
        bytes.end());
    // Judged by the intro's font alone, whether or not the extra font can supply the character.
    // The set makes the list ascending and free of repeats.
    for (char c : bytes) {
      if (!HasGlyph(font.glyphs, static_cast<uint8_t>(c))) missing.insert(static_cast<uint8_t>(c));
    }
    out.texts.emplace_back(text.line, std::move(bytes));
  }
  out.missing_codes.assign(missing.begin(), missing.end());
  return out;
}

}  // namespace introkit::translate
