// The stack's room, taken at the start. Under an address-space limit
// (ulimit -v) the stack cannot grow once the heap has taken what is left,
// and the process would end with SIGSEGV in whatever call went deepest,
// past any handler; with its room taken first, running out of memory later
// is an allocation that fails, which the host reports.
#pragma once

namespace host {

// Grows the stack by its reserve; false (and nothing touched) when the
// address space left is smaller than that.
bool ReserveStack();

}  // namespace host
