// PO and POT files, the translators' format, read and written with
// gettext's own library. A message knows the lines of the file it came
// from, so that findings can point a translator at them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace introkit::translate {

struct PoMessage {
  std::string context;  // msgctxt
  std::string id;       // msgid
  std::string str;      // msgstr; empty when untranslated
  bool fuzzy = false;
  std::vector<std::pair<std::string, size_t>> references;  // "#: FILE:LINE"
  std::string extracted_comment;                           // "#." lines, without the marks
  size_t id_line = 0, str_line = 0;                        // where msgid and msgstr start
};

struct PoProblem {
  size_t line = 0;  // 0 when the library names no line
  bool error = true;
  std::string text;
};

struct PoCatalog {
  std::vector<PoMessage> messages;  // in file order, neither the header nor obsolete ones
  std::string charset;              // from the header's Content-Type
  std::vector<PoProblem> problems;  // what the library found wrong with the file's form
};

// nullopt and a reason when the file cannot be read at all; the form's
// problems the library reports come back in `problems`.
std::optional<PoCatalog> ReadPo(const std::filesystem::path& path, std::string* error);

struct PotHeader {
  std::string project;  // Project-Id-Version
};

// Writes a template (every msgstr empty) through a file beside `path`,
// renamed over it when complete. False and a reason on failure.
bool WritePot(const std::filesystem::path& path, const PotHeader& header,
              const std::vector<PoMessage>& messages, std::string* error);

}  // namespace introkit::translate
