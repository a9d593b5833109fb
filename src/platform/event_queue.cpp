/*
 * Keeps events in a priority queue, where a running number settles the order of equal times.
 */
#include "platform/event_queue.h"

#include <utility>

namespace platform {

void EventQueue::Schedule(VirtualTime when, Action action) {
  events_.push(Event{when, next_order_++, std::move(action)});
}

EventQueue::Action EventQueue::PopNext() {
  Action action = events_.top().action;
  events_.pop();
  return action;
}

}  // namespace platform
