/*
 * Finds the texts a script shows and puts translations back in their place. ScriptTexts follows
 * the driver's reading of a line, with its cut, its dropped last character and its end marker, and
 * numbers the lines from 1. ReplaceTexts walks the raw bytes with the same numbering, so both must
 * count every line, shown or not.
 */
#include "translate/script_texts.h"

#include <map>

#include "intro/command_table.h"
#include "intro/dialogue.h"
#include "intro/driver.h"
#include "script/script_lines.h"

namespace introkit::translate {

namespace {

// The rule of a line's command when it shows a text.
const intro::CommandRule* TextRule(char first) {
  const intro::CommandRule* rule = intro::FindCommand(first);
  return rule && rule->shows_text ? rule : nullptr;
}

}  // namespace

// The two places lost are the command character in front and the last character, which the driver
// removes.
size_t MaxTextLength() { return intro::kStoredLineLength - 2; }

std::vector<ScriptText> ScriptTexts(std::span<const uint8_t> script) {
  std::vector<ScriptText> texts;
  const std::vector<ScriptLine> lines = ReadScriptLines(script);
  for (size_t i = 0; i < lines.size() && i < intro::kScriptSlots; ++i) {
    // The cut comes before the removal, so an overlong line loses one more character of what was
    // kept.
    std::string line = lines[i].text.substr(0, intro::kStoredLineLength);
    if (!line.empty()) line.pop_back();  // the driver removes the last character
    if (line == intro::kEndMarker) break;
    if (line.empty()) continue;
    const intro::CommandRule* rule = TextRule(line[0]);
    if (!rule) continue;
    texts.push_back(ScriptText{i + 1, line[0], intro::SpeakerOf(rule->command), rule->lip_sync,
                               line.substr(1)});
  }
  return texts;
}

std::string SpeakerName(uint8_t speaker) {
  switch (speaker) {
    case intro::kSpeakerA:
      return "speaker A";
    case intro::kSpeakerB:
      return "speaker B";
    case intro::kSpeakerC:
      return "speaker C";
    // Any other speaker value counts as narration.
    default:
      return "narration";
  }
}

std::string BlinkMarkers(std::string_view text) {
  std::string markers;
  for (char c : text) {
    if (c == '*' || c == '/') markers.push_back(c);
  }
  return markers;
}

std::vector<uint8_t> ReplaceTexts(std::span<const uint8_t> script,
                                  const std::vector<std::pair<size_t, std::string>>& texts) {
  // If a line number is given twice, the first text stays.
  std::map<size_t, std::string> by_line(texts.begin(), texts.end());
  std::map<size_t, std::string> shown;
  for (const ScriptText& text : ScriptTexts(script)) shown[text.line] = text.text;

  std::vector<uint8_t> out;
  size_t number = 1;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = start;
    while (end < script.size() && script[end] != '\n') ++end;
    // A last line without a line feed ends at the end of the script instead.
    if (end < script.size()) ++end;  // the line feed belongs to the line
    const std::string raw(script.begin() + static_cast<std::ptrdiff_t>(start),
                          script.begin() + static_cast<std::ptrdiff_t>(end));
    const auto translated = by_line.find(number);
    const auto original = shown.find(number);
    // The bytes after the command character must still equal the text ScriptTexts found, or the
    // line is copied unchanged.
    if (translated != by_line.end() && original != shown.end() &&
        raw.compare(1, original->second.size(), original->second) == 0) {
      // A line the player cuts ends after the cut; the bytes past it never ran.
      const bool cut = raw.size() > intro::kStoredLineLength;
      // With a text of 5 characters the rest starts at index 6, which keeps the dropped character
      // and the line ending as they were.
      const std::string rest = cut ? std::string("\n") : raw.substr(1 + original->second.size());
      const std::string line = raw.substr(0, 1) + translated->second + rest;
      out.insert(out.end(), line.begin(), line.end());
    } else {
      out.insert(out.end(), raw.begin(), raw.end());
    }
    start = end;
    ++number;
  }
  return out;
}

}  // namespace introkit::translate
