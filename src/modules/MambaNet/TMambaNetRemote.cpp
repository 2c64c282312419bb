/*
 * Runs a network node for as long as the remote is active and turns actuator changes from peers
 * into remote commands. DoActivate fills the node's description, opens a connection for the chosen
 * mode, creates the node on it and then starts the interface; DoDeactivate frees the node. A
 * change arrives in SetActuatorData on a library thread, travels as a message through the
 * dispatcher and ends in DoProcessMessage, which looks up the command. Settings are read and
 * written under the object's guards, and the commands are stored apart from the declared
 * persistent fields.
 */
#include "modules/MambaNet/TMambaNetRemote.h"

#include "modules/MambaNet/TMambaNetLibrary.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QVariantList>

#include <algorithm>
#include <cstring>

namespace {

const QString kCommandMessage = QStringLiteral("MAMBANET_COMMAND");
// Changing a command marks this bit only: the running node keeps running.
constexpr std::uint32_t kCommandChanged = 1;

// These words are part of the stored value names, such as "ActuatorOn0", so changing them would
// lose the commands in existing configurations.
QString StateName(bool iState) {
  return iState ? QStringLiteral("On") : QStringLiteral("Off");
}

// Copies the text with its end into a fixed field of the library, cut to fit.
template <std::size_t N>
void CopyText(char (&oField)[N], const char* iText) {
  // strncpy writes no end mark when the text fills the space, hence the explicit one: a 32-byte
  // field keeps at most 31 characters. Shorter texts are padded with zeros.
  std::strncpy(oField, iText, N - 1);
  oField[N - 1] = '\0';
}

[[noreturn]] void RaiseLibraryError(const QString& iEntry, const char* iError) {
  throw Exception(FormatText(QStringLiteral("%s: %s"), {iEntry, QString::fromLocal8Bit(iError)}));
}

}  // namespace

const TInstanceObjectClass& TMambaNetRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMambaNetRemote, TBaseRemote>(
      QStringLiteral("TMambaNetRemote"),
      {ClassIDAttribute(QStringLiteral("MambaNet")), ClassDescriptionAttribute(QStringLiteral("D&R AXUM (MambaNet)")),
       PersistentFieldsAttribute(
           {PersistentEnum(&TMambaNetRemote::fCommunicationMode, QStringLiteral("CommunicationMode"),
                           QStringLiteral("TCP")),
            PersistentString(&TMambaNetRemote::fIP, QStringLiteral("IP")),
            PersistentInteger(&TMambaNetRemote::fPort, QStringLiteral("Port"), 34848),
            PersistentString(&TMambaNetRemote::fEthernetDevice, QStringLiteral("EthernetDevice"))})});
  return info;
}

TMambaNetRemote::TMambaNetRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TMambaNetRemote::~TMambaNetRemote() {
  // Must be called here and not left to a base destructor: once this body has ended, virtual calls
  // no longer reach this class's DoDeactivate, and the fields the library's callback uses are
  // destroyed.
  StopBeforeDestruction();
}

TCommunicationMode TMambaNetRemote::GetCommunicationMode() {
  return ReadLocked(fCommunicationMode);
}

void TMambaNetRemote::SetCommunicationMode(TCommunicationMode iValue) {
  SetField(fCommunicationMode, kAllChanged, iValue);
}

QString TMambaNetRemote::GetIP() {
  return ReadLocked(fIP);
}

void TMambaNetRemote::SetIP(const QString& iValue) {
  SetField(fIP, kAllChanged, iValue);
}

int TMambaNetRemote::GetPort() {
  return ReadLocked(fPort);
}

void TMambaNetRemote::SetPort(int iValue) {
  SetField(fPort, kAllChanged, iValue);
}

QString TMambaNetRemote::GetEthernetDevice() {
  return ReadLocked(fEthernetDevice);
}

void TMambaNetRemote::SetEthernetDevice(const QString& iValue) {
  SetField(fEthernetDevice, kAllChanged, iValue);
}

// The one place that checks the index and maps the state to its slot, On to 1 and Off to 0. It
// returns a reference into the array and takes no lock; GetActuatorCommand and SetActuatorCommand
// hold a guard around it.
QString& TMambaNetRemote::ActuatorCommand(int iIndex, bool iState) {
  if (iIndex < 0 || iIndex >= MAMBANET_ACTUATOR_COUNT)
    throw ERangeError(FormatText(Translate("Invalid actuator %d"), {iIndex}));
  return fActuatorCommand[std::size_t(iIndex)][iState ? 1 : 0];
}

QString TMambaNetRemote::GetActuatorCommand(int iIndex, bool iState) {
  TReadGuard guard(*this);
  return ActuatorCommand(iIndex, iState);
}

void TMambaNetRemote::SetActuatorCommand(int iIndex, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(ActuatorCommand(iIndex, iState), kCommandChanged, iValue);
}

void TMambaNetRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  // Only commands that are set get a value, named by state and index from "ActuatorOn0" to
  // "ActuatorOff15". LoadFromConfigValues builds the same names, so both must change together.
  for (int index = 0; index < MAMBANET_ACTUATOR_COUNT; ++index)
    for (const bool state : {true, false})
      if (const QString& command = ActuatorCommand(index, state); !command.isEmpty())
        oValues->WriteString(FormatText(QStringLiteral("Actuator%s%d"), {StateName(state), index}), command);
}

void TMambaNetRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  for (int index = 0; index < MAMBANET_ACTUATOR_COUNT; ++index)
    for (const bool state : {true, false})
      ActuatorCommand(index, state) =
          iValues->ReadString(FormatText(QStringLiteral("Actuator%s%d"), {StateName(state), index}));
}

void TMambaNetRemote::FillNode() {
  fNodeInfo = {};
  fNodeInfo.MambaNetAddr = 0x1234;
  CopyText(fNodeInfo.Description, "Trevalon");
  CopyText(fNodeInfo.Name, "Test Name");
  fNodeInfo.ManufacturerID = 8;
  fNodeInfo.ProductID = 1;
  fNodeInfo.UniqueIDPerProduct = 1;
  fNodeInfo.NumberOfObjects = MAMBANET_ACTUATOR_COUNT;
  // The position in the array fixes the object number: entry 0 is object 1024 and is named
  // "Command0", entry 15 is object 1039. Clearing the record first leaves the minimum at 0, which
  // with the maximum of 1 makes the actuator a plain on/off switch.
  for (int index = 0; index < MAMBANET_ACTUATOR_COUNT; ++index) {
    mbn_object& object = fObjects[std::size_t(index)];
    object = {};
    CopyText(object.Description, QStringLiteral("Command%1").arg(index).toLatin1().constData());
    object.UpdateFrequency = 1;
    object.ActuatorType = 3;
    object.ActuatorSize = 1;
    object.ActuatorMax.UInt = 1;
  }
}

void TMambaNetRemote::DoActivate() {
  TBaseRemote::DoActivate();
  // Filled before the node exists, because the callback reads it from another thread without a
  // lock; it must not change while the node runs.
  fCallbackInfo = {Instance()->GetMessageDispatcher(), MessageQueue()->GetHandle()};
  FillNode();
  QString loadError;
  const TMambaNetLibrary* library = TMambaNetLibrary::Shared(&loadError);
  if (!library) throw Exception(FormatText(QStringLiteral("%s: %s"), {QStringLiteral("libmbn.so"), loadError}));

  char error[MBN_ERROR_BUFFER_SIZE] = {};
  Pmbn_interface connection = nullptr;
  const QByteArray ip = TextToAnsi(fIP);
  const QByteArray port = QByteArray::number(fPort);
  // Each branch needs both the mode and the library's entry for it. A mode whose entry is null
  // drops to the last branch, leaves the connection null and is raised as "mbn*Open: not in the
  // library".
  if (fCommunicationMode == cmTCP && library->TCPOpen)
    connection = library->TCPOpen(ip.constData(), port.constData(), nullptr, nullptr, error);
  else if (fCommunicationMode == cmUDP && library->UDPOpen)
    connection = library->UDPOpen(ip.constData(), port.constData(), nullptr, error);
  else if (fCommunicationMode == cmEthernet && library->EthernetOpen)
    connection = library->EthernetOpen(TextToAnsi(fEthernetDevice).constData(), error);
  else
    CopyText(error, "not in the library");
  if (!connection) RaiseLibraryError(QStringLiteral("mbn*Open"), error);

  Pmbn_handler handler = library->Init ? library->Init(&fNodeInfo, fObjects.data(), connection, error) : nullptr;
  if (!handler) RaiseLibraryError(QStringLiteral("mbnInit"), library->Init ? error : "not in the library");
  // The user data and the callback have to be in place before StartInterface, as a peer may set an
  // actuator as soon as the interface runs. The handler is kept in fHandler for DoDeactivate to
  // free.
  handler->UserData = &fCallbackInfo;
  handler->cb_SetActuatorData = &TMambaNetRemote::SetActuatorData;
  fHandler = handler;
  if (library->StartInterface) library->StartInterface(connection, error);
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcInfo, QStringLiteral("MambaNet connected"), false);
}

void TMambaNetRemote::DoDeactivate() {
  // The handler is null when activation failed before the node was created, and there is then no
  // node to free.
  if (fHandler) {
    // Returns once the node's threads are gone: no callback reaches fCallbackInfo after it.
    if (const TMambaNetLibrary* library = TMambaNetLibrary::Shared(); library && library->Free)
      library->Free(fHandler);
    fHandler = nullptr;
  }
  TBaseRemote::DoDeactivate();
}

int TMambaNetRemote::SetActuatorData(mbn_handler* iHandler, std::uint16_t iObject, mbn_data iData) {
  // Runs on the library's thread, so it touches no field of the remote and only posts. Object 1027
  // with value 1 is posted as the pair 3 and 1; an object number below 1024 gives a negative
  // index, which DoProcessMessage drops.
  const auto* info = static_cast<const TMambaNetCallbackInfo*>(iHandler->UserData);
  if (info && info->Dispatcher)
    info->Dispatcher->PostMessage(
        info->MessageHandle,
        MakeRef<TBaseMessage>(kCommandMessage, QVariantList{int(iObject) - MAMBANET_FIRST_OBJECT, iData.SInt}, 0));
  return 0;
}

void TMambaNetRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != kCommandMessage) return;
  const int actuator = iMessage->GetData(0).toInt();
  // Checked before the lookup because the index comes from the network and GetActuatorCommand
  // would raise an error for one out of range.
  if (actuator < 0 || actuator >= MAMBANET_ACTUATOR_COUNT) return;
  PostRemoteCommand(GetActuatorCommand(actuator, iMessage->GetData(1).toInt() != 0));
}
