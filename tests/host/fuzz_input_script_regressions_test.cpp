// Replays the inputs kept in fuzz/regressions/fuzz_input_script through the
// fuzzer's own harness, compiled in here, and checks that each gives what
// fuzz/regressions/fuzz_input_script.expected records for it: the events
// read from it as a list and as a file, or the line that refuses it.
#define LLVMFuzzerTestOneInput FuzzInputScriptOneInput
#include "../../fuzz/fuzz_input_script.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

namespace {

std::string Reading(const std::optional<std::vector<host::InputEvent>>& events,
                    const std::string& error) {
  if (!events) return "refused: " + error;
  return std::to_string(events->size()) + (events->size() == 1 ? " event" : " events");
}

std::string Outcome(const std::vector<uint8_t>& input) {
  EXPECT_EQ(FuzzInputScriptOneInput(input.data(), input.size()), 0);
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  std::string list_error, file_error;
  const auto list = host::ParseInputList(text, &list_error);
  const auto file = host::ParseInputFile(text, "input.txt", &file_error);
  return "list " + Reading(list, list_error) + "; file " + Reading(file, file_error);
}

TEST(FuzzRegressions, InputScript) {
  test_support::ReplayWithExpectations("fuzz_input_script", Outcome);
}

}  // namespace
