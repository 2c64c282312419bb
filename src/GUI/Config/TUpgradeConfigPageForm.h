#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Advanced" / "Upgrade": imports the configuration of an older program version from its data
// folder (found under the common application data folder, or chosen by hand), overwriting the
// current configuration files, and closes the configuration utility without saving.
class TUpgradeConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TUpgradeConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // The files of a data folder that an import copies, relative to it ("/" between folders): every
  // file under "config/", "standard.trt", "standard<n>.trp", "standard<n>.tre", and the single-file
  // databases that its "config/database.ini" stores under "$DATAFOLDER".
  static QStringList UpgradeFiles(const QString& iSourceFolder);
  // The data folders of other program versions under the common application data folder, which
  // the page offers; the instance's own root folder is not among them.
  static QList<QFileInfo> OlderVersionFolders(const QString& iRootFolder);

  void btnUpgradeSourceSelectClick();
  void edUpgradeFolderChange();
  void lvOldVersionsSelectItem();
  // Asks, copies the files with a progress window (abort, retry or ignore per failed file) and asks
  // the host to close.
  void btnUpgradeStartClick();

  QLabel* lblUpgradeInfo;
  QTreeWidget* lvOldVersions;
  QWidget* Panel2;
  QLabel* Label5;
  QLineEdit* edUpgradeFolder;
  QPushButton* btnUpgradeSourceSelect;
  QPushButton* btnUpgradeStart;

protected:
  // Lists the data folders of other program versions.
  void RestorePosition() override;
};
