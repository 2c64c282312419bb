#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// "Miscellaneous\Settings": the default automation fade, the end monitoring time, the process
// priority and the recycle bin's size, which live in the running instance (Save applies them and
// SavePermanently writes what the instance then holds), and the database search limits, the custom
// text export format, the central icon folder and the export file name format, which are only
// written.
class TSettingsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TSettingsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QSpinBox* udFadeDuration;
  QSpinBox* udEndMonDuration;
  QComboBox* cbPriorityClass;
  QSpinBox* udRecycleBinSize;
  QSpinBox* udSearchMinChars;
  QSpinBox* udSearchLimit;
  QLineEdit* edCustomTextExportFormat;
  QLineEdit* edIconFolder;
  QLineEdit* edExportFilenameFormat;

protected:
  void FormCreate() override;
};
