// The digest of a run read back from its capture folder: the same lines
// (host/core/run_digest.h) that the page's test mode makes from the run
// itself, kept in a text file that is checked in (tests/golden/NAME.digest)
// and compared line by line. Frames are hashed over their decoded RGB
// pixels, never over the PNG bytes, so a change of the PNG compressor
// changes no digest. Lines starting with '#' are comments.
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

#include "host/core/run_digest.h"
#include "media/png_file.h"

namespace test_support {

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

inline std::vector<uint8_t> Pixels(const std::filesystem::path& png_file, std::string* error) {
  auto image = png::ReadRgb(png_file);
  if (image) return std::move(image->pixels);
  if (error->empty()) *error = "cannot read " + png_file.string();
  return {};
}

// text.txt holds 25 rows of 80 bytes, each followed by a line feed (a
// character 0Ah among them included); text-attr.txt the attributes in hex.
inline host::TextScreen TextScreenOf(const std::filesystem::path& folder) {
  host::TextScreen screen;
  const std::string characters = ReadFile(folder / "text.txt");
  const std::string attributes = ReadFile(folder / "text-attr.txt");
  for (size_t row = 0; row < host::TextScreen::kRows; ++row) {
    for (size_t column = 0; column < host::TextScreen::kColumns; ++column) {
      const size_t cell = row * host::TextScreen::kColumns + column;
      const size_t at = row * (host::TextScreen::kColumns + 1) + column;
      if (at < characters.size()) screen.characters[cell] = static_cast<uint8_t>(characters[at]);
      const size_t hex = row * (host::TextScreen::kColumns * 2 + 1) + column * 2;
      if (hex + 2 <= attributes.size())
        screen.attributes[cell] =
            static_cast<uint8_t>(std::stoul(attributes.substr(hex, 2), nullptr, 16));
    }
  }
  return screen;
}

}  // namespace golden_detail

// The digest lines of a capture folder (without comments). `error` gets the
// first file that could not be read.
inline std::vector<std::string> CaptureDigest(const std::filesystem::path& folder,
                                              std::string* error) {
  using namespace golden_detail;
  const std::string summary = ReadFile(folder / "summary.json");
  const auto exit_code = SummaryNumber(summary, "exit_code");
  const auto retraces = SummaryNumber(summary, "retraces");
  if (!exit_code || !retraces) {
    *error = "no summary.json in " + folder.string();
    return {};
  }
  host::RunDigest digest;
  const auto frames = Lines(ReadFile(folder / "frames.tsv"));
  for (size_t i = 1; i < frames.size(); ++i) {
    std::istringstream fields(frames[i]);
    std::string index, retrace, ms, file;
    fields >> index >> retrace >> ms >> file;
    digest.AddFrame(std::stoull(retrace), Pixels(folder / file, error));
  }
  if (std::filesystem::exists(folder / "audio.wav")) {
    const auto start_ms = SummaryNumber(summary, "audio_start_ms").value_or(0);
    const auto rate = SummaryNumber(summary, "output_rate").value_or(0);
    digest.AddAudio(start_ms * platform::kNanosecondsPerMillisecond, static_cast<uint32_t>(rate),
                    WavSamples(ReadFile(folder / "audio.wav")));
  }
  std::vector<uint8_t> final_rgb;
  const bool has_final = std::filesystem::exists(folder / "final.png");
  if (has_final) final_rgb = Pixels(folder / "final.png", error);
  std::optional<host::TextScreen> text;
  if (std::filesystem::exists(folder / "text.txt")) text = TextScreenOf(folder);
  digest.End(static_cast<int>(*exit_code), static_cast<uint64_t>(*retraces),
             has_final ? std::optional<std::span<const uint8_t>>(final_rgb) : std::nullopt, text);
  return digest.Lines();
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

// The rate of the "audio" line, 0 when there is none.
inline uint64_t AudioRate(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const auto words = Words(line, 2);
    if (words.size() == 2 && words[0] == "audio" && words[1] != "none")
      return std::stoull(words[1]);
  }
  return 0;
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
    what << "the sound differs first within bytes " << from << " to "
         << from + host::RunDigest::kAudioPiece - 1 << " of audio.wav's samples";
    if (const auto rate = AudioRate(expected); rate > 0) {
      what << " (" << from * 1000 / rate << " to "
           << (from + host::RunDigest::kAudioPiece) * 1000 / rate << " ms after the sound's start)";
    }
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

inline std::string GoldenHeader(const std::string& name) {
  return "# The golden run " + name +
         " (tests/e2e/golden_runs.h): what the player showed and played.\n"
         "# Hashes: " +
         std::string(host::kDigestHashName) +
         " (host/core/run_digest.h), the same in the native player and the page.\n"
         "# Written by tools/pin-golden; pin again only for a deliberate change of behaviour.\n";
}

// Empty when `digest` is the one checked in as `expected_file`. Else the
// run's digest is written to `actual_file`, and the message names the first
// difference, the expected file and its line, and where the actual one is.
inline std::string CompareWithGolden(const std::string& name,
                                     const std::filesystem::path& expected_file,
                                     const std::vector<std::string>& digest,
                                     const std::filesystem::path& actual_file) {
  const auto expected = ReadDigest(expected_file);
  if (!expected) return expected_file.string() + " is missing: run tools/pin-golden";
  const auto difference = FirstDifference(expected->lines, digest);
  if (!difference) return "";
  const size_t line = difference->index < expected->line_numbers.size()
                          ? expected->line_numbers[difference->index]
                      : expected->line_numbers.empty() ? 1
                                                       : expected->line_numbers.back() + 1;
  std::error_code ec;
  std::filesystem::create_directories(actual_file.parent_path(), ec);
  WriteDigest(actual_file, GoldenHeader(name), digest);
  return "the run " + name + " differs from its golden digest: " + difference->what +
         "\n  expected: " + expected_file.string() + ":" + std::to_string(line) +
         "\n  actual:   " + actual_file.string() +
         "\n  (a deliberate change of behaviour: tools/pin-golden, said in its commit)";
}

}  // namespace test_support
