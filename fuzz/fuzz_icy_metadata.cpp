// The body of an ICY stream as a server sends it: audio with metadata blocks at an interval, cut into
// reads of any size, and the titles taken from the blocks. The first three bytes pick the interval
// and the size of the reads.
#include "FuzzInput.h"

#include "modules/Audio/TIcyStreamParser.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize < 3) return 0;
  const int interval = (iData[0] << 8 | iData[1]) % 4096;
  const std::size_t readSize = std::size_t(iData[2]) + 1;
  const QByteArray body = FuzzBytes(iData + 3, iSize - 3);
  qsizetype audioBytes = 0;
  qsizetype metaBytes = 0;
  TIcyStreamParser parser(
      interval, [&](const char*, qsizetype iSize) { audioBytes += iSize; },
      [&](const QByteArray& iMeta) {
        // A block is at most 255 × 16 bytes and never empty.
        if (iMeta.isEmpty() || iMeta.size() > 4080) __builtin_trap();
        metaBytes += iMeta.size();
        QString title;
        (void)IcyStreamTitle(iMeta, title);
      });
  for (qsizetype offset = 0; offset < body.size(); offset += qsizetype(readSize))
    parser.Feed(body.constData() + offset, std::min<qsizetype>(qsizetype(readSize), body.size() - offset));
  if (audioBytes + metaBytes > body.size()) __builtin_trap();
  return 0;
}
