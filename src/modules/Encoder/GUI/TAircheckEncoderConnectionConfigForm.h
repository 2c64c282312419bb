#pragma once

#include "modules/Encoder/GUI/TBaseEncoderConnectionConfigForm.h"

class IFileEncoderSettings;
class QPushButton;
class QSpinBox;

// "Configure Aircheck": the folder and name template of the recorded files, their format (edited
// on a copy of the connection's file encoder settings, which OK hands back) and the minutes after
// which a new file starts.
class TAircheckEncoderConnectionConfigForm : public TBaseEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAircheckEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);
  ~TAircheckEncoderConnectionConfigForm() override;

  // "...": a folder dialog that starts at the typed folder or, while that does not exist, at its
  // nearest existing parent. Nothing is created here: the connection makes the folder when it
  // records.
  void btnBrowseClick();
  // "Change...": the file format dialog on the dialog's copy of the settings.
  void btnChangeFormatClick();

  QWidget* tsGeneral;
  QGroupBox* gbFilename;
  QLineEdit* edDirectory;
  QPushButton* btnBrowse;
  QLineEdit* edFilenameFormat;
  QGroupBox* gbFileFormat;
  QLabel* lblFileFormat;
  QPushButton* btnChangeFormat;
  QGroupBox* gbSettings;
  QSpinBox* udSplitDuration;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  Ref<IFileEncoderSettings> fEncoderSettings;
};
