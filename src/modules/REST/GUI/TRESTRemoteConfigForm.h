#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QLabel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Configure REST Remote": the server's mode, ports and bind address, its certificate files, and
// the user management of the store's scope "RESTRemote", whose permission editor offers the REST
// plug-ins the modules registered. The remote list opens it for a REST remote.
class TRESTRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TRESTRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance);

  // Opens "User Management" on the instance's user store.
  void btnManageUsersClick();
  // "Edit Permissions": the registered REST plug-ins in a "Select Items" dialog, those of the text
  // checked; OK makes the checked class IDs, in the plug-ins' order, the new text. Class IDs of
  // plug-ins this program does not have stay at its end.
  void EditPermissions(QString& ioPermissions);

  QGroupBox* gbServer;
  QComboBox* cbServerMode;
  QSpinBox* edPort;
  QSpinBox* edSSLPort;
  QLineEdit* edBindAddress;
  // Shown while the settings serve plain HTTP on an address other computers reach.
  QLabel* lblPlainHTTPWarning;
  QGroupBox* gbCertificates;
  QLineEdit* edSSLCertificateFile;
  QLineEdit* edSSLKeyFile;
  QLineEdit* edSSLRootCertificateFile;
  QGroupBox* gbUsers;
  QPushButton* btnManageUsers;

protected:
  TRESTRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                        const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

private:
  // An edit box with its "..." button that picks a certificate or key file.
  QLineEdit* AddFileRow(class QFormLayout& ioRows, const QString& iLabel, const char* iName);
};
