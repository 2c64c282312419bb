/*
 * Adds the host and port of a TCP connection to the remote's settings dialog. The constructor
 * builds the group on the communication sheet and fills it at once from the edited object, so
 * there is no load step here. DoSave lets the base class write its settings first and then stores
 * the two fields.
 */
#include "modules/SAS/GUI/TIPSASRemoteConfigForm.h"

#include "modules/SAS/IIPSASRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultPort = 18512;

}  // namespace

const TConfigFormClass& TIPSASRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TIPSASRemoteConfigForm, TBaseSASRemoteConfigForm>(
      QStringLiteral("TIPSASRemoteConfigForm"), {SupportsObjectAttribute<IIPSASRemote>()});
  return info;
}

TIPSASRemoteConfigForm::TIPSASRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseSASRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbTCPIP = new QGroupBox(Translate("TCP/IP Parameters"), tsCommunication);
  edHost = new QLineEdit(gbTCPIP);
  edHost->setObjectName(QStringLiteral("edHost"));
  edPort = new QLineEdit(gbTCPIP);
  edPort->setObjectName(QStringLiteral("edPort"));
  auto* rows = new QFormLayout(gbTCPIP);
  rows->addRow(Translate("Host name or IP:"), edHost);
  rows->addRow(Translate("Port:"), edPort);
  // Index 0 puts the group above whatever the base class has already laid out, its closing stretch
  // included.
  CommunicationLayout()->insertWidget(0, gbTCPIP);
  if (const Ref<IIPSASRemote> remote = Supports<IIPSASRemote>(Object())) {
    edHost->setText(remote->GetHost());
    edPort->setText(QString::number(remote->GetPort()));
  }
}

void TIPSASRemoteConfigForm::DoSave() {
  TBaseSASRemoteConfigForm::DoSave();
  const Ref<IIPSASRemote> remote = Supports<IIPSASRemote>(Object());
  if (!remote) return;
  remote->SetHost(edHost->text());
  bool isNumber = false;
  // Blanks around the number are dropped, so " 8000 " saves 8000. Empty text or "abc" clears
  // isNumber, and the default port is saved instead of the 0 that toInt returns on failure.
  const int port = edPort->text().trimmed().toInt(&isNumber);
  remote->SetPort(isNumber ? port : kDefaultPort);
}
