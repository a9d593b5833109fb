/*
 * Answers a command line that asks only about the program itself, by returning the whole reply as
 * a string. InformationRequest compares a lone parameter with two exact spellings and gives back
 * either the fixed usage text or a version text put together on the spot; an empty result means
 * there is nothing to print. No setting is read here, so the names, ranges and defaults in the
 * usage text are plain words that must be kept in step by hand with the code that applies them.
 */
#include "host/native/usage.h"

#include "host/native/window_choice.h"

namespace host {

namespace {

#ifndef INTRO_VERSION
// Used when the build defines no INTRO_VERSION. A build that defines one must make it a string,
// quotes included, because VersionText appends it to a std::string.
#define INTRO_VERSION "unknown"
#endif

// The compiler joins these pieces into one literal, so each output line needs its own \n; a piece
// without one would run into the next.
constexpr char kUsage[] =
    "usage: intro -RUN [FOLDER]\n"
    "Plays the intro from the bank intro.-0 in FOLDER (default: the current\n"
    "folder), with its configuration TOVAK.CFG and score table TOVAK.TOP when\n"
    "they are there. Every parameter goes to the program too, which plays only\n"
    "with -RUN (in any letter case) among them.\n"
    "\n"
    "Exit codes: 0 at the script's end, 10 when the viewer cut it short (Escape,\n"
    "Enter or a fire key during a wait, or the window closed), 203 when the heap\n"
    "ran out, 255 on a fatal error, after Alt+Q or without -RUN; from the host:\n"
    "2 for a setting it cannot use, a capture folder it cannot create or a\n"
    "window that cannot open when INTRO_HOST=sdl was asked for, 3 when the\n"
    "capture could not be written completely, 4 when the window's display went\n"
    "away, 5 when the computer's memory ran out, and 130, 143 or 129 after\n"
    "SIGINT, SIGTERM or SIGHUP.\n"
    "\n"
    "Host settings from the environment (the manual page intro(6) says more):\n"
    "  INTRO_HOST            sdl (a window) or headless\n"
    "  INTRO_SPEED           realtime or fast\n"
    "  INTRO_CAPTURE         a folder to record the run into\n"
    "  INTRO_CAPTURE_LIMIT_MB  the most the capture writes, in MiB (default 2048)\n"
    "  INTRO_HEAP_KB         the program's heap in KiB (0 to 576, default 512)\n"
    "  INTRO_START_MODE      the video mode found at start: 3, 12 or 13\n"
    "  INTRO_START_LINE      show the run from this script line on (from 1)\n"
    "  INTRO_RESTARTS        1: play again when asked (as introkit play --watch)\n"
    "  INTRO_TITLE           a name for the window's title\n"
    "  INTRO_SB              the Sound Blaster's place, PORT,LINE (220,5), or none\n"
    "  INTRO_INPUT           timed key, joystick and mouse events, or @FILE\n"
    "  INTRO_JOYSTICK        none or present\n"
    "  INTRO_MOUSE           none or present\n"
    "  INTRO_SCALE           the window's size, 1 to 10 times 320 (default 3)\n"
    "  INTRO_ASPECT          4:3 or square\n"
    "  INTRO_INTEGER_SCALE   1: whole window pixels per picture pixel\n"
    "  INTRO_FULLSCREEN      1: start fullscreen\n"
    "  INTRO_SCREENSHOTS     the folder F12 saves screenshots into\n"
    "  INTRO_KEEP_TEXT       0: no held window after an end in text mode\n"
    "  INTRO_AUDIO_QUEUE_MS  the sound queued ahead, 20 to 500 ms (default 50)\n"
    "  INTRO_WINDOW_STATS    a file for the window's figures at the end\n"
    "\n"
    "In the window Alt+Enter or F11 switches fullscreen and F12 saves a\n"
    "screenshot; every other key goes to the program.\n";

std::string VersionText() {
  // The first piece is made a std::string because two string literals cannot be joined with +.
  std::string text = std::string("intro ") + INTRO_VERSION + "\n";
  return text + "window host: " + WindowBuild() + "\n";
}

}  // namespace

std::optional<std::string> InformationRequest(const std::vector<std::string>& parameters) {
  // Exactly one parameter counts: `--help -RUN` gives nullopt, as does an empty command line.
  if (parameters.size() != 1) return std::nullopt;
  // The comparison minds letter case, so `--HELP` is no request and ends at the last nullopt.
  if (parameters[0] == "--help") return std::string(kUsage);
  if (parameters[0] == "--version") return VersionText();
  return std::nullopt;
}

}  // namespace host
