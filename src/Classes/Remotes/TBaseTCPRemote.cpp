#include "Classes/Remotes/TBaseTCPRemote.h"

#include "Classes/Remotes/ASCIIText.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseTCPRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseTCPRemote, TBaseRemote>(
      QStringLiteral("TBaseTCPRemote"),
      {PersistentFieldsAttribute(
          {PersistentString(&TBaseTCPRemote::fHost, QStringLiteral("Host")),
           PersistentInteger(&TBaseTCPRemote::fPort, QStringLiteral("Port"), 12577)})});
  return info;
}

TBaseTCPRemote::TBaseTCPRemote(const Ref<IInstanceData>& iInstance, int iPort) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  fPort = iPort;
}

TBaseTCPRemote::~TBaseTCPRemote() {
  ShutDown();
}

void TBaseTCPRemote::ConstructionDone() {
  TBaseRemote::ConstructionDone();
  // Named after the concrete class, which is known only now.
  fLink.Start(ClassType().Name());
}

void TBaseTCPRemote::ShutDown() {
  StopBeforeDestruction();
  fLink.StopThreads();
  fLink.Close();
}

QString TBaseTCPRemote::GetHost() {
  return ReadLocked(fHost);
}

void TBaseTCPRemote::SetHost(const QString& iValue) {
  SetField(fHost, kRestartChanged, iValue);
}

int TBaseTCPRemote::GetPort() {
  return ReadLocked(fPort);
}

void TBaseTCPRemote::SetPort(int iValue) {
  SetField(fPort, kRestartChanged, iValue);
}

void TBaseTCPRemote::SendString(const QByteArray& iString) {
  if (!fLink.TryWrite(iString)) throw Exception(Translate("Not connected"));
}

void TBaseTCPRemote::WriteLine(const QString& iLine) {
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

void TBaseTCPRemote::LinkStatusChanged(const QString& iStatus) {
  Log(lcInfo, FormatText(QStringLiteral("%s: %s"), {GetObjectClassDescription(), iStatus}));
}

void TBaseTCPRemote::LinkFailed(const QString& iMessage) {
  Log(lcError, FormatText(Translate("%s: Connection error: %s"), {GetObjectClassDescription(), iMessage}));
}

void TBaseTCPRemote::LinkReceiveFailed(const QString& iMessage) {
  Log(lcError, FormatText(Translate("%s receive: %s"), {GetObjectClassDescription(), iMessage}));
}

void TBaseTCPRemote::DataReceived(const QByteArray& iData) {
  fInBuffer.append(iData);
  ProcessInBuffer();
}

void TBaseTCPRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
