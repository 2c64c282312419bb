/*
 * Builds the address rows of a server connection dialog inside a group box and hands back the four
 * input widgets, which belong to the group as their Qt parent and are deleted with it.
 */
#include "GUI/ServerAddressFields.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TServerAddressFields AddServerAddressFields(QGroupBox& ioGroup) {
  TServerAddressFields fields{new QLineEdit(&ioGroup), new QSpinBox(&ioGroup),
                              new QCheckBox(Translate("Use SSL/HTTPS"), &ioGroup), new QLineEdit(&ioGroup)};
  fields.Host->setObjectName(QStringLiteral("edHost"));
  fields.Port->setObjectName(QStringLiteral("edPort"));
  // Needed because a QSpinBox stops at 99 by default.
  fields.Port->setRange(0, 65535);
  fields.UseSSL->setObjectName(QStringLiteral("cbUseSSL"));
  fields.Path->setObjectName(QStringLiteral("edPath"));
  auto* pathHint = new QLabel(Translate("(leave empty to use default path)"), &ioGroup);
  pathHint->setEnabled(false);
  // Installs itself as the group's layout, so the group must not have one yet.
  auto* rows = new QFormLayout(&ioGroup);
  rows->addRow(Translate("Host name or IP:"), fields.Host);
  rows->addRow(Translate("Port:"), fields.Port);
  rows->addRow(QString(), fields.UseSSL);
  rows->addRow(Translate("Path:"), fields.Path);
  rows->addRow(QString(), pathHint);
  return fields;
}
