#include "platform/audio/TAudioHandleTable.h"

#include "Classes/Base/TInterfacedObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCountedEntry : TInterfacedObject {
  explicit TCountedEntry(int iNumber) : Number(iNumber) {}
  int Number;
};

// Slots are made a chunk at a time: handles on both sides of a chunk's end, and slots reused after
// a removal there, find their own objects, and a removed object's handle finds nothing.
TEST(AudioHandleTable, HandlesAcrossChunksFindTheirOwnObjects) {
  TAudioHandleTable<TCountedEntry> table;
  constexpr int kEntries = 5000;  // beyond the first chunks whatever their size
  std::vector<TAudioHandle> handles;
  for (int i = 0; i < kEntries; ++i) {
    handles.push_back(table.Add(MakeRef<TCountedEntry>(i)));
    ASSERT_NE(handles.back(), 0u) << i;
  }
  for (int i = 0; i < kEntries; ++i) {
    const Ref<TCountedEntry> found = table.Find(handles[std::size_t(i)]);
    ASSERT_TRUE(found) << i;
    EXPECT_EQ(found->Number, i);
  }
  // Slots at the chunks' first and last places, for chunks of 1,024 or of 4,096.
  for (const int entry : {0, 1023, 1024, 4095, 4096, kEntries - 1}) {
    SCOPED_TRACE(entry);
    const TAudioHandle old = handles[std::size_t(entry)];
    ASSERT_TRUE(table.Remove(old));
    EXPECT_FALSE(table.Find(old));
    const TAudioHandle reused = table.Add(MakeRef<TCountedEntry>(-entry - 1));
    EXPECT_NE(reused, old);
    EXPECT_EQ(reused & 0xFFFFF, old & 0xFFFFF);  // the freed slot
    ASSERT_TRUE(table.Find(reused));
    EXPECT_EQ(table.Find(reused)->Number, -entry - 1);
    EXPECT_FALSE(table.Find(old));
  }
}

}  // namespace
