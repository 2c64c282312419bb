#pragma once

#include <cstddef>

// Whether the calling thread's stack has at least iBytes left below the current frame. The
// compiler and the run time ask before they recurse, so that a deeply nested or endlessly
// recursive script fails with an error instead of overflowing the thread's stack.
bool ScriptStackHasRoom(std::size_t iBytes);
