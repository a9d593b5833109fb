/*
 * Runs the font commands: each reads its input, converts it in memory and writes the result as its
 * last step, so a failed conversion leaves the output file untouched. Failures go to the console's
 * error stream and come back as kExitDataProblem.
 */
#include "font/font_commands.h"

#include "file_io.h"
#include "font/bdf_font.h"
#include "font/font_glyphs.h"
#include "preview.h"

namespace introkit {

namespace {

int WriteFont(const std::filesystem::path& out, const std::vector<ImageRecord>& glyphs,
              Console& console) {
  std::string error;
  if (!WriteFileAtomic(out, EncodeRecords(glyphs), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

}  // namespace

int FontFromPng(const std::filesystem::path& out, const std::filesystem::path& sheet_path,
                Console& console) {
  std::string error;
  const auto sheet = png::ReadIndexed(sheet_path, &error);
  if (!sheet) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const auto glyphs = GlyphsFromSheet(*sheet, &error);
  if (!glyphs) {
    // The reasons from GlyphsFromSheet speak only of the sheet or a glyph, so the file's name is
    // put in front here.
    console.err << sheet_path.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  return WriteFont(out, *glyphs, console);
}

int FontFromBdf(const std::filesystem::path& out, const std::filesystem::path& bdf, bool shadow,
                Console& console) {
  std::string error;
  const auto text = ReadInput(bdf, console);
  // ReadInput has already printed its message, so nothing is added.
  if (!text) return kExitDataProblem;
  // The parser sees the file's bytes through a view without a copy, so `text` must stay alive
  // during the call.
  const auto font =
      ParseBdf(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), &error);
  if (!font) {
    console.err << bdf.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  const auto glyphs = RenderBdf(*font, shadow, &error);
  if (!glyphs) {
    console.err << bdf.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  return WriteFont(out, *glyphs, console);
}

int FontToPng(const std::filesystem::path& in, const std::filesystem::path& out,
              const std::optional<std::filesystem::path>& palette_pcx, Console& console) {
  std::string error;
  const auto member = ReadInput(in, console);
  if (!member) return kExitDataProblem;
  const auto palette = PreviewPalette(palette_pcx, &error);
  if (!palette) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const LoadedMember loaded = LoadRecords(*member, kMaxGlyphs);
  int status = kExitOk;
  // Problems in the member do not stop the command: each is printed, the records that did load are
  // still drawn, and the exit status reports the damage even though a sheet is written.
  for (const std::string& problem : LoadProblems(loaded, member->size(), kMaxGlyphs, "glyph")) {
    console.err << in.string() << ": " << problem << "\n";
    status = kExitDataProblem;
  }
  std::vector<ImageRecord> glyphs;
  for (const LoadedRecord& entry : loaded.records) glyphs.push_back(entry.record);
  if (!WritePngAtomic(out, GlyphSheet(glyphs, *palette), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return status;
}

}  // namespace introkit
