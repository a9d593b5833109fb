/*
 * Turns the script lines that a capture logged into subtitles, as SRT or WebVTT. The data passes
 * through three steps: ParseScriptRows splits the log into timed lines, MakeCues picks those with
 * text and finds when each leaves the screen, and WriteSubtitles formats them. CaptureCues joins
 * the first two, and SubtitlesCommand adds the choice of format, the code page and the output
 * file. Cue text is UTF-8 from MakeCues on.
 */
#include "video/subtitles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "file_io.h"
#include "intro/command_table.h"
#include "translate/script_texts.h"

namespace introkit::video {

using translate::CodePage;

namespace {

// Undoes the log's backslash escapes. A backslash before a character without a meaning of its own
// is dropped, so a doubled one gives a single one, and one at the very end is kept.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out.push_back(field[i]);
      continue;
    }
    const char next = field[++i];
    if (next == 't') {
      out.push_back('\t');
    } else if (next == 'n') {
      out.push_back('\n');
    } else if (next == 'r') {
      out.push_back('\r');
    } else if (next == 'x' && i + 2 < field.size()) {
      unsigned value = 0;
      const auto [end, ec] = std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16);
      // Both digits must have been read: "\x41" gives A, but in "\x4Z" the number ends after one
      // digit, so the text stays as written, with 4Z copied by the next rounds.
      if (ec == std::errc() && end == field.data() + i + 3) {
        out.push_back(static_cast<char>(value));
        i += 2;
      } else {
        out += "\\x";
      }
    } else {
      out.push_back(next);
    }
  }
  return out;
}

// The whole field has to be a number: "12a" and an empty field fail.
bool Number(std::string_view text, uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Lines after which the panel's text is no longer what the viewer sees.
bool EndsCue(std::string_view line) {
  const intro::CommandRule* rule = line.empty() ? nullptr : intro::FindCommand(line[0]);
  if (!rule) return false;
  // A full-screen picture or an animation covers the panel; the next text
  // clears it.
  return rule->command == intro::Command::kShowPicture ||
         rule->command == intro::Command::kAnimation || rule->shows_text;
}

}  // namespace

std::vector<ScriptRow> ParseScriptRows(std::string_view text) {
  std::vector<ScriptRow> rows;
  size_t position = text.find('\n');  // past the header
  // position is the line break before the next row. It moves on before a row can be skipped, so
  // the continues below cannot loop forever. A break that is the last byte starts no further row.
  while (position != std::string_view::npos && position + 1 < text.size()) {
    const size_t start = position + 1;
    position = text.find('\n', start);
    const std::string_view row = text.substr(
        start, position == std::string_view::npos ? std::string_view::npos : position - start);
    const size_t tab1 = row.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : row.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    ScriptRow parsed;
    if (!Number(row.substr(0, tab1), parsed.retrace) ||
        !Number(row.substr(tab1 + 1, tab2 - tab1 - 1), parsed.ms)) {
      continue;
    }
    parsed.line = Unescape(row.substr(tab2 + 1));
    rows.push_back(std::move(parsed));
  }
  return rows;
}

// The rows have to be in order of time, as the first later row that covers or replaces the text
// ends the cue. A text at 1,000 ms, a picture at 4,000 and a text at 6,000 give a first cue from
// 1,000 to 4,000; a text that nothing covers lasts until end_ms.
std::vector<Cue> MakeCues(const std::vector<ScriptRow>& rows, uint64_t end_ms,
                          const CodePage& page) {
  std::vector<Cue> cues;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The line as the player ran it, given a line end for the script reader.
    std::string line = rows[i].line + "\n";
    // Each row is read as a script of one line, so only the front text matters; a command without
    // text gives none and makes no cue.
    const auto texts = translate::ScriptTexts(std::vector<uint8_t>(line.begin(), line.end()));
    if (texts.empty() || texts.front().text.empty()) continue;
    Cue cue;
    cue.start_ms = rows[i].ms;
    cue.end_ms = end_ms;
    for (size_t k = i + 1; k < rows.size(); ++k) {
      if (EndsCue(rows[k].line)) {
        cue.end_ms = rows[k].ms;
        break;
      }
    }
    // A text covered in the same retrace was never on screen; a cue of no
    // time would show nothing (and WebVTT has none).
    if (cue.end_ms <= cue.start_ms) continue;
    // Speaker 0 stays unnamed, and WriteSubtitles then writes the text without a prefix.
    if (texts.front().speaker != 0) {
      cue.speaker = translate::SpeakerName(texts.front().speaker);
      cue.speaker[0] = static_cast<char>(cue.speaker[0] - 'a' + 'A');
    }
    cue.text = translate::DecodeToUtf8(page, texts.front().text);
    cues.push_back(std::move(cue));
  }
  return cues;
}

