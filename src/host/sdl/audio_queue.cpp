/*
 * Plans one block from byte counts alone; the caller queues the silence and drops the bytes.
 */
#include "host/sdl/audio_queue.h"

#include <algorithm>

namespace host {

QueuePlan PlanBlock(size_t queued, size_t block, size_t target) {
  QueuePlan plan;
  if (queued == 0 && block < target) plan.silence = target - block;
  const size_t total = queued + plan.silence + block;
  // With a target of 1000, 1200 queued and a block of 500 make 1700, over 1500: the surplus is
  // 700, so the whole block goes.
  if (total > target + target / 2) plan.skip = std::min(block, total - target);
  return plan;
}

}  // namespace host
