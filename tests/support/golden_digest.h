// The digest of a run: what a person saw and heard, one line each, in a
// text file that is checked in (tests/golden/NAME.digest) and compared
// line by line. Frames are hashed over their decoded RGB pixels, never over
// the PNG bytes, so a change of the PNG compressor changes no digest; the
// same hash over the same bytes is what the web page's test mode reports.
//
//   exit 0                       the exit code (summary.json)
//   retraces 4466                retrace starts passed in the run
//   frame 1 0123456789abcdef     each distinct frame: its retrace, its hash
//   final 0123456789abcdef       the image at the end (a run ending in mode 13h)
//   audio 16393 57344 120        rate, bytes and the first byte's ms, or "audio none"
//   audio-bytes 0 0123...        the hash of each 16384 bytes of sound, by offset
//   text 2 Aborted: (255) ...    each non-blank text row at the end, numbered from 1
//   text-attributes 0123...      the hash of the 2000 attribute bytes of that screen
//
// Lines starting with '#' are comments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "host/png_file.h"

namespace test_support {

inline constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;
// The sound is hashed in pieces, so that a difference says where it starts.
inline constexpr size_t kAudioPiece = 16384;

// 64-bit FNV-1a.
inline uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t hash = kFnvOffsetBasis;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= kFnvPrime;
  }
  return hash;
}

inline std::string Hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

namespace golden_detail {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A number of summary.json, or nothing when the key is missing.
inline std::optional<int64_t> SummaryNumber(const std::string& summary, const std::string& key) {
  const size_t at = summary.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nullopt;
  const size_t colon = summary.find(':', at);
  if (colon == std::string::npos) return std::nullopt;
  return std::stoll(summary.substr(colon + 1));
}

inline uint32_t Le32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The samples of a RIFF WAVE file's data chunk.
inline std::vector<uint8_t> WavSamples(const std::string& wav) {
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = Le32(wav, at + 4);
    const size_t body = at + 8;
    if (wav.compare(at, 4, "data") == 0) {
      const size_t end = body + std::min<size_t>(size, wav.size() - body);
      return {wav.begin() + body, wav.begin() + end};
    }
    at = body + size + (size & 1);
  }
  return {};
}

inline std::string ImageHash(const std::filesystem::path& png_file, std::string* error) {
  const auto image = png::ReadRgb(png_file, error);
  if (!image) return "unreadable";
  return Hex64(Fnv1a64(image->pixels));
}

inline void AddTextScreen(const std::filesystem::path& folder, std::vector<std::string>& out) {
  const auto rows = Lines(ReadFile(folder / "text.txt"));
  for (size_t row = 0; row < rows.size(); ++row) {
    const size_t end = rows[row].find_last_not_of(' ');
    if (end != std::string::npos)
      out.push_back("text " + std::to_string(row + 1) + " " + rows[row].substr(0, end + 1));
  }
  std::vector<uint8_t> attributes;
  for (const std::string& row : Lines(ReadFile(folder / "text-attr.txt"))) {
    for (size_t i = 0; i + 1 < row.size(); i += 2)
      attributes.push_back(static_cast<uint8_t>(std::stoul(row.substr(i, 2), nullptr, 16)));
  }
  out.push_back("text-attributes " + Hex64(Fnv1a64(attributes)));
}

}  // namespace golden_detail

