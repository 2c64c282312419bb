#pragma once

#include "GUI/TTrayMainForm.h"

#include "Classes/Base/Ref.h"

#include <QIcon>

class ILocalDBConnection;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBServerSlot;

// The database server's window on one local library: page "General" switches the server and sets
// its mode, ports and certificate files, page "Log" follows the server's log. Every setting is
// applied when its field is left (or its file chosen), so typing restarts nothing, and written to
// the configuration category "dbserver" at once. Minimising hides the window in the desktop's tray
// where there is one. Closing asks, then the shutdown password (SIGTERM ends the application's
// event loop without asking). The slot is deactivated and its settings written when the form goes.
// Main thread only.
class TDBServerMainForm : public TTrayMainForm {
public:
  static const TFormClass& FormClassInfo();
  // The server's icon ("mainicon_05"): the application's and the tray's.
  static QIcon ServerIcon();

  TDBServerMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<ILocalDBConnection>& iDatabase);
  ~TDBServerMainForm() override;

  const Ref<TDBServerSlot>& Slot() const { return fSlot; }

  // "Manage Users...": the user store's users of the server's scope.
  void btnManageUsersClick();
  // The permission editor of the user management: the text as database rights in "Edit
  // Permissions", written back as compact JSON on OK. Text that is no rights object is shown as an
  // error and the defaults are edited.
  void EditPermissions(QString& ioPermissions);

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QCheckBox* cbEnabled;
  QGroupBox* gbServer;
  QComboBox* cbServerMode;
  QLineEdit* edPort;
  QLineEdit* edSSLPort;
  QGroupBox* gbCertificates;
  QLineEdit* edSSLCertificateFile;
  QLineEdit* edSSLKeyFile;
  QLineEdit* edSSLRootCertificateFile;
  QPushButton* btnManageUsers;
  QWidget* tsLog;
  QPlainTextEdit* mmLog;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // A row of the certificate group: the edit with its "..." button.
  QLineEdit* AddFileRow(QFormLayout& ioRows, const QString& iLabel, const char* iName,
                        void (TDBServerSlot::*iSetter)(const QString&));
  // The port of the field when it is a number, else the field shows the current port again.
  void ApplyPort(QLineEdit& ioEdit, int (TDBServerSlot::*iGetter)(), void (TDBServerSlot::*iSetter)(int));
  void ShowSettings();
  void UpdateEnabled();

  const Ref<ILocalDBConnection> fDatabase;
  Ref<TDBServerSlot> fSlot;
};
