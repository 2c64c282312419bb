#pragma once

#include <functional>

// The command as a handler for a button or an action: an error it raises is shown in the
// application's error box instead of leaving the event loop.
std::function<void()> ShowingErrors(std::function<void()> iCommand);
