/*
 * Plays the whole intro: allocates the script slots, loads the faces, font, script and music, runs
 * the built-in opening lines, then takes the stored lines one by one up to the end marker.
 * CurrentLine is the channel to the interpreter and the dialogue, which hold references to it, so
 * each line is written there before ExecuteLine runs. InitModules has to come before Main.
 */
#include "intro/driver.h"

#include "bank/bank.h"
#include "gfx/graphics.h"
#include "gfx/screen.h"
#include "input/input.h"
#include "intro/dialogue.h"
#include "intro/interpreter.h"
#include "intro/random.h"
#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace intro {

void Driver::InitModules() {
  runtime_.InitConfig();                 // 1 configuration
  input_.controls.ClearJoystickFlags();  // 2 joystick
  bank_.InitBank();                      // 3 resource bank
  sound_.dsp.SetupSoundBlasterPorts();   // 4 Sound Blaster ports
  sound_.output.InitMusic();             // 5 music output
  graphics_.InitGraphics();              // 6 display
  input_.mouse.InitMouse();              // 7 mouse
  input_.controls.InitControls();        // 8 controls and keyboard
  input_.timer.InitTimer();              // 9 timer
  graphics_.images.ClearImageSet();      // 10 image table
}

void Driver::LoadScript() {
  auto& memory = runtime_.machine.memory();
  bank_.OpenMember(kScriptMember);
  CurrentLine.clear();
  uint16_t counter = 1;
  while (!bank_.MemberEof()) {
    bank_.ReadMemberLine(CurrentLine);
    // Lines beyond the store's 70 slots are read and dropped.
    if (counter > kScriptSlots) continue;
    // A line of 130 characters keeps its first 122, which with the length byte fill the slot's 123
    // bytes.
    const std::string stored = CurrentLine.substr(0, kStoredLineLength);
    const uint32_t slot = ScriptStore[counter - 1];
    memory.Write8(slot, static_cast<uint8_t>(stored.size()));
    auto characters = memory.Bytes(slot + 1, kStoredLineLength);
    std::copy(stored.begin(), stored.end(), characters.begin());
    ++counter;
  }
  // The counter is one past the last slot filled: after three lines it is 4, so 3 are stored.
  stored_lines_ = static_cast<uint16_t>(counter - 1);
  bank_.CloseMember();
}

std::string Driver::TakeSlot(uint16_t index) {
  auto& memory = runtime_.machine.memory();
  const uint32_t slot = ScriptStore[index - 1];
  // The limit keeps the read inside the slot whatever the length byte holds.
  const uint8_t length = std::min<uint8_t>(memory.Read8(slot), kStoredLineLength);
  const auto characters = memory.Bytes(slot + 1, length);
  std::string line(characters.begin(), characters.end());
  // The text is copied out before its buffer is freed, and each index can be taken just once.
  runtime_.heap.FreeMem(slot, kSlotBytes);
  ScriptStore[index - 1] = 0;
  return line;
}

void Driver::StartMusic() {
  sound_.loader.LoadMusic(sound::kMusicName, ModuleHandle, true);
  sound_.output.StartMusicOutput();
  // Needs the handle that LoadMusic has filled in above.
  sound_.sequencer.PlayMusic(ModuleHandle);
  sound_.output.MasterVolume = 255;
}

void Driver::StopMusic() {
  sound_.output.StopMusicOutput();
  sound_.output.FreeMusic();
}

void Driver::Main() {
  random_.Seed(kRandomSeed);                                                   // 1
  bank_.BankName = kIntroBankName;                                             // 2
  // LoadScript writes into these buffers, so all 70 must exist before step 8.
  for (uint32_t& slot : ScriptStore) slot = runtime_.heap.GetMem(kSlotBytes);  // 3
  graphics_.display.StartVideo();                                              // 4
  OffscreenFrame = runtime_.heap.GetMem(gfx::kScreenBytes);                    // 5
  graphics_.images.LoadImageSet(kFacesMember);                                 // 6
  graphics_.font.LoadFont(kFontMember);
  dialogue_.SetBlinkSpeaker(kNoFace);  // 7
  LoadScript();                        // 8
  CurrentLine.clear();                 // 9
  uint16_t next_line = 1;
  StartMusic();                             // 10
  // These lines run exactly as written, without the trimming that stored lines get below.
  for (const char* line : kOpeningLines) {  // 11
    CurrentLine = line;
    interpreter_.ExecuteLine();
  }
  while (CurrentLine != kEndMarker) {  // 12
    // A script without an end marker among its stored lines ends after the
    // last of them, as if the marker had come.
    if (next_line > stored_lines_) break;
    if (line_start_observer_) line_start_observer_(next_line);
    CurrentLine = TakeSlot(next_line);
    ++next_line;
    // The last stored character is dropped before the marker is compared, so the marker's line
    // must hold one character after it. A line cut to 122 characters runs with 121.
    if (!CurrentLine.empty()) CurrentLine.pop_back();
    if (CurrentLine != kEndMarker) interpreter_.ExecuteLine();
  }
  graphics_.palettes.FadeToBlack();  // 13
  StopMusic();
  runtime_.ExitProgram(0);
}

}  // namespace intro
