#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

#include <vector>

class IDatabase;
class IInstanceData;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Trevalon Database Login": which of the candidate databases to open and, for a database on an
// SQL server, with which user and password. The caller shows it modally, reads the choice and
// connects. Main thread.
class TDBLoginForm : public QDialog {
public:
  // iDatabases holds at least one database; the dialog does not own them.
  TDBLoginForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, std::vector<Ref<IDatabase>> iDatabases);

  // The chosen line, which is the database's index in the list.
  int GetSelectedIndex() const;
  QString GetUser() const;
  QString GetPassword() const;

  QListWidget* lbDatabases;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  // An SQL server database enables the edits and fills them with its stored login, or empties them
  // when the front end must ask for one; any other database disables them and keeps their texts.
  void DatabaseSelected();

  const Ref<IInstanceData> fInstance;
  const std::vector<Ref<IDatabase>> fDatabases;
};
