// Subtitles of a captured run: each text the viewer read, from the moment
// its line began (script.tsv) until the panel was cleared or covered, in
// SubRip (.srt) or WebVTT (.vtt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture_folder.h"
#include "console.h"
#include "translate/code_page.h"

namespace introkit::video {

struct ScriptRow {
  uint64_t retrace = 0;
  uint64_t ms = 0;
  std::string line;  // unescaped: the bytes the player ran
};

// The rows of script.tsv after its header line; rows that do not parse are
// left out.
std::vector<ScriptRow> ParseScriptRows(std::string_view text);

struct Cue {
  uint64_t start_ms = 0, end_ms = 0;
  std::string speaker;  // empty for narration
  std::string text;     // UTF-8
};

// A cue per speaker or narration line with text; it ends where the next
// such line, a full-screen picture or an animation begins, or at the run's
// end (`end_ms`). A text that ends where it begins was never seen and has
// no cue.
std::vector<Cue> MakeCues(const std::vector<ScriptRow>& rows, uint64_t end_ms,
                          const translate::CodePage& page);

enum class SubtitleFormat { kSrt, kWebVtt };

// The format a file's name asks for (.srt, .vtt in any case), or nullopt.
std::optional<SubtitleFormat> FormatOf(const std::string& file_name);

// "00:01:02,345" (SubRip) or "00:01:02.345" (WebVTT).
std::string Timestamp(uint64_t ms, SubtitleFormat format);

std::string WriteSubtitles(const std::vector<Cue>& cues, SubtitleFormat format);

// The cues of a captured run: its script.tsv up to the run's end. nullopt
// and a message naming the file when script.tsv cannot be read.
std::optional<std::vector<Cue>> CaptureCues(const CaptureFolder& capture,
                                            const translate::CodePage& page, std::string* error);

// `introkit subtitles CAPTURE OUT.srt|OUT.vtt`: the capture's texts, read
// in the code page `codepage`, as SubRip or WebVTT by OUT's extension.
int SubtitlesCommand(const std::filesystem::path& capture, const std::filesystem::path& out,
                     int codepage, Console& console);

}  // namespace introkit::video
