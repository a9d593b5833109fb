// The text screen as lines for a person at a terminal or a page.
#pragma once

#include <string>

namespace platform {
class Machine;
}

namespace host {

// The rows of the text screen that hold anything but blanks, each ending
// in a line feed.
std::string NonBlankTextRows(const platform::Machine& machine);

}  // namespace host
