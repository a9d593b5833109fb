/*
 * Turns one input file into one output file per command: the input is read whole, converted in
 * memory by the PCX functions, and written only after the conversion has succeeded, so a refused
 * input never reaches the write. Conversion errors are printed behind the input's name, write
 * errors as they come. A failed read returns without a message here, because the reading calls are
 * handed the console themselves.
 */
#include "pcx/pcx_commands.h"

#include "file_io.h"
#include "preview.h"

namespace introkit {

int PcxFromPng(const std::filesystem::path& in, const std::filesystem::path& out,
               const ColourChoice& colours, Console& console) {
  std::string error;
  // The single path is viewed as a span of length one, so front() below is its picture.
  const auto images = ReadPictures(std::span(&in, 1), colours, console);
  if (!images) return kExitDataProblem;
  const auto pcx = EncodePcx(images->front(), &error);
  if (!pcx) {
    console.err << in.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  if (!WriteFileAtomic(out, *pcx, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

int PcxToPng(const std::filesystem::path& in, const std::filesystem::path& out,
             PcxGeometry geometry, Console& console) {
  std::string error;
  const auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const auto image = DecodePcx(*file, geometry, &error);
  if (!image) {
    console.err << in.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  if (!WritePngAtomic(out, *image, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

int PcxFix(const std::filesystem::path& in, const std::filesystem::path& out, Console& console) {
  std::string error;
  // Not const: FixPcxSize edits these bytes in place, and they are what gets written.
  auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const auto fix = FixPcxSize(*file, &error);
  if (!fix) {
    console.err << in.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  if (!WriteFileAtomic(out, *file, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  if (fix->padded_row != 0) {
    console.out << in.string() << ": rows were padded to " << fix->padded_row
                << " bytes, which the player cannot skip; re-encoded with rows of " << fix->width
                << "\n";
  }
  // The old words were read before any re-encoding, so a padded file that held dpi prints both
  // messages. A padded file whose words were right prints only the first, never "copied
  // unchanged".
  if (fix->changed()) {
    console.out << in.string() << ": offsets 12/14 held " << fix->old_width << "x"
                << fix->old_height << " (dpi), now " << fix->width << "x" << fix->height
                << " pixels\n";
  } else if (fix->padded_row == 0) {
    console.out << in.string() << ": offsets 12/14 already hold " << fix->width << "x"
                << fix->height << " pixels; copied unchanged\n";
  }
  return kExitOk;
}

}  // namespace introkit
