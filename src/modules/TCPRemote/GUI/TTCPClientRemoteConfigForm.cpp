/*
 * Adds a group with password, command prefix and dummy mode to the connection page that the base
 * form has already built. Each editor is then tied to a property of the remote by name.
 */
#include "modules/TCPRemote/GUI/TTCPClientRemoteConfigForm.h"

#include "modules/TCPRemote/ITCPClientRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

const TConfigFormClass& TTCPClientRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TTCPClientRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TTCPClientRemoteConfigForm"), {SupportsObjectAttribute<ITCPClientRemote>()});
  return info;
}

TTCPClientRemoteConfigForm::TTCPClientRemoteConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // "Configure %s" with the remote's description.
  setWindowTitle(QString());
  gbSettings = new QGroupBox(Translate("Settings"), tsConnection);
  edPassword = new QLineEdit(gbSettings);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  // Hides the characters on screen only; text() still returns what was typed.
  edPassword->setEchoMode(QLineEdit::Password);
  edCommandPrefix = new QLineEdit(gbSettings);
  edCommandPrefix->setObjectName(QStringLiteral("edCommandPrefix"));
  cbDummyMode = new QCheckBox(Translate("Dummy mode (discard all incoming data, for use in scripts)"), gbSettings);
  cbDummyMode->setObjectName(QStringLiteral("cbDummyMode"));
  auto* rows = new QFormLayout(gbSettings);
  rows->addRow(Translate("Password:"), edPassword);
  rows->addRow(Translate("Command prefix:"), edCommandPrefix);
  // Added without a label, the check box spans both columns of the form.
  rows->addRow(cbDummyMode);
  // Goes in before the last item of the base's layout, which stays last: with 2 items the index is
  // 1, and the old item 1 moves to 2.
  ConnectionLayout()->insertWidget(ConnectionLayout()->count() - 1, gbSettings);
  LinkTo(edPassword, QStringLiteral("Password"));
  LinkTo(edCommandPrefix, QStringLiteral("CommandPrefix"));
  LinkTo(cbDummyMode, QStringLiteral("DummyMode"));
}
