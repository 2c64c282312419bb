#pragma once

#include <cstdint>

// Random 64-bit object IDs: two draws of 31 bits, the first shifted into the upper half (so IDs are
// positive). The generator is seeded once per process and never again, so IDs drawn in one run do
// not repeat a sequence. Thread-safe.
class TObjectIDGenerator {
public:
  static std::int64_t Next();
};
