// The link to the console: sending packets and the console operations, connecting and receiving
// over TCP (handed to the remote's message thread by the shared TCP link) and the serial port.
#include "modules/DHD/TDHDRemote.h"


#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <chrono>
#include <thread>

namespace {

// The RM3200D's pause between frames, on the real clock too.
constexpr std::chrono::milliseconds kRM3200DFramePause{10};

QByteArray OnOff(bool iValue) {
  return QByteArray(1, iValue ? '\1' : '\0');
}

// Four characters of a channel label, padded with blanks.
QByteArray LabelPiece(const QString& iText, int iPiece) {
  // mid() past the end of the text gives an empty string, so a short label still fills every
  // piece: for "ABCDE", piece 0 is "ABCD", piece 1 is "E" and three blanks, and pieces 2 and 3 are
  // all blanks.
  return TextToWindows1252(iText.mid(iPiece * 4, 4).leftJustified(4, QLatin1Char(' ')));
}

}  // namespace

// Takes the update guard for a single packet. Code that already holds the guard, such as
// SetChannelDisplay, calls WritePacket directly.
void TDHDRemote::SendPacket(std::uint32_t iID, const QByteArray& iData) {
  TUpdateGuard guard(*this);
  WritePacket(iID, iData);
}

void TDHDRemote::SendPacketRaw(std::uint32_t iID, int iLength, std::uint8_t iData0, std::uint8_t iData1,
                               std::uint8_t iData2, std::uint8_t iData3, std::uint8_t iData4,
                               std::uint8_t iData5, std::uint8_t iData6, std::uint8_t iData7) {
  const char bytes[] = {char(iData0), char(iData1), char(iData2), char(iData3),
                        char(iData4), char(iData5), char(iData6), char(iData7)};
  // The clamp bounds the length on both sides: 12 is cut to the maximum, and -1 becomes 0.
  // QByteArray would take a negative length as "up to the terminating zero", which this array need
  // not contain.
  SendPacket(iID, QByteArray(bytes, std::clamp(iLength, 0, kDHDMaxDataLength)));
}

// Exceptions raised while checking, framing or writing the packet end in the log here, so callers
// get no sign that a packet was not sent. The RM3200D pause is also spent in here, and so under
// the guard of SendPacket.
void TDHDRemote::WritePacket(std::uint32_t iID, const QByteArray& iData) {
  // Sent ahead of the checks, so DHD_SEND is also reported for a packet that is then refused or
  // fails to go out.
  SendMessageWithData(QStringLiteral("DHD_SEND"), {int(iID), iData});
  try {
    if (iData.size() > kDHDMaxDataLength) throw Exception(Translate("Data is too long."));
    const TDHDPacket packet{iID, iData};
    if (fCommunicationMode == cmTCP) {
      if (!fLink.Connected()) throw Exception(Translate("TCP connection is not open."));
      fLink.Write(DHDTCPBlock(packet));
      return;
    }
    if (!fComPort) throw Exception(Translate("Serial port is not open."));
    SendSerialData(DHDSerialFrame(fConsoleType, packet));
    // The RM3200D takes the next frame only after a pause.
    if (fConsoleType == ctRM3200D) std::this_thread::sleep_for(kRM3200DFramePause);
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD: Cannot send packet: %s"), {error.Message()}));
  }
}

// Writes the bytes as they are, without framing or pause, which the one-byte answers of
// SerialDataReceived need. fComPort must be set; WritePacket checks that before it calls.
void TDHDRemote::SendSerialData(const QByteArray& iBytes) {
  fComPort->SendStr(iBytes);
}

// Only the packet ID depends on the console type; the data must have the same layout for both IDs.
// Commands whose layout differs, such as SetChannelDisplay, choose for themselves.
void TDHDRemote::SendPacketByType(std::uint32_t iFirmwareID, std::uint32_t iRM3200DID,
                                  const QByteArray& iData) {
  SendPacket(ReadLocked(fConsoleType) == ctRM3200D ? iRM3200DID : iFirmwareID, iData);
}

// Called before anything is sent. Unlike a send error, which WritePacket only logs, this exception
// reaches the caller.
void TDHDRemote::CheckSupported() {
  if (ReadLocked(fConsoleType) == ctRM3200D) throw Exception(Translate("Unsupported command"));
}

