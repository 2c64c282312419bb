#pragma once

#include "DB/GUI/TBaseDBForm.h"
#include "DB/TDBAdvertisingConfig.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TButtonedEdit;
class TColorBox;

// "Advertising Settings": the station's advertising blocks (name, source: the internal scheduler or
// one of eight import sources, regions, opener and closer, the container that carries the block,
// the import's block number and projected time) and the import sources' settings, stored as the
// station's "AdvertisingConfig". Only an administrator may change them; anybody may look and
// export. Apply and OK write; Import reads a file into the dialog only. Main thread.
class TDBAdvertisingSettingsForm : public TBaseDBForm {
public:
  TDBAdvertisingSettingsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBAdvertisingSettingsForm() override;

  TDBAdvertisingConfig& Config() { return *fConfig; }
  void Apply();
  void accept() override;
  void ExportToFile(const QString& iFilename) const;
  // The file's JSON object replaces the dialog's configuration; a file that is no JSON object
  // raises and changes nothing.
  void ImportFromFile(const QString& iFilename);
  // Shows the configuration again (block count, list, the focused block's fields).
  void Refresh();
  // The list's text of block iBlock (1 …).
  QString BlockRowText(int iBlock) const;

  QSpinBox* udBlockCount = nullptr;
  QListWidget* vstBlocks = nullptr;
  QLineEdit* edBlockName = nullptr;
  QComboBox* cbBlockSource = nullptr;
  QPushButton* btnConfigureSource = nullptr;
  QSpinBox* udBlockRegionCount = nullptr;
  TButtonedEdit* edBlockOpener = nullptr;
  TButtonedEdit* edBlockCloser = nullptr;
  QLineEdit* edBlockAliasNumber = nullptr;
  QTimeEdit* dtpProjectedTime = nullptr;
  QLineEdit* edBlockContainerArtist = nullptr;
  QLineEdit* edBlockContainerTitle = nullptr;
  QComboBox* cbBlockContainerItemType = nullptr;
  TColorBox* cbBlockContainerColor = nullptr;
  QCheckBox* cbBlockAlwaysContainer = nullptr;
  QComboBox* cbBlockContainerAutoFillMethod = nullptr;
  TButtonedEdit* edBlockContainerFiller = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;

private:
  bool IsAdmin() const;
  // The focused block (1 …), 0 for none.
  int FocusedBlock() const;
  void ShowBlock();
  void WriteBlock();
  void UpdateEnabledStates();
  void UpdateTitleHint();
  void ItemFieldPicked(TButtonedEdit& iEdit, QString TAdBlockInfo::*iField, bool iClear);

  std::unique_ptr<TDBAdvertisingConfig> fConfig;
  bool fDontUpdate = false;
};
