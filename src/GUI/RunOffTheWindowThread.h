#pragma once

#include <functional>

// Runs iWork on a thread of its own and serves the window thread's events until it ends, so that
// windows repaint and buttons answer while it waits for a peer (a request to a server); rethrows
// on the calling thread what iWork raised. Call it from the window thread; iWork must not touch
// widgets.
void RunOffTheWindowThread(const std::function<void()>& iWork);
