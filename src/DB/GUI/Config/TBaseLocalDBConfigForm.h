#pragma once

#include "DB/GUI/Config/TBaseDBConfigForm.h"

class ISQLConnection;
class ISQLPreparedStatement;
class QLabel;

// The dialog of every library the program serves itself from SQL (single file, PostgreSQL, SQL
// Server, MySQL): beside the common settings it sets a new database up, checks and upgrades the
// schema version and runs the maintenance deletions, each on a new SQL connection of its own,
// opened from the typed values with the setup login and dropped when done. Main thread only.
class TBaseLocalDBConfigForm : public TBaseDBConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QLineEdit* edExtraConnectionOptions;
  QWidget* tsUpgrade;
  QLabel* lblUpgradeRequired;
  QLabel* lblUpgradeCurrent;
  QPushButton* btnUpgradeCheck;
  QPushButton* btnUpgradeUpgrade;
  QWidget* tsMaintenance;
  QSpinBox* udPlaylistsMaxAge;
  QPushButton* btnDeletePlaylists;
  QSpinBox* udHistoryMaxAge;
  QPushButton* btnDeleteHistory;
  QPushButton* btnDeleteIcons;

  // Creates the schema, the database ID and the version row of a new library; the ID goes into
  // the dialog and OK is enabled.
  void RunSetup();
  // "Check now": the stored schema version against the one this program needs.
  void btnUpgradeCheckClick();
  // "Upgrade": after the confirmation one step per version, each shown as reached.
  virtual void btnUpgradeUpgradeClick();
  // "Test login": first the SQL login, then the database behind it.
  void btnTestLoginClick() override;
  // A maintenance statement with the confirmation and "Task completed.".
  void PerformMaintenance(const QString& iStatement, const std::function<void(ISQLPreparedStatement&)>& iBind);

protected:
  // iDBType: the dialect key ("sqlite", "pg", "mssql", "mysql").
  TBaseLocalDBConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                         const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance, QString iDBType);

  // A new SQL connection from the typed values, with the setup login (iSetupLogin) or the
  // default one. Raises the driver's error.
  virtual Ref<ISQLConnection> OpenSQLConnection(bool iSetupLogin) = 0;
  Ref<IDBBackend> CreateBackend(bool iSetupLogin) override;
  // The upgrade after the question, without anything a dialect adds around it.
  void RunUpgrade();
  // A group on the page's top, above the groups there.
  static QGroupBox* InsertTopGroup(QWidget* iPage, const QString& iCaption);

  const QString fDBType;
};
