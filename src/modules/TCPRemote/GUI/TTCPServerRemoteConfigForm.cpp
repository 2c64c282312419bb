/*
 * Builds the settings dialog of the TCP server remote. Unlike the client's form it derives from
 * the plain TBaseConfigForm, so it makes its own tab widget, page and layouts before it ties the
 * four editors to the remote's properties by name.
 */
#include "modules/TCPRemote/GUI/TTCPServerRemoteConfigForm.h"

#include "modules/TCPRemote/ITCPServerRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TTCPServerRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TTCPServerRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TTCPServerRemoteConfigForm"), {SupportsObjectAttribute<ITCPServerRemote>()});
  return info;
}

TTCPServerRemoteConfigForm::TTCPServerRemoteConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // The raw pointers own nothing: each widget has a parent, and Qt deletes it with that parent.
  pcMain = new QTabWidget(pnlMain);
  auto* connection = new QWidget(pcMain);
  pcMain->addTab(connection, Translate("Connection"));

  gbTCPIP = new QGroupBox(Translate("TCP/IP Parameters"), connection);
  edBindIP = new QLineEdit(gbTCPIP);
  edBindIP->setObjectName(QStringLiteral("edBindIP"));
  // Shown only while the field is empty. It is not part of the field's text, so an empty bind
  // address stays empty.
  edBindIP->setPlaceholderText(Translate("All local addresses"));
  edPort = new QSpinBox(gbTCPIP);
  edPort->setObjectName(QStringLiteral("edPort"));
  // Replaces the spin box's default range of 0 to 99, which has no room for a port like 9303.
  edPort->setRange(0, 65535);
  auto* parameters = new QFormLayout(gbTCPIP);
  parameters->addRow(Translate("Bind IP:"), edBindIP);
  parameters->addRow(Translate("Port:"), edPort);

  gbSettings = new QGroupBox(Translate("Settings"), connection);
  edPassword = new QLineEdit(gbSettings);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  edCommandPrefix = new QLineEdit(gbSettings);
  edCommandPrefix->setObjectName(QStringLiteral("edCommandPrefix"));
  auto* settings = new QFormLayout(gbSettings);
  settings->addRow(Translate("Password:"), edPassword);
  settings->addRow(Translate("Command prefix:"), edCommandPrefix);

  auto* page = new QVBoxLayout(connection);
  page->addWidget(gbTCPIP);
  page->addWidget(gbSettings);
  // Takes the spare height below the groups, so that they stay together at the top.
  page->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  LinkTo(edBindIP, QStringLiteral("BindIP"));
  LinkTo(edPort, QStringLiteral("Port"));
  LinkTo(edPassword, QStringLiteral("Password"));
  LinkTo(edCommandPrefix, QStringLiteral("CommandPrefix"));
}
