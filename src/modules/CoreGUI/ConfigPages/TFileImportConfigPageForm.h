#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;

// "Miscellaneous\File Import": the file import options, the central folder of metadata side files
// and the item type of imported files, which the factory keeps. Save gives them to the factory;
// SavePermanently writes the factory's values (main category, "FileImport" and "Options",
// "TMDFolder").
class TFileImportConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TFileImportConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QListWidget* clbOptions;
  QLineEdit* edTMDFolder;
  // The item types' captions in enumeration order.
  QComboBox* cbDefaultItemType;

protected:
  void FormCreate() override;
};
