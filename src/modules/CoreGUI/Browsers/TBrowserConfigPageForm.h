#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "GUI\Browser": the browser options ("gui"/"Browser"), the additional audio file extensions
// ("Trevalon"/"Options"/"ExtraFileExtensions", blank-separated, registered at the next start) and
// the quick folders of the browser's Add menu ("gui"/"HotDirs", "Item0" onwards; an entry that
// begins with "+" opens a folder tree and is kept as it is). Browsers made afterwards take them.
class TBrowserConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBrowserConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;
  // Appends the folder the user picks ("Add folder").
  void AddHotDir();
  // Removes the selected quick folders.
  void RemoveHotDirs();

  QGroupBox* GroupBox9;
  QListWidget* clbBrowserOptions;
  QGroupBox* GroupBox11;
  QLineEdit* edExtraFileExtensions;
  QGroupBox* GroupBox8;
  QListWidget* lbHotDirs;
  QPushButton* btnHotDirsAdd;
  QPushButton* btnHotDirsDelete;

protected:
  void FormCreate() override;
};
