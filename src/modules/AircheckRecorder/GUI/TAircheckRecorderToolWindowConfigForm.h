#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class IFileEncoderSettings;

// "Configure Aircheck Recorder": the file format (edited on a copy of the recorder's settings),
// the input, the folder of new files and their name template; saved into the window's recorder.
class TAircheckRecorderToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAircheckRecorderToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                        const Ref<IInstanceData>& iInstance);
  ~TAircheckRecorderToolWindowConfigForm() override;

  // "Change...": the file format dialog on the dialog's copy of the settings.
  void btnChangeFormatClick();

  QWidget* tsGeneral;
  QGroupBox* gbFileFormat;
  QLabel* lblFileFormat;
  QPushButton* btnChangeFormat;
  QGroupBox* gbAudioSettings;
  QComboBox* cbInput;
  QGroupBox* gbFilename;
  QLineEdit* edDefaultFolder;
  QPushButton* btnBrowse;
  QLineEdit* edFilenameFormat;

protected:
  void FormCreate() override;
  void DoLoad() override;
  void DoSave() override;

private:
  Ref<IFileEncoderSettings> fEncoderSettings;
};
