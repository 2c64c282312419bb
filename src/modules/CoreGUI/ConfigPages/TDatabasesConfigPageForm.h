#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// "Databases": the instance's databases, the database list itself, added, removed, switched on and
// off and configured in place, with "Test", which connects the focused database, says whether that
// worked and disconnects it again. Saving writes the list to category "database" as the numbered
// "Database" sections. Without a database list the page says that database access is not
// available and writes nothing.
class TDatabasesConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TDatabasesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TDatabasesConfigPageForm() override;

  void SavePermanently() override;
  void alToolbarUpdate() override;
  // Connects the focused database synchronously and shows "Database connection OK!"; the database
  // is disconnected afterwards, also when connecting fails (the failure is raised again).
  void acTestExecute();

  QAction* const acTest;

protected:
  void FormCreate() override;
};
