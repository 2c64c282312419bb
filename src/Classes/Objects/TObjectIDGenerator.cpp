/*
 * Draws both halves of an ID under one lock, as the threads share one generator.
 */
#include "Classes/Objects/TObjectIDGenerator.h"

#include <mutex>
#include <random>

std::int64_t TObjectIDGenerator::Next() {
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::int64_t> draw(0, 2147483646);
  std::lock_guard lock(mutex);
  const std::int64_t high = draw(generator);
  // Draws of 1 and then 5 give 4294967301.
  return (high << 32) + draw(generator);
}
