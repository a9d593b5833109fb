// The host's own exit codes for ends that are not the program's (its are
// 0, 10, 203 and 255), beside 2 for a setting it cannot use, 3 for a
// capture it could not write, and 128 + the signal's number.
#pragma once

namespace host {

// The window's display went away (the X server ended, or the window
// manager killed the connection); the run ended through the program's exit.
inline constexpr int kDisplayLostExit = 4;
// The host could not get the memory it needed (the program's own heap
// running out is the program's 203).
inline constexpr int kOutOfMemoryExit = 5;

}  // namespace host
