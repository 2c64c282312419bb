/*
 * Declares the list of recording tasks: typed access by index, removal of the tasks that are not
 * recording, and stopping by recording ID, on top of a TObservableList whose item check it
 * narrows.
 */
#pragma once

#include "modules/FileRecorder/IFileRecorderTaskList.h"
#include "Classes/Lists/TObservableList.h"

class TFileRecorderTaskList : public TObservableList, public virtual IFileRecorderTaskList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TFileRecorderTaskList(const Ref<IInstanceData>& iInstance);

  Ref<IFileRecorderTask> GetItem(int iIndex) override;
  void DeleteInactiveItems() override;
  void StopByRecordingID(const QString& iID) override;

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
};
