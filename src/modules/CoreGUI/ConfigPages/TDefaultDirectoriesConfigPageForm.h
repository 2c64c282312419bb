#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QTreeWidget;
class TFolderEditLink;

// "Miscellaneous\Default Directories": the folder each kind of file dialog starts in (category
// "defaultdirectories", section "DefaultDirectories"), one row per dialog. Selecting a row edits its
// folder at once; a folder is stored as typed. Only written.
class TDefaultDirectoriesConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TDefaultDirectoriesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  // Column 0 the key, column 1 the folder.
  QTreeWidget* tvDirectories;
  TFolderEditLink* const fEditLink;

protected:
  void FormCreate() override;
};
