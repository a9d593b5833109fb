// The intro driver: the start-up order, the loading of the resources of the
// whole run, the opening lines, the script walk to the end marker, the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace runtime {
class Runtime;
}
namespace bank {
class Bank;
}
namespace gfx {
class Graphics;
}
namespace input {
class Input;
}
namespace sound {
class Sound;
}

namespace intro {

class Dialogue;
class Interpreter;
class Random;

inline constexpr size_t kScriptSlots = 70;
inline constexpr uint32_t kSlotBytes = 123;  // a length byte and up to 122 characters
inline constexpr size_t kStoredLineLength = 122;
inline constexpr char kEndMarker[] = "-EOT-";
inline constexpr char kIntroBankName[] = "intro.-0";
inline constexpr char kScriptMember[] = "intro.dlg";
inline constexpr char kFacesMember[] = "faces.ico";
inline constexpr char kFontMember[] = "tovak1.jft";
inline constexpr uint32_t kRandomSeed = 1000;

inline constexpr std::array<const char*, 5> kOpeningLines = {
    "S[starbase.pcx]", "=Space Station Liberty", "P2", "=High above Earth (2030 AD).", "P2"};

class Driver {
 public:
  Driver(runtime::Runtime& runtime, bank::Bank& bank, sound::Sound& sound, gfx::Graphics& graphics,
         input::Input& input, Dialogue& dialogue, Interpreter& interpreter, Random& random)
      : runtime_(runtime),
        bank_(bank),
        sound_(sound),
        graphics_(graphics),
        input_(input),
        dialogue_(dialogue),
        interpreter_(interpreter),
        random_(random) {}

  // The module initialisations in their fixed order.
  void InitModules();
  // The driver's own steps; ends the program with ExitProgram and never returns.
  [[noreturn]] void Main();

  // Called as the driver takes each stored line, before it runs, with the
  // line's number in the script member (from 1, the end marker's line
  // included): where a host can tell which line of the script is playing.
  void SetLineStartObserver(std::function<void(uint16_t)> observer) {
    line_start_observer_ = std::move(observer);
  }

  std::string CurrentLine;
  uint32_t OffscreenFrame = 0;
  std::array<uint32_t, kScriptSlots> ScriptStore{};  // heap addresses of the slot buffers
  uint16_t ModuleHandle = 0;                         // the MusicModule that LoadMusic fills in

 private:
  void LoadScript();
  void StartMusic();
  void StopMusic();
  std::string TakeSlot(uint16_t index);

  runtime::Runtime& runtime_;
  bank::Bank& bank_;
  sound::Sound& sound_;
  gfx::Graphics& graphics_;
  input::Input& input_;
  Dialogue& dialogue_;
  Interpreter& interpreter_;
  Random& random_;
  uint16_t stored_lines_ = 0;
  std::function<void(uint16_t)> line_start_observer_;
};

}  // namespace intro
