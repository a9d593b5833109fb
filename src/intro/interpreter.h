// The command interpreter of the dialogue script: one command per line,
// named by the line's first character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "intro/command_table.h"

namespace gfx {
class Graphics;
}

namespace intro {

class Dialogue;

// The text of the line from `position` (counted from 1) for `count`
// characters; fewer when the line is shorter, empty when it ends before.
std::string Field(std::string_view line, size_t position, size_t count = std::string::npos);
// A name field: the field without its trailing spaces.
std::string NameField(std::string_view line, size_t position, size_t count);
// The whole text as a number: leading spaces, an optional sign, then decimal
// digits or "$" and hexadecimal digits, up to the text's end; 0 otherwise.
int32_t ParseNumber(std::string_view text);

class Interpreter {
 public:
  Interpreter(gfx::Graphics& graphics, Dialogue& dialogue, const std::string& current_line,
              uint32_t& offscreen_frame,
              std::function<std::span<uint8_t>(uint32_t, uint32_t)> memory)
      : graphics_(graphics),
        dialogue_(dialogue),
        line_(current_line),
        offscreen_frame_(offscreen_frame),
        memory_(std::move(memory)) {}

  // Runs the command of the current line by its rule in kCommandRules. An
  // empty line, and one that starts with no command's letter, does nothing.
  void ExecuteLine();
  void ShowPicture(std::string_view name);

  // Called with each line as it starts, for a log of the run.
  void SetLineObserver(std::function<void(std::string_view)> observer) {
    observer_ = std::move(observer);
  }

 private:
  void ShowPictureCommand();
  void PlacePicture();
  void Animation();
  void Pause();
  void FaceImage();
  void SpeakerA();
  void SpeakerB();
  void SpeakerC();
  void Narration();
  void LipSyncOnly();
  void Comment();

  // The text of the current command's field `index`, as its rule reads it.
  std::string FieldOf(size_t index) const;

  struct Handler {
    Command command;
    void (Interpreter::*run)();
  };
  static const Handler kHandlers[];
  const CommandRule* rule_ = nullptr;  // of the line running

  gfx::Graphics& graphics_;
  Dialogue& dialogue_;
  const std::string& line_;
  uint32_t& offscreen_frame_;
  std::function<std::span<uint8_t>(uint32_t, uint32_t)> memory_;
  std::function<void(std::string_view)> observer_;
};

}  // namespace intro
