/*
 * Checks the header a WAV writer leaves for data sizes below, near and beyond 4 GiB without
 * storing the data. The writer gets a stdio stream whose write and seek callbacks land in a memory
 * sink, which keeps the first 256 bytes and counts the rest. Each case writes its data in blocks,
 * closes the writer and then reads tags and sizes from the kept bytes, because the sizes are final
 * only after the close.
 */
#include "platform/encoder/TWavFileWriter.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A stream that keeps only what is written to its first bytes (the header) and counts the rest:
// a WAV file of any size without the disk.
struct THeaderSink {
  static constexpr std::size_t kKept = 256;
  unsigned char Header[kKept] = {};
  std::uint64_t Position = 0;
  std::uint64_t Size = 0;

  static ssize_t Write(void* iCookie, const char* iData, std::size_t iBytes) {
    auto& sink = *static_cast<THeaderSink*>(iCookie);
    // Clips each write to the kept prefix: 300 bytes written at position 0 store 256 but still
    // advance Position by 300.
    for (std::size_t i = 0; i < iBytes && sink.Position + i < kKept; ++i) sink.Header[sink.Position + i] = iData[i];
    sink.Position += iBytes;
    // Size is the furthest end reached, so seeking back to rewrite the header does not shrink it.
    sink.Size = std::max(sink.Size, sink.Position);
    return ssize_t(iBytes);
  }
  // Moves Position and hands the new absolute offset back through ioOffset, as fopencookie
  // requires of a seek callback.
  static int Seek(void* iCookie, off64_t* ioOffset, int iWhence) {
    auto& sink = *static_cast<THeaderSink*>(iCookie);
    const std::int64_t base = iWhence == SEEK_SET ? 0 : iWhence == SEEK_CUR ? std::int64_t(sink.Position) : std::int64_t(sink.Size);
    sink.Position = std::uint64_t(base + *ioOffset);
    *ioOffset = off64_t(sink.Position);
    return 0;
  }
  std::FILE* Open() { return fopencookie(this, "wb", {nullptr, &THeaderSink::Write, &THeaderSink::Seek, nullptr}); }

  QByteArray Tag(std::size_t iOffset) const { return QByteArray(reinterpret_cast<const char*>(Header) + iOffset, 4); }
  std::uint64_t Number(std::size_t iOffset, int iBytes) const {
    std::uint64_t value = 0;
    // Little-endian, so it starts from the last byte: 00 10 00 00 gives 0x1000, that is 4096.
    for (int i = iBytes - 1; i >= 0; --i) value = value << 8 | Header[iOffset + std::size_t(i)];
    return value;
  }
};

}  // namespace

// Sizes written at the close: a plain RIFF up to 4 GiB of data, RF64 with a "ds64" chunk beyond,
// its 32-bit sizes then all ones.
TEST(WavFileWriter, DataPast4GiBMakesAnRF64File) {
  struct TCase {
    std::uint64_t DataBytes;
    bool RF64;
  };
  constexpr std::uint64_t k4GiB = std::uint64_t(1) << 32;
  constexpr std::uint32_t kHeaderBytes = 80;
  // The second case makes a file of exactly 4 GiB; its RIFF size, 8 bytes less, is 4294967288 and
  // still fits 32 bits.
  const TCase cases[] = {{4096, false}, {k4GiB - kHeaderBytes, false}, {k4GiB, true}, {k4GiB + 4096 * 3, true}};
  const std::vector<char> block(64 << 20);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.DataBytes);
    // Declared before the writer, so it is destroyed after it.
    THeaderSink sink;
    TWavFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.Open(sink.Open(), 48000, 2, false, error));
    for (std::uint64_t left = c.DataBytes; left > 0;) {
      const std::size_t part = std::size_t(std::min<std::uint64_t>(left, block.size()));
      ASSERT_TRUE(writer.Write(block.data(), part));
      left -= part;
    }
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(sink.Size, c.DataBytes + kHeaderBytes);
    EXPECT_EQ(sink.Tag(8), "WAVE");
    EXPECT_EQ(sink.Tag(48), "fmt ");
    EXPECT_EQ(sink.Tag(72), "data");
    const std::uint64_t riffBytes = c.DataBytes + kHeaderBytes - 8;
    if (c.RF64) {
      EXPECT_EQ(sink.Tag(0), "RF64");
      EXPECT_EQ(sink.Number(4, 4), 0xFFFFFFFFu);
      EXPECT_EQ(sink.Tag(12), "ds64");
      EXPECT_EQ(sink.Number(20, 8), riffBytes);
      EXPECT_EQ(sink.Number(28, 8), c.DataBytes);
      EXPECT_EQ(sink.Number(76, 4), 0xFFFFFFFFu);
    } else {
      EXPECT_EQ(sink.Tag(0), "RIFF");
      EXPECT_EQ(sink.Number(4, 4), riffBytes);
      EXPECT_EQ(sink.Tag(12), "JUNK");
      EXPECT_EQ(sink.Number(76, 4), c.DataBytes);
    }
  }
}
