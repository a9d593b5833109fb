/*
 * Runs the music commands: each reads its input whole, passes the bytes to the conversion or
 * unpacking code, and reports through the console. Results go to console.out and problems to
 * console.err, with the file's name in front. An input that cannot be read or understood, or an
 * output that cannot be written, ends the command with kExitDataProblem.
 */
#include "music/music_commands.h"

#include <cstdio>

#include "file_io.h"
#include "music/music_convert.h"
#include "music/music_info.h"
#include "music/music_load.h"
#include "music/music_mod.h"
#include "music/music_pack.h"

namespace introkit {
namespace {

std::string Decibels(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dB", value);
  return text;
}

// Silence is tested before lossless so that a silent sample gets its own wording; the noise figure
// is printed only for a sample that lost something.
void ReportPacking(const std::string& name, const PackReport& report, Console& console) {
  for (const std::string& line : report.ignored) console.out << name << ": " << line << "\n";
  for (const std::string& line : report.mended) console.out << name << ": " << line << "\n";
  for (const SampleQuantisation& sample : report.samples) {
    console.out << name << ": sample " << sample.number << " \"" << Printable(sample.name)
                << "\": " << sample.bytes << " bytes quantised to 4 bits, ";
    if (sample.silent)
      console.out << "silent, nothing lost\n";
    else if (sample.lossless)
      console.out << "lossless\n";
    else
      console.out << "noise " << Decibels(sample.noise_db) << " below the signal\n";
  }
}

// Prints the reason for a failure itself, so callers only have to return the exit status.
bool Write(const std::filesystem::path& out, const std::vector<uint8_t>& bytes, Console& console) {
  std::string error;
  if (WriteFileAtomic(out, bytes, &error)) return true;
  console.err << error << "\n";
  return false;
}

}  // namespace

int MusicFromMod(const std::filesystem::path& in, const std::filesystem::path& out,
                 Console& console) {
  const auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const std::string name = in.string();
  const ModuleConversion converted = ConvertModule(*file, name);
  // These are printed before the member is tested because they hold the refusal as well as the
  // warnings. Warnings alone do not fail the command.
  for (const std::string& problem : converted.problems) console.err << problem << "\n";
  if (!converted.member) return kExitDataProblem;
  // ConvertModule fills module before it packs, so a result with a member has a module too.
  const ClassicModule& module = *converted.module;
  // int{} makes the stream print the length as a number; a uint8_t would come out as a character.
  console.out << name << ": " << module.sample_records << "-sample module, song length "
              << int{module.song_length} << ", " << PlayedPatternCount(module)
              << " patterns played\n";
  ReportPacking(name, converted.report, console);
  if (!Write(out, *converted.member, console)) return kExitDataProblem;
  console.out << out.string() << ": " << converted.member->size() << " bytes\n";
  return kExitOk;
}

int MusicToMod(const std::filesystem::path& in, const std::filesystem::path& out,
               Console& console) {
  const auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const std::string name = in.string();
  const UnpackResult unpacked = UnpackModule(*file);
  if (!unpacked.module) {
    console.err << name << ": " << unpacked.error << "\n";
    return kExitDataProblem;
  }
  for (const std::string& line : unpacked.warnings) console.err << name << ": " << line << "\n";
  // A member over the player's limits is still converted, and the command can end with kExitOk;
  // MusicInfo counts the same lines as a failure.
  for (const std::string& line : unpacked.limits)
    console.err << name << ": the player refuses this member: " << line << "\n";
  const std::vector<uint8_t> mod = WriteClassicModule(*unpacked.module);
  if (!Write(out, mod, console)) return kExitDataProblem;
  console.out << out.string() << ": " << mod.size() << " bytes, 31-sample module with "
              << unpacked.module->patterns.size() << " patterns\n";
  return kExitOk;
}

int MusicInfo(const std::filesystem::path& in, Console& console) {
  const auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const std::string name = in.string();
  const UnpackResult unpacked = UnpackModule(*file);
  if (!unpacked.module) {
    console.err << name << ": " << unpacked.error << "\n";
    return kExitDataProblem;
  }
  for (const std::string& line : DescribeModule(*unpacked.module))
    console.out << name << ": " << line << "\n";
  for (const std::string& line : unpacked.warnings) console.err << name << ": " << line << "\n";
  for (const std::string& line : unpacked.limits)
    console.err << name << ": the player refuses this member: " << line << "\n";
  // The player's loader is asked only when unpacking found no limit exceeded, so one refusal is
  // not reported twice.
  bool loads = unpacked.limits.empty();
  if (loads) {
    if (const auto problem = PlayerLoadProblem(*file)) {
      console.err << name << ": the player refuses this member: " << *problem << "\n";
      loads = false;
    }
  }
  // The description has been printed by now, but a warning or a refusal still fails the command,
  // so a script can use the status as a check.
  return unpacked.warnings.empty() && loads ? kExitOk : kExitDataProblem;
}

}  // namespace introkit
