// The command-line switch test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/machine_fixture.h"

namespace {

TEST(HasSwitch, FindsTheSwitchAsAWholeParameterInAnyCase) {
  struct Case {
    std::vector<std::string> parameters;
    const char* wanted;
    bool found;
  };
  // A parameter matches as a whole or not at all, so an extra letter, a missing one or a leading
  // space misses. Wanted text with a small ASCII letter matches nothing, not even itself. In the
  // E4 case n becomes N and the E4 byte is kept, so C4 and E4 remain different letters.
  const Case cases[] = {
      {{"-RUN"}, "-RUN", true},
      {{"-run"}, "-RUN", true},
      {{"-rUn"}, "-RUN", true},
      {{"x", "y", "-Run"}, "-RUN", true},
      {{"-RUN", "-RUNX"}, "-RUN", true},
      {{}, "-RUN", false},
      {{"-RUNX"}, "-RUN", false},
      {{"/RUN"}, "-RUN", false},
      {{"RUN"}, "-RUN", false},
      {{"-RU"}, "-RUN", false},
      {{" -RUN"}, "-RUN", false},
      {{""}, "-RUN", false},
      {{"-RUN"}, "-run", false},  // only the parameters are upper-cased
      {{"-run"}, "-run", false},
      {{"-\xE4n"}, "-\xE4N", true},  // letters beyond ASCII stay as they are
      {{"-\xC4N"}, "-\xE4N", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.parameters) << " " << c.wanted);
    // The parameters go in at construction, so each case builds its own fixture.
    test_support::SystemFixture f(c.parameters);
    EXPECT_EQ(f.system->runtime.HasSwitch(c.wanted), c.found);
    EXPECT_EQ(f.system->runtime.HasSwitch(c.wanted), c.found);  // no side effects
  }
}

}  // namespace
