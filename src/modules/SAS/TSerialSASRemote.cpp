/*
 * Connects the common SAS remote to a serial port. Activation opens the port, observes it and
 * initialises the console; incoming data arrives as messages and goes to ParseInput, outgoing
 * bytes pass through WriteData. fComPort is the sign of a connection: sending, receiving and the
 * console part of the shutdown all depend on it.
 */
#include "modules/SAS/TSerialSASRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TSerialSASRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSerialSASRemote, TBaseSASRemote>(
      QStringLiteral("TSerialSASRemote"),
      {ClassIDAttribute(QStringLiteral("SerialSAS")),
       ClassDescriptionAttribute(QStringLiteral("SAS (serial port)")),
       PersistentFieldsAttribute({PersistentString(&TSerialSASRemote::fPort, QStringLiteral("Port"))})});
  return info;
}

TSerialSASRemote::TSerialSASRemote(const Ref<IInstanceData>& iInstance) : TBaseSASRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TSerialSASRemote::~TSerialSASRemote() {
  // Has to run in this destructor: once the base destructor is reached, fPort and fComPort are
  // gone and virtual calls no longer arrive at this class's DoDeactivate.
  StopBeforeDestruction();
}

QString TSerialSASRemote::GetPort() {
  return ReadLocked(fPort);
}

void TSerialSASRemote::SetPort(const QString& iValue) {
  // Taken up at the next activation.
  SetField(fPort, 1, iValue);
}

void TSerialSASRemote::DoActivate() {
  TBaseSASRemote::DoActivate();
  const Ref<IComPort> port = Instance()->GetSerialPortManager()->GetPort(fPort);
  port->Open();
  // Stored only after Open has succeeded. If GetPort or Open throws, fComPort stays empty and
  // DoDeactivate has no console to reset.
  fComPort = port;
  // Observing starts before the console is initialised, so that its answers are not missed.
  MessageQueue()->BeginObserve(fComPort.Get());
  InitializeConsole();
}

void TSerialSASRemote::DoDeactivate() {
  if (fComPort) {
    // Sent while fComPort is still set, because WriteData throws without it. A failure is only
    // logged, so that the faders are still reset, the observation ended and the base deactivated.
    try {
      SendFrame(SAS_RESET, {});
    } catch (const Exception& error) {
      if (const Ref<ILogger> logger = Instance()->GetLogger())
        logger->SystemLog(lcError, FormatText(Translate("SAS: %s"), {error.Message()}), false);
    }
    ResetFaders();
    if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fComPort.Get());
    // Not closed: the reset is still on its way out, and the port manager keeps the port.
    fComPort = {};
  }
  TBaseSASRemote::DoDeactivate();
}

void TSerialSASRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseSASRemote::DoProcessMessage(iMessage);
  // Data still queued when the remote was deactivated finds fComPort empty and is dropped here.
  if (iMessage->GetMessageType() != QLatin1String("COMPORT_DATA") || !fComPort) return;
  // The first data item names the port and the second holds the bytes. Case is ignored, so "com3"
  // in the settings accepts data from "COM3".
  if (iMessage->GetData(0).toString().compare(fPort, Qt::CaseInsensitive) != 0) return;
  ParseInput(iMessage->GetData(1).toByteArray());
}

void TSerialSASRemote::WriteData(const QByteArray& iBytes) {
  if (!fComPort) throw Exception(Translate("SAS: Not connected"));
  fComPort->SendStr(iBytes);
}

QString TSerialSASRemote::DoGetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseSASRemote::DoGetCaption(), fPort});
}
