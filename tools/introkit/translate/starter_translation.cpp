/*
 * Builds the text of three files for an example French translation: a BDF font, a PO catalogue and
 * a TOML table. The font is computed: each entry of kLetters takes its base letter's ink from the
 * demo font, gets a two-row mark drawn over it, and is written as hex rows under a BDF glyph
 * header. The other two are fixed text. The table names the other files, and the catalogue repeats
 * the starter script's sentences, so these must be kept in step.
 */
#include "translate/starter_translation.h"

#include <cstdio>
#include <vector>

#include "demo/demo.h"

namespace introkit::translate {

namespace {

// The font header in StarterAccentsBdf spells out these sizes again as 9 rows, ascent 7 and
// descent 2, so all of them change together.
constexpr int kCellRows = 9;
constexpr int kDescent = 2;
constexpr uint8_t kInk = 254;

// The values index the tables in MarkRows, so a new mark goes at the same position in both tables.
enum class Mark { kAcute, kGrave, kCircumflex, kDiaeresis, kCedilla };

struct Accented {
  char32_t character;
  char base;
  Mark mark;
};

constexpr Accented kLetters[] = {
    {U'\u00E0', 'a', Mark::kGrave},     {U'\u00E2', 'a', Mark::kCircumflex},
    {U'\u00E7', 'c', Mark::kCedilla},   {U'\u00E8', 'e', Mark::kGrave},
    {U'\u00E9', 'e', Mark::kAcute},     {U'\u00EA', 'e', Mark::kCircumflex},
    {U'\u00EB', 'e', Mark::kDiaeresis}, {U'\u00EE', 'i', Mark::kCircumflex},
    {U'\u00EF', 'i', Mark::kDiaeresis}, {U'\u00F4', 'o', Mark::kCircumflex},
    {U'\u00F9', 'u', Mark::kGrave},     {U'\u00FB', 'u', Mark::kCircumflex},
};

// Two rows over the letter (below it for the cedilla), for letters 4 wide
// and for the 3 columns an i gets.
const char* const* MarkRows(Mark mark, int width) {
  static const char* const kWide[][2] = {
      {"..#.", ".#.."}, {".#..", "..#."}, {".##.", "#..#"}, {"#..#", "...."}, {"..#.", ".#.."}};
  static const char* const kNarrow[][2] = {
      {"..#", ".#."}, {"#..", ".#."}, {".#.", "#.#"}, {"#.#", "..."}, {".#.", "#.."}};
  return (width >= 4 ? kWide : kNarrow)[static_cast<int>(mark)];
}

using Ink = std::vector<std::string>;  // kCellRows rows of '#' and '.'

// The starter font's letter as rows of ink, without its shadow.
Ink BaseLetter(char base) {
  const ImageRecord glyph = demo::FontGlyphs()[static_cast<uint8_t>(base)];
  const int width = glyph.width - 1;  // the last column is the shadow's
  Ink ink(kCellRows, std::string(static_cast<size_t>(width), '.'));
  for (int y = 0; y < kCellRows; ++y) {
    for (int x = 0; x < width; ++x) {
      if (glyph.pixels[static_cast<size_t>(y) * glyph.width + x] == kInk) ink[y][x] = '#';
    }
  }
  return ink;
}

// The mark is only added to the ink, so strokes already there stay. An acute on a letter 4 wide
// sets column 2 of row 0 and column 1 of row 1; a cedilla starts at row 9 - 2 = 7, under the
// baseline.
Ink Draw(const Accented& letter) {
  Ink ink = BaseLetter(letter.base);
  if (letter.base == 'i') {
    // The dot goes, and the stem moves to the middle of three columns.
    for (std::string& row : ink) row = "." + row + ".";
    ink[0] = ink[1] = "...";
  }
  // Measured after the i was widened, so that its 3 columns select the narrow marks.
  const int width = static_cast<int>(ink[0].size());
  const char* const* rows = MarkRows(letter.mark, width);
  const int top = letter.mark == Mark::kCedilla ? kCellRows - kDescent : 0;
  for (int r = 0; r < 2; ++r) {
    for (int x = 0; x < width; ++x) {
      if (rows[r][x] == '#') ink[top + r][x] = '#';
    }
  }
  return ink;
}

// The leftmost pixel is the byte's top bit, as BDF has it, which limits a row to 8 columns: "#..#"
// is 0x80 + 0x10, written as 90.
std::string HexRow(const std::string& row) {
  unsigned bits = 0;
  for (size_t x = 0; x < row.size(); ++x) {
    if (row[x] == '#') bits |= 0x80u >> x;
  }
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", bits);
  return hex;
}

}  // namespace

std::string StarterAccentsBdf() {
  std::string glyphs;
  for (const Accented& letter : kLetters) {
    const Ink ink = Draw(letter);
    const int width = static_cast<int>(ink[0].size());
    char head[160];
    // The advance is one more than the ink, which leaves room for the shadow column that
    // BaseLetter takes off. For U+00E9 at 4 columns this gives ENCODING 233, DWIDTH 5 and BBX 4 9
    // 0 -2, whose -2 puts the lowest two rows under the baseline.
    std::snprintf(
        head, sizeof head,
        "STARTCHAR U+%04X\nENCODING %u\nSWIDTH 600 0\nDWIDTH %d 0\nBBX %d %d 0 %d\nBITMAP\n",
        static_cast<unsigned>(letter.character), static_cast<unsigned>(letter.character), width + 1,
        width, kCellRows, -kDescent);
    glyphs += head;
    for (const std::string& row : ink) glyphs += HexRow(row) + "\n";
    glyphs += "ENDCHAR\n";
  }
  return "STARTFONT 2.1\n"
         "COMMENT The accented letters of the starter's French, in the starter font's hand.\n"
         "FONT -starter-accents-medium-r-normal--9-90-75-75-p-50-iso10646-1\n"
         "SIZE 9 75 75\n"
         "FONTBOUNDINGBOX 4 9 0 -2\n"
         "STARTPROPERTIES 4\n"
         "FONT_ASCENT 7\n"
         "FONT_DESCENT 2\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "CHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\n"
         "CHARS " +
         std::to_string(std::size(kLetters)) + "\n" + glyphs + "ENDFONT\n";
}

// Messages are matched by msgctxt and msgid together, so a sentence changed in the starter script
// must change here too; otherwise the check calls the message stale and the original text stays.
// The literal needs its po delimiter because one sentence ends in a parenthesis followed by a
// quote, which would close a plain raw string.
std::string StarterFrenchPo() {
  return R"po(# The starter intro in French: an example translation.
# `introkit translate extract . intro.pot` makes the template of the script's
# texts; a PO editor (or msgmerge) turns it into a file like this one, and
# `introkit translate check . fr.po` says what would not fit.
msgid ""
msgstr ""
"Project-Id-Version: starter\n"
"Language: fr\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"

#: intro.dlg:7
msgctxt "speaker B"
msgid "Commander, this is a starter intro. The story is yours to write."
msgstr "Commandant, voici une intro de départ. L'histoire, c'est à vous de l'écrire."

#: intro.dlg:9
msgctxt "speaker A"
msgid "Then show me what the bay looks like."
msgstr "Alors montrez-moi à quoi ressemble la baie."

#: intro.dlg:18
msgctxt "narration"
msgid "Docking bay two, a few minutes later."
msgstr "Baie d'amarrage deux, quelques minutes plus tard."

#: intro.dlg:21
msgctxt "speaker C"
msgid "Shuttle secure. Welcome aboard."
msgstr "Navette arrimée. Bienvenue à bord."

#: intro.dlg:25
msgctxt "speaker A"
msgid "(Now replace every placeholder with your own.)"
msgstr "(Remplacez maintenant chaque élément provisoire par le vôtre.)"

#: intro.dlg:27
msgctxt "speaker B"
msgid "Aye, sir."
msgstr "Bien reçu, commandant."
)po";
}

std::string StarterTranslationsToml() {
  return R"(
# Translations: `introkit build . --lang fr` writes build/fr/ with the
# script's texts from fr.po. `codepage` maps the PO's UTF-8 to the font's
# 256 codes (437, the DOS code page, when left out); the letters the font
# lacks are drawn from `font` (TrueType, OpenType, BDF or PCF) at the font's
# size, in the speakers' colours.
[translations.fr]
po = "fr.po"
codepage = 437
font = "accents.bdf"
)";
}

}  // namespace introkit::translate
