#include "translate/po_file.h"

#include <gettext-po.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "file_io.h"

namespace introkit::translate {

namespace {

// The library reports through callbacks without a user pointer; the one
// reading at a time collects here. Reads happen on one thread.
thread_local std::vector<PoProblem>* collecting = nullptr;

void OnProblem(int severity, po_message_t, const char*, size_t line, size_t, int,
               const char* text) {
  if (collecting) {
    collecting->push_back(PoProblem{line == static_cast<size_t>(-1) ? 0 : line,
                                    severity != PO_SEVERITY_WARNING, text ? text : ""});
  }
  // The library's only fatal report after opening a file is its closing
  // count of the errors already reported, after which the read just ends;
  // so this handler returns from it too.
}

void OnProblemPair(int severity, po_message_t, const char*, size_t line1, size_t, int,
                   const char* text1, po_message_t, const char*, size_t, size_t, int,
                   const char* text2) {
  OnProblem(severity, nullptr, nullptr, line1, 0, 0,
            (std::string(text1 ? text1 : "") + " " + (text2 ? text2 : "")).c_str());
}

const po_xerror_handler kHandler = {OnProblem, OnProblemPair};

struct FileCloser {
  void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileCloser>;

struct KeywordLines {
  std::vector<size_t> ids, strs;
};

// Where each message's msgid and msgstr begin: the library keeps no line
// numbers of its own messages, but it reads them in file order, so the
// n-th live msgid keyword is the n-th message's. (Obsolete messages, "#~",
// are comments to this count as they are to the library.)
KeywordLines FindKeywordLines(const std::string& text) {
  KeywordLines lines;
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("msgid ", 0) == 0 || line.rfind("msgid\t", 0) == 0) lines.ids.push_back(number);
    if (line.rfind("msgstr", 0) == 0 &&
        (line.size() > 6 && (line[6] == ' ' || line[6] == '\t' || line[6] == '['))) {
      // msgstr[0] of a plural counts once, as its message does.
      if (line[6] != '[' || line.rfind("msgstr[0]", 0) == 0) lines.strs.push_back(number);
    }
  }
  return lines;
}

std::string HeaderCharset(const char* header) {
  if (!header) return {};
  char* type = po_header_field(header, "Content-Type");
  if (!type) return {};
  std::string value = type;
  std::free(type);
  const size_t at = value.find("charset=");
  return at == std::string::npos ? std::string() : value.substr(at + 8);
}

}  // namespace

std::optional<PoCatalog> ReadPo(const std::filesystem::path& path, std::string* error) {
  std::string read_error;
  const auto bytes = ReadFile(path, &read_error);
  if (!bytes) {
    if (error) *error = read_error;
    return std::nullopt;
  }
  PoCatalog catalog;
  collecting = &catalog.problems;
  PoFile file(po_file_read(path.c_str(), &kHandler));
  collecting = nullptr;
  if (!file) {
    if (error) *error = path.string() + ": cannot be read as a PO file";
    return std::nullopt;
  }
  // The header comes as a copy of its own, the caller's to free.
  char* header = const_cast<char*>(po_file_domain_header(file.get(), nullptr));
  catalog.charset = HeaderCharset(header);
  std::free(header);
  const KeywordLines lines = FindKeywordLines(std::string(bytes->begin(), bytes->end()));

  size_t index = 0;
  const char* const* domains = po_file_domains(file.get());
  for (; domains && *domains; ++domains) {
    po_message_iterator_t iterator = po_message_iterator(file.get(), *domains);
    while (po_message_t message = po_next_message(iterator)) {
      if (po_message_is_obsolete(message)) continue;
      const size_t at = index++;
      if (*po_message_msgid(message) == '\0') continue;  // the header
      PoMessage out;
      if (const char* context = po_message_msgctxt(message)) out.context = context;
      out.id = po_message_msgid(message);
      out.str = po_message_msgstr(message);
      out.fuzzy = po_message_is_fuzzy(message) != 0;
      if (const char* comment = po_message_extracted_comments(message)) {
        out.extracted_comment = comment;
      }
      for (int i = 0;; ++i) {
        po_filepos_t position = po_message_filepos(message, i);
        if (!position) break;
        out.references.emplace_back(po_filepos_file(position), po_filepos_start_line(position));
      }
      if (at < lines.ids.size()) out.id_line = lines.ids[at];
      if (at < lines.strs.size()) out.str_line = lines.strs[at];
      catalog.messages.push_back(std::move(out));
    }
    po_message_iterator_free(iterator);
  }
  return catalog;
}

bool WritePot(const std::filesystem::path& path, const PotHeader& header,
              const std::vector<PoMessage>& messages, std::string* error) {
  PoFile file(po_file_create());
  po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
  po_message_t head = po_message_create();
  po_message_set_msgid(head, "");
  const std::string header_text = "Project-Id-Version: " + header.project +
                                  "\n"
                                  "Language: \n"
                                  "MIME-Version: 1.0\n"
                                  "Content-Type: text/plain; charset=UTF-8\n"
                                  "Content-Transfer-Encoding: 8bit\n";
  po_message_set_msgstr(head, header_text.c_str());
  po_message_insert(iterator, head);
  for (const PoMessage& message : messages) {
    po_message_t out = po_message_create();
    if (!message.context.empty()) po_message_set_msgctxt(out, message.context.c_str());
    po_message_set_msgid(out, message.id.c_str());
    po_message_set_msgstr(out, "");
    if (!message.extracted_comment.empty()) {
      po_message_set_extracted_comments(out, message.extracted_comment.c_str());
    }
    for (const auto& [name, line] : message.references) {
      po_message_add_filepos(out, name.c_str(), line);
    }
    po_message_insert(iterator, out);
  }
  po_message_iterator_free(iterator);

  // Written beside the target and renamed over it, so that a failed write
  // leaves the old file.
  std::filesystem::path temporary = path;
  temporary += ".part";
  std::vector<PoProblem> problems;
  collecting = &problems;
  const po_file_t written = po_file_write(file.get(), temporary.c_str(), &kHandler);
  collecting = nullptr;
  std::error_code ec;
  if (!written || !problems.empty()) {
    std::filesystem::remove(temporary, ec);
    if (error)
      *error = path.string() + ": cannot be written" +
               (problems.empty() ? std::string() : ": " + problems.front().text);
    return false;
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    if (error) *error = path.string() + ": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace introkit::translate
