/*
 * Turns the messages of SAS remotes into calls of a script's event procedures. AfterCompile looks
 * the procedures up and keeps them, SubscribeToMessages names the message types wanted, and
 * DoProcessMessage picks the procedure for an arriving message, finds the sending remote and makes
 * the call. The lookup has to come first, since a procedure that was not found is skipped
 * silently.
 */
#include "modules/SAS/TSASNotificationScriptPlugin.h"

#include "modules/SAS/ISASRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Scripting/IScript.h"

namespace {

// These types are used both to subscribe and to choose the procedure. A new type needs both
// places: subscribed only, it would arrive and be dropped.
const QString kSASCommand = QStringLiteral("SAS_COMMAND");
const QString kSASPrelistenOn = QStringLiteral("SAS_PRELISTEN1_ON");
const QString kSASPrelistenOff = QStringLiteral("SAS_PRELISTEN1_OFF");
const QString kSASGPIOn = QStringLiteral("SAS_GPI_ON");
const QString kSASGPIOff = QStringLiteral("SAS_GPI_OFF");

}  // namespace

const TInstanceObjectClass& TSASNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSASNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TSASNotificationScriptPlugin"), {});
  return info;
}

void TSASNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  fOnSASCommand = iScript->GetProcMethod(QStringLiteral("ONSASCOMMAND"));
  fOnSASPFLOn = iScript->GetProcMethod(QStringLiteral("ONSASPFLON"));
  fOnSASPFLOff = iScript->GetProcMethod(QStringLiteral("ONSASPFLOFF"));
  fOnSASGPIOn = iScript->GetProcMethod(QStringLiteral("ONSASGPION"));
  fOnSASGPIOff = iScript->GetProcMethod(QStringLiteral("ONSASGPIOFF"));
}

void TSASNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  for (const QString& type : {kSASCommand, kSASPrelistenOn, kSASPrelistenOff, kSASGPIOn, kSASGPIOff})
    iMessages->Add(type);
}

void TSASNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // Points at the chosen field and also serves as the mark of the case further down. It stays null
  // for messages of other types.
  const TScriptMethod* procedure = nullptr;
  TScriptValue value;
  if (type == kSASCommand) {
    procedure = &fOnSASCommand;
  } else if (type == kSASPrelistenOn || type == kSASPrelistenOff) {
    procedure = type == kSASPrelistenOn ? &fOnSASPFLOn : &fOnSASPFLOff;
    value = TScriptValue::String(iMessage->GetData(0).toString());
  } else if (type == kSASGPIOn || type == kSASGPIOff) {
    procedure = type == kSASGPIOn ? &fOnSASGPIOn : &fOnSASGPIOff;
    value = TScriptValue::Int(iMessage->GetData(0).toInt());
  }
  // Checked before the sender is looked up, so a message without a handler costs no walk through
  // the remote list.
  if (!procedure || !*procedure) return;
  // This local reference keeps the remote alive until the script call returns. It may be empty,
  // and the procedure is called even then.
  const Ref<ISASRemote> remote = FindSender(iMessage->GetSender());
  const TScriptValue sender = TScriptValue::Interface(remote.Get());
  // A command carries two data items, the command number and its bytes, and so needs three
  // arguments; the other events pass the sender and one value. Latin-1 maps a byte to the
  // character of the same code, so byte 255 becomes character 255 and the length is kept, which a
  // UTF-8 decoding would not ensure.
  if (procedure == &fOnSASCommand)
    // One character per data byte.
    procedure->Call({sender, TScriptValue::Int(iMessage->GetData(0).toInt()),
                     TScriptValue::String(QString::fromLatin1(iMessage->GetData(1).toByteArray()))});
  else
    procedure->Call({sender, value});
}

Ref<ISASRemote> TSASNotificationScriptPlugin::FindSender(std::int64_t iObjectID) {
  const Ref<IRemoteController> remotes = Instance()->GetRemoteController();
  if (!remotes) return {};
  // The enumerator holds the list's read lock while it walks.
  for (const Ref<IBaseListEnumerator> items = remotes->GetEnumerator(); items->MoveNext();) {
    const Ref<IInterface> item = items->GetCurrent();
    const Ref<IObservable> observable = Supports<IObservable>(item);
    // Both tests must hold: the object ID identifies the sender, and the item must also be a SAS
    // remote. Items that are not observable have no ID to compare and are passed over.
    if (observable && observable->GetObjectID() == iObjectID)
      if (const Ref<ISASRemote> remote = Supports<ISASRemote>(item)) return remote;
  }
  return {};
}
