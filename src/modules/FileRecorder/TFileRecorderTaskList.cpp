/*
 * Keeps recording tasks in an observable list whose item check admits only objects that support
 * IFileRecorderTask. The other methods rely on that check, as they use the cast result without
 * testing it. Tasks that are not recording can be removed, and tasks can be stopped by recording
 * ID.
 */
#include "modules/FileRecorder/TFileRecorderTaskList.h"

#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

const TInstanceObjectClass& TFileRecorderTaskList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TFileRecorderTaskList, TObservableList>(
      QStringLiteral("TFileRecorderTaskList"), {});
  return info;
}

TFileRecorderTaskList::TFileRecorderTaskList(const Ref<IInstanceData>& iInstance) : TObservableList(iInstance) {
  fChangeMessage = QStringLiteral("RECORDTASKLIST_CHANGE");
  fReceivedItemChangeMessage = kRecordTaskChange;
  fForwardedItemChangeMessage = QStringLiteral("RECORDTASKLIST_ITEMCHANGE");
}

void TFileRecorderTaskList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                         int iIndex) {
  if (!Supports<IFileRecorderTask>(iItem)) throw EListError(Translate("Interface not supported"));
  TObservableList::ValidateItem(iItem, iMetadata, iIndex);
}

Ref<IFileRecorderTask> TFileRecorderTaskList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Supports<IFileRecorderTask>(fItems[static_cast<std::size_t>(iIndex)]);
}

void TFileRecorderTaskList::DeleteInactiveItems() {
  TUpdateGuard guard(*this);
  // The index moves on only past a kept task, because Delete shifts the next one into its place:
  // of finished, recording, finished, index 0 is deleted, then 0 is kept and 1 deleted.
  for (int i = 0; i < GetCount();) {
    if (GetItem(i)->GetState() != tsRecording)
      Delete(i);
    else
      ++i;
  }
}

void TFileRecorderTaskList::StopByRecordingID(const QString& iID) {
  TReadGuard guard(*this);
  // "*" stops every task; any other text stops all tasks with exactly this ID, so one ID may cover
  // several recordings.
  const bool all = iID == QLatin1String("*");
  for (const Ref<IInterface>& item : fItems) {
    const Ref<IFileRecorderTask> task = Supports<IFileRecorderTask>(item);
    if (all || task->GetConfig()->GetRecordingID() == iID) task->Stop();
  }
}
