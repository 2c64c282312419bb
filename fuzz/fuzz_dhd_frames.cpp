// What a DHD console sends: the serial frames of the firmware consoles and of the RM3200D, the
// RM2200D's TCP frames and the 16-byte blocks of the TCP link. The first byte picks the size of the
// reads the rest arrives in.
#include "FuzzInput.h"

#include "modules/DHD/DHDPacket.h"
#include "modules/DHD/DHDTypes.h"
#include "modules/DHD/RM2200DFrame.h"
#include "modules/DHD/TDHDSerialDecoder.h"

#include "Classes/Base/Exception.h"

#include <vector>

namespace {

void CheckPacket(const TDHDPacket& iPacket) {
  if (iPacket.Data.size() > kDHDMaxDataLength) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  const qsizetype readSize = qsizetype(iData[0]) + 1;
  const QByteArray bytes = FuzzBytes(iData + 1, iSize - 1);
  std::vector<QByteArray> reads;
  for (qsizetype at = 0; at < bytes.size(); at += readSize) reads.push_back(bytes.mid(at, readSize));

  for (const TDHDConsoleType type : {ctFirmware6, ctRM3200D}) {
    TDHDSerialDecoder decoder;
    for (const QByteArray& read : reads)
      decoder.Receive(
          type, read,
          [](char iAnswer) {
            if (iAnswer != kDHDAck && iAnswer != kDHDNak) __builtin_trap();
          },
          CheckPacket);
  }
  TRM2200DFrameReader reader;
  for (const QByteArray& read : reads)
    reader.Receive(read, [](const QByteArray& iPayload) {
      if (iPayload.size() > kRM2200DMaxPayload) __builtin_trap();
    });
  for (qsizetype at = 0; at + kDHDTCPBlockSize <= bytes.size(); at += kDHDTCPBlockSize) {
    try {
      CheckPacket(DHDPacketOfTCPBlock(bytes.mid(at, kDHDTCPBlockSize)));
    } catch (const Exception&) {
    }
  }
  return 0;
}
