/*
 * Keeps a named serial port open while the remote runs and picks that port's data out of the
 * queue's messages. DoActivate opens the port and has the message queue observe it; data then
 * reaches DoProcessMessage, which hands matching blocks to DataReceived. fComPort is set only from
 * activation to deactivation, and both sending and receiving test it.
 */
#include "Classes/Remotes/TBaseComPortRemote.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseComPortRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseComPortRemote, TBaseRemote>(
      QStringLiteral("TBaseComPortRemote"),
      {PersistentFieldsAttribute({PersistentString(&TBaseComPortRemote::fPort, QStringLiteral("Port"))})});
  return info;
}

TBaseComPortRemote::TBaseComPortRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TBaseComPortRemote::TBaseComPortRemote(const Ref<IInstanceData>& iInstance, const QString& iPort)
    : TBaseComPortRemote(iInstance) {
  fPort = iPort;
}

TBaseComPortRemote::~TBaseComPortRemote() {
  // Has to happen here: once this destructor is done, a virtual call no longer reaches this
  // class's DoDeactivate, which closes the port.
  StopBeforeDestruction();
}

QString TBaseComPortRemote::GetPort() {
  return ReadLocked(fPort);
}

void TBaseComPortRemote::SetPort(const QString& iValue) {
  SetField(fPort, kRestartChanged, iValue);
}

void TBaseComPortRemote::DoActivate() {
  TBaseRemote::DoActivate();
  const Ref<IComPort> port = Instance()->GetSerialPortManager()->GetPort(fPort);
  port->Open();
  // Stored only after Open has returned: if opening raises, DoDeactivate finds no port to close.
  fComPort = port;
  MessageQueue()->BeginObserve(fComPort.Get());
}

void TBaseComPortRemote::DoDeactivate() {
  if (fComPort) {
    // A remote being destroyed has no queue left, and nothing observes for it any more.
    if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fComPort.Get());
    // Closing only ends this remote's use: the manager keeps the port for its other users.
    fComPort->Close();
    // From here on SendToPort does nothing, and data messages that are still processed are
    // dropped.
    fComPort = {};
  }
  TBaseRemote::DoDeactivate();
}

void TBaseComPortRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != QLatin1String("COMPORT_DATA") || !fComPort) return;
  // Item 0 of the message is the port's name, item 1 the bytes. Case is ignored, so a remote set
  // to "com1" accepts data from "COM1".
  if (iMessage->GetData(0).toString().compare(fPort, Qt::CaseInsensitive) != 0) return;
  DataReceived(iMessage->GetData(1).toByteArray());
}

QString TBaseComPortRemote::DoGetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseRemote::DoGetCaption(), fPort});
}

void TBaseComPortRemote::DataReceived(const QByteArray& iData) {
  (void)iData;
}

void TBaseComPortRemote::SendToPort(const QByteArray& iData) {
  if (fComPort) fComPort->SendStr(iData);
}
