#pragma once

#include "modules/REST/TSimpleAuthAdministration.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TSimpleAuthManager;

// The owning service's editor of its permission text; it may change the text.
using TEditPermissionsEvent = std::function<void(QString& ioPermissions)>;

// "Edit User" ("Create User" for ID 0) of the user store, for the manager's scope: login,
// description, a new password (typed twice, or generated), whether the user may use the service
// and his permission text; for an existing user also his tokens of the scope, which are issued and
// deleted at once. OK checks the entries, asks before a revoke and stores the user. Works on a
// connection of its own; main thread only. Store errors propagate.
class TSimpleAuthConfigUserForm : public QDialog {
public:
  TSimpleAuthConfigUserForm(QWidget* iOwner, int iID, TSimpleAuthManager& iManager);
  ~TSimpleAuthConfigUserForm() override;

  void SetOnEditPermissions(TEditPermissionsEvent iHandler);
  int UserID() const { return fUser.ID; }
  const QString& Permissions() const { return fUser.Permissions; }

  // A random password in both fields, shown unmasked.
  void btnGenerateClick();
  void btnEditPermissionsClick();
  void btnAddTokenClick();
  void btnDeleteTokenClick();
  void acCopyTokenExecute();
  // Checks, asks about a revoke, stores and closes; a refusal keeps the dialog open.
  void btnOkClick();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsTokens;
  QLineEdit* const edLogin;
  QLineEdit* const edDescription;
  QLineEdit* const edPassword;
  QLineEdit* const edPassword2;
  QPushButton* const btnGenerate;
  QCheckBox* const cbAllowAccess;
  QPushButton* const btnEditPermissions;
  QTreeWidget* const lvTokens;
  QPushButton* const btnAddToken;
  QPushButton* const btnDeleteToken;
  QAction* const acCopyToken;

private:
  void BuildGeneralPage();
  void BuildTokensPage();
  void LoadTokens();
  void UpdateControls();

  TSimpleAuthAdministration fAdministration;
  // The tokens issued in this dialog by their stored digests: the store keeps no token itself, so
  // a token can be shown and copied only until the dialog closes.
  QHash<QString, QString> fIssuedTokens;
  TSimpleAuthAdministration::TUserInfo fUser;
  bool fHeldScope = false;
  TEditPermissionsEvent fOnEditPermissions;
};
