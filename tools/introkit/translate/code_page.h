// The font's 256 codes as characters: a DOS code page maps the UTF-8 of a
// PO file to the bytes the script holds and the font draws, and back. The
// tables come from the C library's iconv, which knows the code pages.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace introkit::translate {

inline constexpr int kDefaultCodePage = 437;

class CodePage {
 public:
  // The code page "CP<number>" as iconv knows it; nullopt and a reason when
  // it knows no such code page.
  static std::optional<CodePage> Open(int number, std::string* error);

  int number() const { return number_; }
  // The code of a character, nullopt when the code page has none.
  std::optional<uint8_t> Code(char32_t character) const;
  // The character of a code, nullopt when the code page leaves it undefined.
  std::optional<char32_t> Character(uint8_t code) const;

 private:
  int number_ = kDefaultCodePage;
  std::array<std::optional<char32_t>, 256> characters_{};
  std::map<char32_t, uint8_t> codes_;
};

// The characters of UTF-8 text; nullopt, with the byte offset of the first
// malformed sequence in `bad_at`, when it is not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text, size_t* bad_at = nullptr);
std::string EncodeUtf8(char32_t character);
std::string EncodeUtf8(std::u32string_view text);

// "é (U+00E9)": a character as a message names it.
std::string Describe(char32_t character);

struct Encoded {
  std::string bytes;            // the text in the code page, characters without a code left out
  std::u32string without_code;  // those characters, each once, in order of appearance
};
Encoded Encode(const CodePage& page, std::u32string_view text);

// Bytes of the code page as UTF-8; a code the page leaves undefined comes
// out as U+FFFD.
std::string DecodeToUtf8(const CodePage& page, std::string_view bytes);

}  // namespace introkit::translate
