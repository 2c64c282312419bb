#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <ostream>

// The console's end of the SAS protocol, written from the protocol's description apart from the
// program's code: it takes frames and acknowledgement bytes from what the remote sends, checks each
// frame's checksum and acknowledges it, and frames what it sends itself.
class TSASConsole {
public:
  // Reads more of the stream until iDone holds for everything read in this call (or nothing more
  // comes, bounded in real time); returns what was read.
  using TReceive = std::function<QByteArray(const std::function<bool(const QByteArray&)>& iDone)>;
  using TSend = std::function<bool(const QByteArray&)>;

  struct TFrame {
    int Command = 0;
    QByteArray Data;
    bool operator==(const TFrame&) const = default;
  };

  TSASConsole(TReceive iReceive, TSend iSend) : fReceive(std::move(iReceive)), fSend(std::move(iSend)) {}

  // 02, length, command (two bytes high first above 255), data, checksum.
  static QByteArray Frame(int iCommand, const QByteArray& iData);

  // The next frame the remote sent, acknowledged with ACK (NAK for a bad checksum, then the next);
  // none when the stream ended. Acknowledgement bytes before it are kept for NextAck.
  std::optional<TFrame> NextFrame();
  // The next frame with that command, those before it skipped (the keep-alive comes any time).
  std::optional<TFrame> NextFrameOf(int iCommand);
  // The next acknowledgement byte the remote sent (0 when none came).
  char NextAck();
  bool Send(int iCommand, const QByteArray& iData) { return fSend(Frame(iCommand, iData)); }
  bool SendRaw(const QByteArray& iBytes) { return fSend(iBytes); }
  // The frames received so far with a wrong checksum.
  int BadFrames() const { return fBadFrames; }

private:
  // Whether the buffer starts with something complete: a byte outside a frame, or a whole frame.
  static bool HasItem(const QByteArray& iBuffer);
  bool Fill();

  TReceive fReceive;
  TSend fSend;
  QByteArray fBuffer;
  QByteArray fAcks;
  int fBadFrames = 0;
};

// "07 01 00" for the bytes 7, 1, 0.
QString HexBytes(const QByteArray& iBytes);
QByteArray BytesFromHex(const char* iHex);

// Test failures show texts as text.
inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}
