#include "Classes/Base/THugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Arrays grown element by element across the size where blocks move into huge pages, and made at
// once at sizes about it: every value stays, and a block from that size on starts on a huge page.
TEST(HugePageAllocatorTest, ArraysKeepTheirValuesAcrossTheHugePageSize) {
  constexpr std::size_t kPerHugePage = kHugePageBytes / sizeof(std::uint64_t);
  const std::size_t counts[] = {1, kPerHugePage - 1, kPerHugePage, kPerHugePage + 1, 3 * kPerHugePage + 7};
  for (const std::size_t count : counts) {
    SCOPED_TRACE(count);
    std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> grown;
    for (std::size_t i = 0; i < count; ++i) grown.push_back(i * 7 + 1);
    std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> made(count, 5);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(grown[i], i * 7 + 1);
    for (const auto* array : {&grown, &made}) {
      if (array->capacity() * sizeof(std::uint64_t) >= kHugePageBytes) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->data()) % kHugePageBytes, 0u);
      }
    }
    made.assign(count, 9);
    made.shrink_to_fit();
    EXPECT_EQ(made.size(), count);
    EXPECT_EQ(made.back(), 9u);
  }
}
