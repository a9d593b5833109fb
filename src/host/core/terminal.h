// The native program's terminal: a run that ends in text mode leaves its
// text screen's rows on the standard error, for the person who started it.
#pragma once

#include <cstdio>

#include "host/core/front.h"

namespace host {

class TerminalFront : public Front {
 public:
  void OnRunEnd(RunEnd& end) override {
    std::fwrite(end.text_rows.data(), 1, end.text_rows.size(), stderr);
  }
};

}  // namespace host
