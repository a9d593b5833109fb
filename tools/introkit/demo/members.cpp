// The demo bank: every member generated, packed in the order the player
// first needs them, with the configuration record and the score file.
#include <cstring>
#include <stdexcept>

#include "adapters.h"
#include "cfg/cfg_commands.h"
#include "demo.h"
#include "file_io.h"
#include "pcx/pcx_file.h"

namespace introkit::demo {

namespace {

// Turns a failed encoding into an exception that names the member, so Members() needs no error
// handling of its own.
std::vector<uint8_t> Pcx(const png::IndexedImage& picture, const char* name) {
  std::string error;
  auto bytes = EncodePcx(picture, &error);
  if (!bytes) throw std::runtime_error(std::string(name) + ": " + error);
  return *bytes;
}

// Checks every record before encoding any, so a bad image or glyph stops the build under its
// member's name.
std::vector<uint8_t> Records(const std::vector<ImageRecord>& records, const char* name) {
  for (const ImageRecord& record : records) {
    if (auto problem = RecordProblem(record)) throw std::runtime_error(name + (": " + *problem));
  }
  return EncodeRecords(records);
}

}  // namespace

// The script refers to the pictures and the animation by these names in lower case, so renaming
// one here means changing its script lines too.
std::vector<PackMember> Members() {
  const std::string script = Script();
  return {
      {"INTRO.DLG", std::vector<uint8_t>(script.begin(), script.end())},
      {"FACES.ICO", Records(FaceImages(), "faces.ico")},
      {"TOVAK1.JFT", Records(FontGlyphs(), "tovak1.jft")},
      {"VEL3.4MD", TuneMember()},
      {"STARBASE.PCX", Pcx(StarbasePicture(), "starbase.pcx")},
      {"BRIDGE.PCX", Pcx(BridgePicture(), "bridge.pcx")},
      {"SCAN.PCX", Pcx(ScanPicture(), "scan.pcx")},
      {"DOCKING.ANI", AnimationMember(DockingFrames())},
      {"EARTH.PCX", Pcx(EarthPicture(), "earth.pcx")},
  };
}

runtime::Config Configuration() {
  ConfigSettings settings;
  auto set = [&](const char* field, uint32_t value) {
    // The value goes to the same index as the matching field, so settings.values must run parallel
    // to kConfigFields. A name that matches no field sets nothing and raises no error.
    for (size_t i = 0; i < kConfigFields.size(); ++i) {
      if (std::strcmp(kConfigFields[i].name, field) == 0) settings.values[i] = value;
    }
  };
  set("SoundDevice", 2);  // Sound Blaster, mixing at the higher rate
  set("GreyPalette", 0);
  set("MusicOff", 0);
  set("SbPort", 0x220);
  set("SbIrq", 7);
  set("VideoCard", 0);
  // Left, Right, Up, Down, Fire1, Fire2: the arrow keys, Ctrl and Alt.
  settings.control_keys = {{0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38}};
  return BuildConfig(settings);
}

std::array<uint8_t, runtime::ScoreTable::kSize> Scores() {
  // Ten rows of an eight-letter name and a 16-bit little-endian score.
  static constexpr const char* kPilots[] = {"ORTEGA  ", "VANCE   ", "KESTREL ", "MBEKI   ",
                                            "HOLLAND ", "TANAKA  ", "BRANDT  ", "OKAFOR  ",
                                            "LINDQVST", "CADET   "};
  std::array<uint8_t, runtime::ScoreTable::kSize> table{};
  for (size_t i = 0; i < 10; ++i) {
    // Copies exactly 8 characters without the terminating zero, which is why shorter names are
    // padded with spaces.
    std::memcpy(&table[i * 10], kPilots[i], 8);
    // Scores fall from 50000 to 50000 - 9 * 4500 = 9500. The first does not fit a signed 16-bit
    // number; as 0xC350 it is stored as 50 C3.
    const uint16_t score = static_cast<uint16_t>(50000 - i * 4500);
    table[i * 10 + 8] = uint8_t(score & 0xFF);
    table[i * 10 + 9] = uint8_t(score >> 8);
  }
  return table;
}

int DemoCommand(const std::filesystem::path& folder, Console& console) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists is not an error, so the command can be repeated over its earlier
  // output.
  if (ec) {
    console.err << folder.string() << ": cannot create the folder (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  // Everything is built in memory before the first write, so an exception from a generator leaves
  // the output files untouched.
  const std::vector<PackMember> members = Members();
  const std::vector<uint8_t> bank = BuildBank(members, PackOptions{});
  const runtime::Config config = Configuration();
  const auto scores = Scores();
  // The spans only view bank, config and scores, which must therefore stay alive until the loop
  // below ends.
  struct Output {
    const char* name;
    std::span<const uint8_t> bytes;
  };
  const Output outputs[] = {{"intro.-0", bank},
                            {runtime::kConfigFileName, config.record},
                            {runtime::kScoreFileName, scores}};
  // Each file is replaced whole, but the three are not one unit: if a later write fails, those
  // before it stay in place.
  for (const Output& output : outputs) {
    std::string error;
    if (!WriteFileAtomic(folder / output.name, output.bytes, &error)) {
      console.err << error << "\n";
      return kExitDataProblem;
    }
  }
  console.out << (folder / "intro.-0").string() << ": " << members.size() << " members, "
              << bank.size() << " bytes; " << runtime::kConfigFileName << " and "
              << runtime::kScoreFileName << " beside it\n";
  return kExitOk;
}

}  // namespace introkit::demo
