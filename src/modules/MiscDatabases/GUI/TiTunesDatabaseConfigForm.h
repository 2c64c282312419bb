#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings of the iTunes library: page "Settings" with the library file ("..." picks an XML
// file), the path substitution ("Replace..." and "With...") and the hourly playlist pattern, whose
// expansion for the current time shows after "Resolves to:" as it is typed.
class TiTunesDatabaseConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TiTunesDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  void btnSelectFileClick();
  // The sample label from the pattern's text.
  void UpdateSample();

  QWidget* tsSettings;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnSelectFile;
  QGroupBox* gbSubstitution;
  QLineEdit* edSubstPathFrom;
  QLineEdit* edSubstPathTo;
  QGroupBox* gbPlaylistPattern;
  QLineEdit* edPlaylistPattern;
  QLabel* lblSample;

protected:
  void DoLoad() override;
  void DoSave() override;
};
