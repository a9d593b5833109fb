// How the window keeps the audio device's queue short and never dry: what
// to do with each block the card delivers, from what is queued already.
#pragma once

#include <cstddef>

namespace host {

struct QueuePlan {
  size_t silence = 0;  // bytes of silence to queue before the block
  size_t skip = 0;     // bytes to drop from the block's start
};

// `queued` bytes wait in the device's queue, `block` bytes arrive, and the
// queue is meant to hold `target`. An empty queue (the start, or after the
// card was idle or the host was busy) is first filled with silence so that
// the block ends at the target, and the next blocks arrive before it runs
// dry. A queue that would grow past one and a half times the target (the
// host caught up after a slow moment) is brought back to the target by
// dropping the block's surplus, so the sound does not fall behind the
// picture.
QueuePlan PlanBlock(size_t queued, size_t block, size_t target);

}  // namespace host
