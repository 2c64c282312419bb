// What a SAS console sends: frames cut from the received bytes wherever the reads split them. The
// first byte picks the size of the reads the rest arrives in.
#include "FuzzInput.h"

#include "modules/SAS/SASProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  const qsizetype readSize = qsizetype(iData[0]) + 1;
  const QByteArray bytes = FuzzBytes(iData + 1, iSize - 1);
  QByteArray buffer;
  TSASFrame frame;
  for (qsizetype at = 0; at < bytes.size(); at += readSize) {
    buffer.append(bytes.mid(at, readSize));
    for (;;) {
      const TSASFrameResult result = TakeSASFrame(buffer, frame);
      if (result == TSASFrameResult::NeedMore) break;
      if (result == TSASFrameResult::Frame && frame.Data.size() > 255) __builtin_trap();
    }
    // What waits is at most the start of one frame: start, length, 255 bytes of payload.
    if (buffer.size() > 257) __builtin_trap();
  }
  return 0;
}