// Shares its ID with SetFaderLevel and RequestFaderLevel; the payload differs: a single mode byte
// here, a fader with a level there, or a fader alone. It takes no guard itself.
void TDHDRemote::WriteLevelReportMode(std::uint8_t iMode) {
  WritePacket(kDHDFaderLevel, QByteArray(1, char(iMode)));
}

void TDHDRemote::SetMonitorChannel(std::uint8_t iNumber, std::uint16_t iLeft, std::uint16_t iRight) {
  SendPacketByType(kDHDMonitorChannel, kDHDRM3200DMonitorChannel,
                   DHDWord(iLeft) + char(iNumber) + '\0' + DHDWord(iRight));
}

void TDHDRemote::SetFaderOn(std::uint16_t iChannel, bool iValue) {
  SendPacketByType(kDHDFaderOn, kDHDRM3200DFaderOn, DHDWord(iChannel) + OnOff(iValue));
}

// A request is the packet of the matching setter without its value: the same ID, with the fader
// alone as data. The other Request methods follow the same pattern.
void TDHDRemote::RequestFaderOn(std::uint16_t iFader) {
  CheckSupported();
  SendPacket(kDHDFaderOn, DHDWord(iFader));
}

void TDHDRemote::SetFaderLevel(std::uint16_t iFader, std::int16_t iValue) {
  CheckSupported();
  // The cast keeps the bit pattern of a negative level: -1 is passed on as 0xFFFF and -32767 as
  // 0x8001.
  SendPacket(kDHDFaderLevel, DHDWord(iFader) + DHDWord(std::uint16_t(iValue)));
}

void TDHDRemote::RequestFaderLevel(std::uint16_t iFader) {
  CheckSupported();
  SendPacket(kDHDFaderLevel, DHDWord(iFader));
}

void TDHDRemote::SetChannelInputNumber(std::uint16_t iFader, std::uint16_t iChannel) {
  SendPacketByType(kDHDChannelInput, kDHDRM3200DChannelInput, DHDWord(iFader) + DHDWord(iChannel));
}

void TDHDRemote::RequestChannelInputNumber(std::uint16_t iFader) {
  CheckSupported();
  SendPacket(kDHDChannelInput, DHDWord(iFader));
}

void TDHDRemote::SetLogic(std::uint16_t iAddress, bool iValue) {
  SendPacketByType(kDHDLogic, kDHDRM3200DLogic, DHDWord(iAddress) + OnOff(iValue));
}

void TDHDRemote::RequestLogic(std::uint16_t iAddress) {
  CheckSupported();
  SendPacket(kDHDLogic, DHDWord(iAddress));
}

void TDHDRemote::SetChannelDisplay(std::uint16_t iChannel, const QString& iText) {
  // One guard spans the whole label, so the console type stays the same for all of its pieces and
  // no packet sent through SendPacket gets in between.
  TUpdateGuard guard(*this);
  const QByteArray channel = DHDWord(iChannel);
  switch (fConsoleType) {
    case ctRM3200D:
      WritePacket(kDHDRM3200DChannelDisplay, channel + LabelPiece(iText, 0));
      break;
    case ctFirmware5:
      WritePacket(kDHDChannelDisplay, channel + QByteArray(2, '\0') + LabelPiece(iText, 0));
      break;
    default:
      // Sends the label as four numbered pieces, 16 characters at most. "Studio 1" goes out as
      // "Stud", "io 1" and two blank pieces; the blank ones are sent too, so they overwrite what a
      // longer label left there.
      for (int piece = 0; piece < 4; ++piece)
        WritePacket(kDHDChannelDisplay, channel + char(piece) + '\0' + LabelPiece(iText, piece));
      break;
  }
}

// Uses the IDs of SetChannelDisplay, but sends the channel with no text after it.
void TDHDRemote::ResetChannelDisplay(std::uint16_t iChannel) {
  SendPacketByType(kDHDChannelDisplay, kDHDRM3200DChannelDisplay, DHDWord(iChannel));
}

void TDHDRemote::SetPFL(std::uint16_t iChannel, bool iValue, bool iAutoMute) {
  SendPacketByType(kDHDPFL, kDHDRM3200DPFL, DHDWord(iChannel) + OnOff(iValue) + OnOff(iAutoMute));
}

