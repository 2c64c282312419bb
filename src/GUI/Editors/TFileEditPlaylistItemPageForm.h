#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QLineEdit;
class QPushButton;

// The "Audio File" tab of file items: the file name (the backup and cache names shown, not
// editable), the maximum age with its alternative file, and the measured levels with "Analyze".
class TFileEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TFileEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;
  // Measures peak, true peak and loudness of the file under a progress window and stores them.
  void Analyze();

  QLineEdit* const edFilename;
  QLineEdit* const edBackupFilename;
  QLineEdit* const edCacheFilename;
  QLineEdit* const edMaxAge;
  QLineEdit* const edMaxAgeFilename;
  QLineEdit* const edLevelPeak;
  QLineEdit* const edLevelTruePeak;
  QLineEdit* const edLevelLoudness;
  QPushButton* const btnRescan;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;

private:
  void ShowLevels();
};
