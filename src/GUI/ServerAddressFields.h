#pragma once

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

// The fields of a server's address as the connection dialogs of remote servers show them: "Host
// name or IP:", "Port:", "Use SSL/HTTPS" and "Path:" with its hint, laid out in the group.
struct TServerAddressFields {
  QLineEdit* Host;
  QSpinBox* Port;
  QCheckBox* UseSSL;
  QLineEdit* Path;
};

TServerAddressFields AddServerAddressFields(QGroupBox& ioGroup);