// The ending is compared without regard to case: Intro.SRT is taken as SRT.
std::optional<SubtitleFormat> FormatOf(const std::string& file_name) {
  std::string lower = file_name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto ends = [&](std::string_view suffix) {
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (ends(".srt")) return SubtitleFormat::kSrt;
  if (ends(".vtt")) return SubtitleFormat::kWebVtt;
  return std::nullopt;
}

// 3,723,045 ms is 01:02:03,045 in SRT and 01:02:03.045 in WebVTT.
std::string Timestamp(uint64_t ms, SubtitleFormat format) {
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu%c%03llu",
                static_cast<unsigned long long>(ms / 3'600'000),
                static_cast<unsigned long long>(ms / 60'000 % 60),
                static_cast<unsigned long long>(ms / 1000 % 60),
                format == SubtitleFormat::kSrt ? ',' : '.',
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

std::string WriteSubtitles(const std::vector<Cue>& cues, SubtitleFormat format) {
  std::string out = format == SubtitleFormat::kWebVtt ? "WEBVTT\n\n" : "";
  size_t number = 0;
  for (const Cue& cue : cues) {
    out += std::to_string(++number) + "\n";
    out += Timestamp(cue.start_ms, format) + " --> " + Timestamp(cue.end_ms, format) + "\n";
    std::string text = cue.text;
    if (format == SubtitleFormat::kWebVtt) {
      // Text of WebVTT is markup: its three special characters are escaped.
      std::string escaped;
      // Each character of the original text is replaced once, so the ampersand that begins a
      // replacement is not escaped again.
      for (char c : text) {
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
      }
      text = cue.speaker.empty() ? escaped : "<v " + cue.speaker + ">" + escaped;
    } else if (!cue.speaker.empty()) {
      text = cue.speaker + ": " + text;
    }
    out += text + "\n\n";
  }
  return out;
}

std::optional<std::vector<Cue>> CaptureCues(const CaptureFolder& capture, const CodePage& page,
                                            std::string* error) {
  const auto script = ReadFile(capture.folder / "script.tsv", error);
  if (!script) return std::nullopt;
  // A view into script's bytes, which live until MakeCues has returned; the cues own their
  // strings.
  const std::string_view text(reinterpret_cast<const char*>(script->data()), script->size());
  // script.tsv's times, like the frames', are on the record's clock.
  return MakeCues(ParseScriptRows(text), capture.record_ms(), page);
}

int SubtitlesCommand(const std::filesystem::path& capture_path, const std::filesystem::path& out,
                     int codepage, Console& console) {
  // The format is settled first, so a wrong ending fails before the capture is read.
  const auto format = FormatOf(out.filename().string());
  if (!format) {
    console.err << out.string() << ": error: subtitles are written as .srt or .vtt\n";
    return kExitDataProblem;
  }
  std::string error;
  const auto page = CodePage::Open(codepage, &error);
  // Each step runs only if the one before gave a value, so the message printed below is that of
  // the first step that failed.
  const auto capture = page ? ReadCaptureFolder(capture_path, &error) : std::nullopt;
  const auto cues = capture ? CaptureCues(*capture, *page, &error) : std::nullopt;
  if (!cues) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const std::string text = WriteSubtitles(*cues, *format);
  if (!WriteFileAtomic(out, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                       &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  console.out << out.string() << ": " << cues->size() << " cues\n";
  return kExitOk;
}

}  // namespace introkit::video
