/*
 * Ties a remote's settings and its start and stop to a TCP link that works on its own threads.
 * ConstructionDone gives the link its hooks and starts it; DoActivate and DoDeactivate only say
 * whether a connection is wanted, and the link acts on that later. Received blocks come back
 * through DataReceived and collect in fInBuffer until a subclass takes them out. SendString writes
 * at once on the caller's thread, while SendWhenConnected leaves the bytes to the receive thread.
 */
#include "Classes/Remotes/TBaseTCPRemote.h"

#include "Classes/Remotes/ASCIIText.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

constexpr int kConnectTimeoutMs = 10000;

}  // namespace

const TInstanceObjectClass& TBaseTCPRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseTCPRemote, TBaseRemote>(
      QStringLiteral("TBaseTCPRemote"),
      {PersistentFieldsAttribute({PersistentString(&TBaseTCPRemote::fHost, QStringLiteral("Host")),
                                  PersistentInteger(&TBaseTCPRemote::fPort, QStringLiteral("Port"), 12577)})});
  return info;
}

TBaseTCPRemote::TBaseTCPRemote(const Ref<IInstanceData>& iInstance, int iPort)
    : TBaseRemote(iInstance), fLink(kConnectTimeoutMs) {
  ApplyFieldDefaults(ClassInfo());
  // Must follow ApplyFieldDefaults, which applies the declared 12577 and would overwrite a port
  // the subclass passed.
  fPort = iPort;
}

TBaseTCPRemote::~TBaseTCPRemote() {
  // If a subclass has already called this, the link has no threads left to stop.
  ShutDown();
}

void TBaseTCPRemote::ConstructionDone() {
  TBaseRemote::ConstructionDone();
  TTCPClientLink::THooks hooks;
  // The hooks call virtual methods through this, so overrides in subclasses run on the link's
  // threads; the object must outlive those threads.
  hooks.AfterConnect = [this] { AfterConnect(); };
  hooks.DataReceived = [this](const QByteArray& iData) { DataReceived(iData); };
  hooks.ConnectionRenewed = [this] { ConnectionRenewed(); };
  hooks.Log = [this](TTCPClientLink::THooks::TEvent iEvent, const QString& iText) {
    const QString caption = GetObjectClassDescription();
    switch (iEvent) {
      case TTCPClientLink::THooks::leStatus:
        Log(lcInfo, FormatText(QStringLiteral("%s: %s"), {caption, iText}));
        break;
      // Also reports what AfterConnect raised, as it runs within the same pass of the connect
      // thread.
      case TTCPClientLink::THooks::leConnectError:
        Log(lcError, FormatText(Translate("%s: Connection error: %s"), {caption, iText}));
        break;
      case TTCPClientLink::THooks::leReceiveError:
        Log(lcError, FormatText(Translate("%s receive: %s"), {caption, iText}));
        break;
    }
  };
  // Named after the concrete class, which is known only now.
  fLink.Start(ClassType().Name(), std::move(hooks));
}

void TBaseTCPRemote::ShutDown() {
  StopBeforeDestruction();
  // Waits for both threads to end, so no hook runs after it returns.
  fLink.Stop();
}

QString TBaseTCPRemote::GetHost() {
  return ReadLocked(fHost);
}

void TBaseTCPRemote::SetHost(const QString& iValue) {
  // The link works with the host it was given at activation, so a running remote needs the restart
  // to use the new one.
  SetField(fHost, kRestartChanged, iValue);
}

int TBaseTCPRemote::GetPort() {
  return ReadLocked(fPort);
}

void TBaseTCPRemote::SetPort(int iValue) {
  SetField(fPort, kRestartChanged, iValue);
}

void TBaseTCPRemote::SendString(const QByteArray& iString) {
  // Waits for the connection lock, which a connect in progress can hold until its time-out of 10
  // s.
  fLink.Write(iString);
}

void TBaseTCPRemote::SendWhenConnected(const QByteArray& iString) {
  fLink.WriteWhenConnected(iString);
}

void TBaseTCPRemote::WriteLine(const QString& iLine) {
  // One write for text and line end: "PLAY" goes out as six bytes.
  SendString(ASCIIText(iLine) + "\r\n");
}

void TBaseTCPRemote::DoActivate() {
  TBaseRemote::DoActivate();
  fLink.SetWanted(true, fHost, fPort);
}

void TBaseTCPRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  fLink.SetWanted(false);
}

void TBaseTCPRemote::DataReceived(const QByteArray& iData) {
  // Blocks need not end where lines do: after "PL" and then "AY\r\n" the buffer holds the whole
  // line, provided ProcessInBuffer left the first part in place.
  fInBuffer.append(iData);
  ProcessInBuffer();
}

void TBaseTCPRemote::ConnectionRenewed() {
  fInBuffer.clear();
}

void TBaseTCPRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
