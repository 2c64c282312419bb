#pragma once

#include "modules/REST/GUI/TSimpleAuthConfigUserForm.h"
#include "modules/REST/TSimpleAuthAdministration.h"

#include <QDialog>

#include <vector>

class QAction;
class QToolBar;
class QTreeWidget;
class TSimpleAuthManager;

// "User Management" of the user store for the manager's scope: every user of the store with his
// description and permission text (users without the scope in grey italics), reloaded after each
// change; New and Edit open the user dialog with the service's permission editor, Delete removes a
// user with all his scopes, tokens and sessions. Works on a connection of its own; main thread
// only. Store errors propagate.
class TSimpleAuthConfigForm : public QDialog {
public:
  TSimpleAuthConfigForm(QWidget* iOwner, TSimpleAuthManager& iManager);
  ~TSimpleAuthConfigForm() override;

  void SetOnEditPermissions(TEditPermissionsEvent iHandler) { fOnEditPermissions = std::move(iHandler); }

  // Lists the users again and focuses the user that had the focus before.
  void acReloadExecute();
  void acNewExecute();
  void acEditExecute();
  void acDeleteExecute();

  QToolBar* const tbToolbar;
  QAction* const acReload;
  QAction* const acNew;
  QAction* const acEdit;
  QAction* const acDelete;
  QTreeWidget* const lvUsers;

private:
  // The focused user's ID; 0 for none.
  int FocusedUserID() const;
  // The user dialog for the user (0: a new one); reloads after OK.
  void EditUser(int iID);
  void UpdateActions();

  TSimpleAuthManager& fManager;
  TSimpleAuthAdministration fAdministration;
  TEditPermissionsEvent fOnEditPermissions;
};