void TDHDRemote::SetAllPFLOff() {
  // Without a channel in the data, the PFL packet applies to all channels.
  SendPacketByType(kDHDPFL, kDHDRM3200DPFL, {});
}

void TDHDRemote::SetOutputRouting(std::uint32_t iOutput, std::uint32_t iInput) {
  CheckSupported();
  SendPacket(kDHDOutputRouting, DHDLongWord(iOutput) + DHDLongWord(iInput));
}

void TDHDRemote::LinkConnected() {
  // A remote stopped meanwhile, or switched to its serial port, leaves the console to the next
  // connect.
  if (!Running() || fCommunicationMode != cmTCP) return;
  try {
    InitConsole();
  } catch (const Exception& error) {
    Log(lcError, FormatText(QStringLiteral("DHD: %s"), {error.Message()}));
  }
}

void TDHDRemote::LinkRenewed() {
  // A block cut by the last connection's end is not continued by the next one.
  fTCPBuffer.clear();
  // Lets the first bad block of the new connection be logged again.
  fBadBlockLogged = false;
}

// TCP delivers a byte stream, so one call may bring part of a block or several blocks. Whole
// blocks are cut off the front, and a remainder waits in fTCPBuffer for the next call.
void TDHDRemote::LinkDataReceived(const QByteArray& iBytes) {
  fTCPBuffer.append(iBytes);
  while (fTCPBuffer.size() >= kDHDTCPBlockSize) {
    const QByteArray block = fTCPBuffer.left(kDHDTCPBlockSize);
    // Removed before it is processed, so a block that raises an exception is not read a second
    // time.
    fTCPBuffer.remove(0, kDHDTCPBlockSize);
    try {
      ProcessPacket(DHDPacketOfTCPBlock(block));
      // A good block ends a run of bad ones. In the sequence bad, bad, good, bad, the first and
      // the last bad block are logged.
      fBadBlockLogged = false;
    } catch (const Exception& error) {
      // A bad block is dropped; the ones after it are read on.
      if (!fBadBlockLogged)
        Log(lcError,
            FormatText(Translate("DHD Error: %s, Data: %s"), {error.Message(), BytesToHexText(block)}));
      fBadBlockLogged = true;
    }
  }
}

void TDHDRemote::OpenSerialPort() {
  // Drops a partial frame from an earlier use of the port, which would otherwise be joined to the
  // first new bytes.
  fSerialDecoder.Clear();
  try {
    const Ref<IComPort> port = Instance()->GetSerialPortManager()->GetPort(fSerialPort);
    port->Open();
    // Set only once Open has succeeded, so CloseSerialPort in the handler below does not close a
    // port that failed to open. It must be set before InitConsole, because WritePacket refuses to
    // send without it.
    fComPort = port;
    MessageQueue()->BeginObserve(fComPort.Get());
    InitConsole();
  } catch (const Exception& error) {
    Log(lcError,
        FormatText(Translate("Error opening serial port for %s: %s"), {GetCaption(), error.Message()}));
    // Also undoes the observation and the opening when InitConsole is what failed.
    CloseSerialPort();
  }
}

void TDHDRemote::CloseSerialPort() {
  if (!fComPort) return;
  // Observation ends while fComPort still holds the port. The queue may already be gone, hence the
  // test.
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fComPort.Get());
  // Closing only ends this remote's use: the manager keeps the port for its other users.
  try {
    fComPort->Close();
  } catch (const Exception&) {
  }
  // Reached even when Close raised an exception, so a later call returns at the first line.
  fComPort = {};
}

void TDHDRemote::SerialDataReceived(const QByteArray& iBytes) {
  try {
    // The decoder answers a good frame before it hands the packet on, so the console gets its
    // acknowledgement before ProcessPacket runs. Answers bypass WritePacket and therefore cause no
    // DHD_SEND message.
    fSerialDecoder.Receive(
        fConsoleType, iBytes, [this](char iAnswer) { SendSerialData(QByteArray(1, iAnswer)); },
        [this](const TDHDPacket& iPacket) { ProcessPacket(iPacket); });
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD Error: %s, Data: %s"), {error.Message(), BytesToHexText(iBytes)}));
  }
}
