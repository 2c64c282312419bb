#pragma once

#include <QByteArray>

#include <functional>

// The frames of the RM2200D's TCP link, both directions: 0xFD, the payload length (below 240 as
// one byte, else 0xF8 and length - 240), then the payload with every byte from 240 on sent as
// 0xF8 and byte - 240.

inline constexpr int kRM2200DMaxPayload = 240 + 255;

// Raises EConvertError "Data is too long." for a payload above kRM2200DMaxPayload bytes.
QByteArray RM2200DFrame(const QByteArray& iPayload);

// Cuts payloads from the received bytes, wherever the reads split them; the state is kept from one
// read to the next. A frame whose escape is followed by a byte above 0x0F is dropped and the reader
// waits for the next 0xFD.
class TRM2200DFrameReader {
public:
  void Receive(const QByteArray& iBytes, const std::function<void(const QByteArray&)>& iPayload);
  void Clear();

private:
  enum TState { rsWaitStart, rsLength, rsEscapedLength, rsPayload, rsEscapedPayload };

  void StartPayload(int iLength);

  TState fState = rsWaitStart;
  int fExpected = 0;
  QByteArray fPayload;
};
