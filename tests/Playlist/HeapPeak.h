#pragma once

#include <cstddef>

// How far the bytes held through operator new rose above what they were at the last Reset, at
// their highest: the test executable replaces the global operator new and delete to count them
// (blocks Qt takes with malloc are not counted). Any thread.
namespace HeapPeak {
void Reset();
std::size_t Growth();
}  // namespace HeapPeak
