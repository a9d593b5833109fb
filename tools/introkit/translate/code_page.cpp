/*
 * Keeps a two-way table between the 256 codes of a DOS code page and their characters, and
 * converts text through it. CodePage::Open asks iconv about each code once and fills both
 * directions; later lookups read only those tables. Text crosses between UTF-8 and the code page
 * by way of UTF-32: DecodeUtf8 yields the characters that Encode turns into bytes, and
 * DecodeToUtf8 goes back through EncodeUtf8.
 */
#include "translate/code_page.h"

#include <iconv.h>

#include <bit>
#include <cstdio>

namespace introkit::translate {

namespace {

// One code through iconv, as UTF-32 in the machine's byte order.
std::optional<char32_t> ConvertCode(iconv_t cd, uint8_t code) {
  char in[1] = {static_cast<char>(code)};
  char32_t out[4] = {};
  char* in_at = in;
  size_t in_left = 1;
  char* out_at = reinterpret_cast<char*>(out);
  size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every code
  // A byte the code page leaves undefined makes iconv fail; that empties this one entry and does
  // not fail the whole page.
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  // Exactly one character must have come out. iconv lowers out_left by the bytes it wrote, so 16 -
  // 12 = 4 passes, while a code giving no character or two counts as undefined.
  if (sizeof out - out_left != sizeof(char32_t)) return std::nullopt;
  return out[0];
}

}  // namespace

std::optional<CodePage> CodePage::Open(int number, std::string* error) {
  const std::string name = "CP" + std::to_string(number);
  // The byte order is named because plain "UTF-32" may write a byte order mark first, and
  // ConvertCode would then count 8 bytes and refuse the code.
  const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
  const iconv_t cd = iconv_open(utf32, name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (error) *error = "code page " + std::to_string(number) + " is not one the system knows";
    return std::nullopt;
  }
  CodePage page;
  page.number_ = number;
  // An int, since a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto character = ConvertCode(cd, static_cast<uint8_t>(code));
    page.characters_[static_cast<size_t>(code)] = character;
    // The first code of a character wins, should a page give one twice.
    if (character) page.codes_.emplace(*character, static_cast<uint8_t>(code));
  }
  iconv_close(cd);
  return page;
}

std::optional<uint8_t> CodePage::Code(char32_t character) const {
  const auto found = codes_.find(character);
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

// The array has an entry for each value of a uint8_t, so no range check is needed.
std::optional<char32_t> CodePage::Character(uint8_t code) const { return characters_[code]; }

std::optional<std::u32string> DecodeUtf8(std::string_view text, size_t* bad_at) {
  std::u32string out;
  size_t i = 0;
  // i moves on only after a whole sequence is accepted, so the reported offset is that of the lead
  // byte, even when a later byte is the bad one.
  auto fail = [&] {
    if (bad_at) *bad_at = i;
    return std::nullopt;
  };
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length;
    char32_t value;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07;
    } else {
      return fail();
    }
    // Tested before the continuation bytes are read, as a sequence cut off by the end of the text
    // would be read past it.
    if (i + length > text.size()) return fail();
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return fail();
      // Each continuation byte adds six bits: for C3 A9 the lead leaves 0x03, and 0x03 << 6 | 0x29
      // is 0xE9.
      value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C1 81 would give 0x41, below the 0x80 where two-byte forms begin, so they are
    // refused.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return fail();
    }
    out.push_back(value);
    i += length;
  }
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC comes out as E2 82 AC: the top four bits, then six, then six.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += EncodeUtf8(c);
  return out;
}

std::string Describe(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  // Control characters are named by number alone, as printing one would disturb the message.
  if (character < 0x20 || character == 0x7F) return code;
  return EncodeUtf8(character) + " (" + code + ")";
}

Encoded Encode(const CodePage& page, std::u32string_view text) {
  Encoded out;
  for (char32_t c : text) {
    if (const auto code = page.Code(c)) {
      out.bytes.push_back(static_cast<char>(*code));
    } else if (out.without_code.find(c) == std::u32string::npos) {
      out.without_code.push_back(c);
    }
  }
  return out;
}

std::string DecodeToUtf8(const CodePage& page, std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += EncodeUtf8(page.Character(static_cast<uint8_t>(c)).value_or(0xFFFD));
  return out;
}

}  // namespace introkit::translate
