#pragma once

#include "modules/DHD/DHDPacket.h"

#include <QByteArray>

#include <functional>

// Cuts the bytes of a serial console link into packets. Every frame is answered: 0x06 when it was
// good (then the packet is handed on), 0x05 when it was not (bad escape, length, check byte or
// CRC, or more than 8 data bytes). A frame may arrive in pieces; the rest waits for the next call,
// kept to the length of the longest frame. A firmware frame cut off by the start of another is
// dropped unanswered.
// Used by one thread at a time.
class TDHDSerialDecoder {
public:
  using TAnswer = std::function<void(char iAnswer)>;
  using TPacketHandler = std::function<void(const TDHDPacket& iPacket)>;

  // Forgets everything received so far.
  void Clear();
  // Takes newly received bytes; answers and packets go to the handlers in frame order.
  void Receive(TDHDConsoleType iConsoleType, const QByteArray& iBytes, const TAnswer& iAnswer,
               const TPacketHandler& iPacket);

private:
  void ReceiveFirmware(const TAnswer& iAnswer, const TPacketHandler& iPacket);
  void ReceiveRM3200D(const QByteArray& iBytes, const TAnswer& iAnswer, const TPacketHandler& iPacket);
  void EndRM3200DFrame(const TAnswer& iAnswer, const TPacketHandler& iPacket);

  QByteArray fSerialBuffer;
  QByteArray fPacketBuffer;
  bool fInsidePacket = false;
};
