// The link to the console: sending payloads, connecting and receiving (handed to the remote's
// message thread by the shared TCP link).
#include "modules/DHD/TRM2200DRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"

namespace {

// The request for every fader's assigned audio source.
const QByteArray kRequestFaderAssignments("\xCB\x00", 2);

}  // namespace

void TRM2200DRemote::SendPacket(const QByteArray& iData) {
  TUpdateGuard guard(*this);
  WritePacket(iData);
}

void TRM2200DRemote::WritePacket(const QByteArray& iData) {
  SendMessageWithData(QStringLiteral("RM2200D_SEND"), {iData});
  try {
    const QByteArray frame = RM2200DFrame(iData);
    if (!fLink.Connected()) throw Exception(Translate("TCP connection is not open."));
    fLink.Write(frame);
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD: Cannot send packet: %s"), {error.Message()}));
  }
}

void TRM2200DRemote::DoActivate() {
  TBaseRemote::DoActivate();
  fLink.SetWanted(true, fHostname, fTCPPort);
}

void TRM2200DRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  fLink.SetWanted(false);
}

void TRM2200DRemote::LinkConnected() {
  // A remote stopped meanwhile leaves the console to the next connect.
  if (Running()) WritePacket(kRequestFaderAssignments);
}

void TRM2200DRemote::LinkRenewed() {
  // A frame cut by the last connection's end is not continued by the next one.
  fFrameReader.Clear();
}

void TRM2200DRemote::LinkDataReceived(const QByteArray& iBytes) {
  fFrameReader.Receive(iBytes, [this](const QByteArray& iPayload) {
    try {
      ProcessPacket(iPayload);
    } catch (const Exception& error) {
      Log(lcError, FormatText(QStringLiteral("DHD: %s"), {error.Message()}));
    }
  });
}
