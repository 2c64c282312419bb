#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Miscellaneous\E-Mail": the outgoing mail server that every mail of the system goes through
// (section "SMTP" of the main configuration, see SendEmail), written by SavePermanently, and a test
// message sent with the settings saved first.
class TSMTPConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TSMTPConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  // Asks to save, saves, asks for the recipient (the one typed last, at first the default
  // recipient) and sends "Test from Trevalon"; errors of the mail client propagate.
  void SendTestEmail();

  QPushButton* btnSendTestEmail;
  QLineEdit* edHost;
  QLineEdit* edPort;
  QComboBox* cbEncryption;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QLineEdit* edSenderAddress;
  QLineEdit* edDefaultRecipient;

protected:
  void FormCreate() override;

private:
  // The recipient of the last test message; empty until the first.
  QString fTestRecipient;
};
