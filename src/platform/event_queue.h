// Timed events of the model PC, run in time order as the clock advances.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/clock.h"

namespace platform {

class EventQueue {
 public:
  using Action = std::function<void()>;

  void Schedule(VirtualTime when, Action action);
  VirtualTime NextTime() const { return events_.empty() ? kNever : events_.top().when; }
  // Removes the earliest event and returns its action.
  Action PopNext();
  bool Empty() const { return events_.empty(); }

 private:
  struct Event {
    VirtualTime when;
    uint64_t order;  // events at the same time run in the order they were scheduled
    Action action;
  };
  struct Later {
    bool operator()(const Event& a, const Event& b) const {
      return a.when != b.when ? a.when > b.when : a.order > b.order;
    }
  };
  std::priority_queue<Event, std::vector<Event>, Later> events_;
  uint64_t next_order_ = 0;
};

}  // namespace platform
