/*
 * Builds the tab with the host and port fields and ties both to the edited object by property
 * name. There is no load or save code here: the two LinkTo calls at the end leave that to the base
 * form. A subclass enters through the protected constructor and finds the tab's layout ready for
 * its own groups.
 */
#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Remotes/ITCPRemote.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseTCPRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseTCPRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseTCPRemoteConfigForm"), {SupportsObjectAttribute<ITCPRemote>()});
  return info;
}

TBaseTCPRemoteConfigForm::TBaseTCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseTCPRemoteConfigForm::TBaseTCPRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                   const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Remote Control"));
  pcMain = new QTabWidget(pnlMain);
  tsConnection = new QWidget(pcMain);
  pcMain->addTab(tsConnection, Translate("Connection"));
  gbTCPIP = new QGroupBox(Translate("TCP/IP Parameters"), tsConnection);
  edHost = new QLineEdit(gbTCPIP);
  edHost->setObjectName(QStringLiteral("edHost"));
  edPort = new QSpinBox(gbTCPIP);
  edPort->setObjectName(QStringLiteral("edPort"));
  // A spin box goes only up to 99 by default, so without this range a port such as 12577 would be
  // cut to 99.
  edPort->setRange(0, 65535);
  auto* rows = new QFormLayout(gbTCPIP);
  rows->addRow(Translate("Host name or IP:"), edHost);
  rows->addRow(Translate("Port:"), edPort);
  fConnectionLayout = new QVBoxLayout(tsConnection);
  fConnectionLayout->addWidget(gbTCPIP);
  // Keeps the groups at the top. With one group and this stretch the layout counts 2 items, so a
  // subclass inserts its group at index 1, count less one.
  fConnectionLayout->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  LinkTo(edHost, QStringLiteral("Host"));
  LinkTo(edPort, QStringLiteral("Port"));
}
