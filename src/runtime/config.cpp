/*
 * Fills the configuration and then the score table from their files, leaving the scores untouched
 * when the configuration file cannot be opened.
 */
#include "runtime/config.h"

#include "platform/dos.h"

namespace runtime {

void LoadConfig(platform::Dos& dos, Config& config, ScoreTable& scores) {
  const auto cfg = dos.Open(kConfigFileName);
  if (!cfg.ok()) return;
  dos.Read(cfg.value, config.record);
  dos.Close(cfg.value);

  const auto top = dos.Open(kScoreFileName);
  if (!top.ok()) return;
  dos.Read(top.value, scores.bytes);
  dos.Close(top.value);
}

}  // namespace runtime
