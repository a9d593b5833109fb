// The window front, where this build has one: the build picks the source
// that defines these (the SDL front's, or one without a window).
#pragma once

#include <memory>
#include <string>

#include "host/core/front.h"
#include "host/core/session.h"

namespace host {

// Whether this build can open a window at all.
bool WindowBuilt();
// What `intro --version` says of the window host.
std::string WindowBuild();
// Opens the window for the session's run; none, with the reason in
// `error`, when no window can be opened.
std::unique_ptr<Front> OpenWindowFront(const HostSettings& settings, Session& session,
                                       std::string* error);
// The window of the run before (a front OpenWindowFront made) for the
// session's run: the same window, open all along.
std::unique_ptr<Front> ReopenWindowFront(std::unique_ptr<Front> previous,
                                         const HostSettings& settings, Session& session);

}  // namespace host
