// The texts a viewer reads in a script: each speaker and narration line as
// the player runs it (the first 122 characters of one of the first 70
// lines, its last character removed, up to the end marker), with the
// speaker who says it. Lip-sync-only lines show no text and are not texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace introkit::translate {

inline constexpr char kScriptFileName[] = "intro.dlg";

struct ScriptText {
  size_t line = 0;        // in the script, from 1
  char command = 0;       // the line's first character
  uint8_t speaker = 0;    // the speaker's code, as the panel numbers them
  bool lip_sync = false;  // the text's letters move a mouth and its blink markers start blinks
  std::string text;       // from position 2, in the font's codes
};

std::vector<ScriptText> ScriptTexts(std::span<const uint8_t> script);

// "speaker A", "speaker B", "speaker C" or "narration": the PO context.
std::string SpeakerName(uint8_t speaker);

// The characters of a lip-synced text that start a blink: * for speaker
// A's eyes, / for speaker B's.
std::string BlinkMarkers(std::string_view text);

// The longest text a line can carry: the stored 122 characters less the
// command and the last character, which the driver removes.
size_t MaxTextLength();

// The script with the text of some lines replaced (`texts` by line, in the
// font's codes); each line keeps its command and its line end. A line whose
// text the script does not hold as the player reads it stays as it is.
std::vector<uint8_t> ReplaceTexts(std::span<const uint8_t> script,
                                  const std::vector<std::pair<size_t, std::string>>& texts);

}  // namespace introkit::translate