// The digest lines of a capture folder (without comments). `error` gets the
// first file that could not be read.
inline std::vector<std::string> CaptureDigest(const std::filesystem::path& folder,
                                              std::string* error) {
  using namespace golden_detail;
  std::vector<std::string> out;
  const std::string summary = ReadFile(folder / "summary.json");
  const auto exit_code = SummaryNumber(summary, "exit_code");
  const auto retraces = SummaryNumber(summary, "retraces");
  if (!exit_code || !retraces) {
    *error = "no summary.json in " + folder.string();
    return out;
  }
  out.push_back("exit " + std::to_string(*exit_code));
  out.push_back("retraces " + std::to_string(*retraces));
  const auto frames = Lines(ReadFile(folder / "frames.tsv"));
  for (size_t i = 1; i < frames.size(); ++i) {
    std::istringstream fields(frames[i]);
    std::string index, retrace, ms, file;
    fields >> index >> retrace >> ms >> file;
    out.push_back("frame " + retrace + " " + ImageHash(folder / file, error));
  }
  if (std::filesystem::exists(folder / "final.png"))
    out.push_back("final " + ImageHash(folder / "final.png", error));
  if (std::filesystem::exists(folder / "audio.wav")) {
    const std::vector<uint8_t> samples = WavSamples(ReadFile(folder / "audio.wav"));
    out.push_back("audio " + std::to_string(SummaryNumber(summary, "output_rate").value_or(0)) +
                  " " + std::to_string(samples.size()) + " " +
                  std::to_string(SummaryNumber(summary, "audio_start_ms").value_or(0)));
    for (size_t at = 0; at < samples.size(); at += kAudioPiece) {
      const size_t size = std::min(kAudioPiece, samples.size() - at);
      out.push_back("audio-bytes " + std::to_string(at) + " " +
                    Hex64(Fnv1a64(std::span(samples).subspan(at, size))));
    }
  } else {
    out.push_back("audio none");
  }
  if (std::filesystem::exists(folder / "text.txt")) AddTextScreen(folder, out);
  return out;
}

struct Digest {
  std::vector<std::string> lines;    // without comments
  std::vector<size_t> line_numbers;  // each line's number in the file, from 1
};

// A digest file; nothing when it is missing.
inline std::optional<Digest> ReadDigest(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  Digest digest;
  const auto lines = golden_detail::Lines(golden_detail::ReadFile(file));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] == '#') continue;
    digest.lines.push_back(lines[i]);
    digest.line_numbers.push_back(i + 1);
  }
  return digest;
}

inline bool WriteDigest(const std::filesystem::path& file, const std::string& header,
                        const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  out << header;
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

namespace golden_detail {

inline std::vector<std::string> Words(const std::string& line, size_t count) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; words.size() < count && in >> word;) words.push_back(word);
  return words;
}

// Which frame a digest line names: "the 3rd distinct frame".
inline size_t FrameNumber(const std::vector<std::string>& lines, size_t index) {
  size_t number = 0;
  for (size_t i = 0; i <= index && i < lines.size(); ++i) {
    if (lines[i].rfind("frame ", 0) == 0) ++number;
  }
  return number;
}

inline std::string Explain(const std::vector<std::string>& expected,
                           const std::vector<std::string>& actual, size_t i) {
  const std::string want = i < expected.size() ? expected[i] : "(nothing)";
  const std::string got = i < actual.size() ? actual[i] : "(nothing)";
  const auto want_words = Words(want, 3), got_words = Words(got, 3);
  std::ostringstream what;
  if (want_words.size() == 3 && got_words.size() == 3 && want_words[0] == "frame" &&
      got_words[0] == "frame") {
    const size_t n = FrameNumber(expected, i);
    char file[32];
    std::snprintf(file, sizeof file, "frames/%06zu.png", n);
    what << "distinct frame " << n << " (" << file << ") differs: expected at retrace "
         << want_words[1] << " with hash " << want_words[2] << ", the run shows it at retrace "
         << got_words[1] << " with hash " << got_words[2];
  } else if (want_words.size() == 3 && got_words.size() == 3 && want_words[0] == "audio-bytes" &&
             got_words[0] == "audio-bytes" && want_words[1] == got_words[1]) {
    const size_t from = std::stoull(want_words[1]);
    what << "the sound differs first within bytes " << from << " to " << from + kAudioPiece - 1
         << " of audio.wav's samples";
  } else if (want_words.empty() ? false : want_words[0] == "frame") {
    what << "expected distinct frame " << FrameNumber(expected, i) << ", the run has no such frame"
         << " (it gives \"" << got << "\")";
  } else {
    what << "expected \"" << want << "\", the run gives \"" << got << "\"";
  }
  return what.str();
}

}  // namespace golden_detail

struct Difference {
  size_t index = 0;  // of the first line that differs
  std::string what;  // said as a person looking at the run would say it
};

// Nothing when the digests agree; else the first difference.
inline std::optional<Difference> FirstDifference(const std::vector<std::string>& expected,
                                                 const std::vector<std::string>& actual) {
  const size_t n = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    const bool same = i < expected.size() && i < actual.size() && expected[i] == actual[i];
    if (!same) return Difference{i, golden_detail::Explain(expected, actual, i)};
  }
  return std::nullopt;
}

}  // namespace test_support
