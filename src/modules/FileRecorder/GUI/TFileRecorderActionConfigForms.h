#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class IFileRecorderTaskConfig;
class QLineEdit;

// "Start recording": the task configuration's own dialog, embedded on the page "Recording" over a
// clone of the action's configuration, which OK hands back; Cancel leaves the action as it was.
class TFileRecorderStartActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TFileRecorderStartActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);
  ~TFileRecorderStartActionConfigForm() override;

  QWidget* tsRecording;
  // The embedded dialog, a child of tsRecording.
  TBaseConfigForm* TaskConfigForm() const { return fTaskConfigForm; }

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  Ref<IFileRecorderTaskConfig> fTaskConfig;
  TBaseConfigForm* fTaskConfigForm = nullptr;
};

// "Stop recording": the recording ID whose recordings it stops.
class TFileRecorderStopActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TFileRecorderStopActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QLineEdit* edRecordingID;
};
