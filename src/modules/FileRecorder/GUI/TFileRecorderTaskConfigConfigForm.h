#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IFileEncoderSettings;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The dialog of a recording task's configuration: input, file name, duration, recording ID, file
// format and the name of a copy made after the recording. The format is edited on the dialog's
// own copy of the settings, which OK hands back; "Use default file format" records in the audio
// module's default format. Embedded in the start action's dialog as well.
class TFileRecorderTaskConfigConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TFileRecorderTaskConfigConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);
  ~TFileRecorderTaskConfigConfigForm() override;

  // The "..." of a file name: "Select Output File" in the current format's extension, starting in
  // the file recorder's default folder.
  void BrowseForFile(QLineEdit& ioEdit);
  // The format "...": the file format dialog on the copy; after OK both file names take the new
  // extension and "Specify file format:" is chosen.
  void btnFormatClick();

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QGroupBox* gbRecording;
  QComboBox* cbInputNumber;
  QLineEdit* edFilename;
  QPushButton* btnFilename;
  QLineEdit* edDuration;
  QLineEdit* edRecordingID;
  QGroupBox* gbFileFormat;
  QRadioButton* rbDefaultFormat;
  QRadioButton* rbSpecifyFormat;
  QPushButton* btnFormat;
  QLineEdit* edFormat;
  QGroupBox* gbAfterRecording;
  QLineEdit* edCopyFilename;
  QPushButton* btnCopyFilename;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // The dialog's copy when a format is specified, else the audio module's default settings.
  Ref<IFileEncoderSettings> CurrentSettings() const;
  void UpdateFormatSummary();

  Ref<IFileEncoderSettings> fEncoderSettings;
};
