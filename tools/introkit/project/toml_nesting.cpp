#include "toml_nesting.h"

#include <algorithm>
#include <vector>

namespace introkit::project {

namespace {

class NestingScan {
 public:
  NestingScan(std::string_view text, size_t limit) : text_(text), limit_(limit) {}

  std::optional<size_t> Run() {
    while (!AtEnd() && !found_) Statement();
    return found_;
  }

 private:
  // An array or inline table being read, with the depth of the values in it.
  struct Open {
    char close;
    size_t table_depth;  // an inline table's own depth; its keys count from here
    size_t value_depth;
  };

  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek(size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  void Advance() {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }
  bool TooDeep(size_t depth) {
    if (depth > limit_ && !found_) found_ = line_;
    return found_.has_value();
  }

  // Up to the line feed, which no byte before it is: one search, not a
  // step a byte (comments and values are most of a file).
  void SkipToLineEnd() { at_ = std::min(text_.find('\n', at_), text_.size()); }
  // Past the bytes up to the next one that may open, close or separate
  // anything, or end the line.
  void SkipPlain() { at_ = std::min(text_.find_first_of("\"'#[]{},\n", at_), text_.size()); }

  // From a quote past the string's end. A single-line string ends at its
  // line's end at the latest, so that a broken one does not swallow the rest.
  void SkipString() {
    const char quote = Peek();
    const bool multi_line = Peek(1) == quote && Peek(2) == quote;
    const size_t quotes = multi_line ? 3 : 1;
    for (size_t i = 0; i < quotes; ++i) Advance();
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n' && !multi_line) return;
      if (c == '\\' && quote == '"') {
        Advance();
        if (!AtEnd()) Advance();
        continue;
      }
      if (c == quote && (!multi_line || (Peek(1) == quote && Peek(2) == quote))) {
        for (size_t i = 0; i < quotes; ++i) Advance();
        return;
      }
      Advance();
    }
  }

  // The dotted parts of a key or header, up to `stop` (not past it), a line
  // end or, in an inline table, its closing brace.
  size_t KeyParts(char stop) {
    size_t parts = 1;
    while (!AtEnd()) {
      const char c = Peek();
      if (c == stop || c == '\n' || c == '}') break;
      if (c == '"' || c == '\'') {
        SkipString();
        continue;
      }
      if (c == '.') ++parts;
      Advance();
    }
    return parts;
  }

  void Statement() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n'))
      Advance();
    if (AtEnd()) return;
    if (Peek() == '#') return SkipToLineEnd();
    if (Peek() == '[') return Header();
    const size_t parts = KeyParts('=');
    if (Peek() != '=') return SkipToLineEnd();
    Advance();
    Value(header_depth_ + parts);
  }

  // [a.b.c] puts its keys three levels down; [[a.b]] one more, for the
  // array's table.
  void Header() {
    Advance();
    const bool array = Peek() == '[';
    if (array) Advance();
    header_depth_ = KeyParts(']') + (array ? 1 : 0);
    if (TooDeep(header_depth_)) return;
    SkipToLineEnd();
  }

  // An inline table's next key; false when the table ends instead.
  bool InlineKey(Open& table) {
    const size_t parts = KeyParts('=');
    if (Peek() != '=') return false;
    Advance();
    table.value_depth = table.table_depth + parts;
    return !TooDeep(table.value_depth);
  }

  // A value at `depth`, with every array and inline table in it, up to the
  // end of the statement's line.
  void Value(size_t depth) {
    if (TooDeep(depth)) return;
    std::vector<Open> open;
    while (!AtEnd() && !found_) {
      const char c = Peek();
      const size_t here = open.empty() ? depth : open.back().value_depth;
      if (c == '\n' && open.empty()) return;
      if (c == '"' || c == '\'') {
        SkipString();
      } else if (c == '#') {
        SkipToLineEnd();
      } else if (c == '[') {
        Advance();
        open.push_back({']', here, here + 1});
        TooDeep(here + 1);
      } else if (c == '{') {
        Advance();
        open.push_back({'}', here, here});
        InlineKey(open.back());
      } else if (c == ',' && !open.empty() && open.back().close == '}') {
        Advance();
        InlineKey(open.back());
      } else if ((c == ']' || c == '}') && !open.empty()) {
        Advance();
        open.pop_back();
      } else {
        Advance();
        SkipPlain();
      }
    }
  }

  std::string_view text_;
  size_t limit_;
  size_t at_ = 0;
  size_t line_ = 1;
  size_t header_depth_ = 0;
  std::optional<size_t> found_;
};

}  // namespace

std::optional<size_t> LineNestingDeeperThan(std::string_view text, size_t limit) {
  return NestingScan(text, limit).Run();
}

}  // namespace introkit::project
