/*
 * Checks two stores that appended bytes can be read back from, one made of 1 MiB chunks and one on
 * top of a stream.
 */
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Files/TStreamFileData.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST(MemoryFileDataTest, AppendsInWholeChunksAndReadsAcrossTheirBoundaries) {
  const auto data = MakeRef<TMemoryFileData>();
  const int total = 3 * 1048576 + 1;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(total));
  // i * 7 alone repeats every 256 bytes and would look the same in each chunk. i / 251 shifts it:
  // the second chunk starts with 4177 % 256 = 81, the first with 0.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  // Odd block sizes so that appends straddle the chunk ends.
  for (int offset = 0; offset < total;) {
    const int count = std::min(total - offset, 99991);
    EXPECT_EQ(count, data->Append(bytes.data() + offset, count));
    offset += count;
  }
  // Three full chunks and one more for the single last byte.
  EXPECT_EQ(4, data->ChunkCount());
  EXPECT_EQ(total, data->GetSize());
  EXPECT_EQ(total, data->GetDownloadPosition());
  EXPECT_FALSE(data->IsIncomplete());

  unsigned char window[10] = {};
  EXPECT_EQ(10, data->Read(1048576 - 5, window, 10));
  EXPECT_TRUE(std::equal(window, window + 10, bytes.begin() + 1048576 - 5));
  // Reads are cut at the end; nothing at or beyond it.
  EXPECT_EQ(1, data->Read(total - 1, window, 10));
  EXPECT_EQ(bytes.back(), window[0]);
  EXPECT_EQ(0, data->Read(total, window, 10));
  EXPECT_EQ(0, data->Read(-1, window, 10));
}

TEST(MemoryFileDataTest, StreamFileDataAppendsAtTheEndWhateverWasReadBefore) {
  auto* buffer = new QBuffer;
  buffer->open(QIODevice::ReadWrite);
  const auto data = MakeRef<TStreamFileData>(buffer, true);
  data->Append("abcdef", 6);
  char read[3] = {};
  EXPECT_EQ(3, data->Read(1, read, 3));
  EXPECT_EQ(QByteArray("bcd"), QByteArray(read, 3));
  // The read of 3 bytes from 1 ended at 4. Writing on from there would replace ef and keep the
  // size at 6 instead of 8.
  data->Append("gh", 2);
  EXPECT_EQ(8, data->GetSize());
  EXPECT_EQ(2, data->Read(6, read, 3));
  EXPECT_EQ(QByteArray("gh"), QByteArray(read, 2));
  EXPECT_EQ(QStringLiteral("StreamFileData"), data->GetSummary());
}
