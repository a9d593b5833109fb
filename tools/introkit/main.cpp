// introkit: the command line over the toolkit's commands, built from their
// table; returns the one exit status rule of every command.
#include <iostream>

#include "command_line.h"

int main(int argc, char** argv) {
  introkit::Console console{std::cout, std::cerr};
  return introkit::RunCommandLine(argc, argv, introkit::CommandGroups(), introkit::Commands(),
                                  console);
}
