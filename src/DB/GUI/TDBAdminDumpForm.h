#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include "DB/SQL/DBClone.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// "Clone Database": copies the whole library of the form's connection into a new database, a
// single file or an empty database on a server, with the options chosen (playlists and play
// history, each from a date on, icons, a new database ID), through CloneDatabase with a progress
// window. Main thread.
class TDBAdminDumpForm : public TBaseDBForm {
public:
  TDBAdminDumpForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  // The target and options as the form shows them; false when no target is chosen.
  bool GetTarget(TDBCloneTarget& oTarget) const;
  TDBCloneOptions GetOptions() const;

  QRadioButton* rbSQLite = nullptr;
  QLineEdit* edFilename = nullptr;
  QRadioButton* rbNetworked = nullptr;
  QLineEdit* edHost = nullptr;
  QLineEdit* edDatabase = nullptr;
  QLineEdit* edUser = nullptr;
  QLineEdit* edPassword = nullptr;
  QComboBox* cbDatabaseType = nullptr;
  QLineEdit* edExtraOptions = nullptr;
  QCheckBox* cbIncludePlaylists = nullptr;
  QCheckBox* cbLimitPlaylists = nullptr;
  QDateEdit* dtpPlaylistsLimit = nullptr;
  QCheckBox* cbIncludeHistory = nullptr;
  QCheckBox* cbLimitHistory = nullptr;
  QDateEdit* dtpHistoryLimit = nullptr;
  QCheckBox* cbIncludeIcons = nullptr;
  QCheckBox* cbChangeDatabaseID = nullptr;
  QLineEdit* edDatabaseID = nullptr;
  QAction* acNewDatabaseID = nullptr;

  // OK: asks, checks the target, copies; errors keep the dialog open.
  void accept() override;

private:
  void BrowseFilename();
};
