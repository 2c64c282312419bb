/*
 * Extends the LWCP dialog with the login and the studio for remotes that support IVXLWCPRemote.
 * The constructor creates two group boxes on the connection tab, places them in its layout and
 * links each edit to a named property. The base constructor has to run first, as tsConnection and
 * the layout come from there.
 */
#include "modules/LWCP/GUI/TVXLWCPRemoteConfigForm.h"

#include "modules/LWCP/IVXLWCPRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

const TConfigFormClass& TVXLWCPRemoteConfigForm::FormClassInfo() {
  // Narrower than the base form, which is declared for IBaseLWCPRemote.
  static const auto info = TConfigFormClass::Declare<TVXLWCPRemoteConfigForm, TBaseLWCPRemoteConfigForm>(
      QStringLiteral("TVXLWCPRemoteConfigForm"), {SupportsObjectAttribute<IVXLWCPRemote>()});
  return info;
}

TVXLWCPRemoteConfigForm::TVXLWCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseLWCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // "Configure %s" with the remote's description.
  setWindowTitle(QString());
  gbAuthentication = new QGroupBox(Translate("Authentication"), tsConnection);
  edUser = new QLineEdit(gbAuthentication);
  edUser->setObjectName(QStringLiteral("edUser"));
  edPassword = new QLineEdit(gbAuthentication);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  auto* authentication = new QFormLayout(gbAuthentication);
  authentication->addRow(Translate("User:"), edUser);
  authentication->addRow(Translate("Password:"), edPassword);
  gbSettings = new QGroupBox(Translate("Settings"), tsConnection);
  edStudio = new QLineEdit(gbSettings);
  edStudio->setObjectName(QStringLiteral("edStudio"));
  (new QFormLayout(gbSettings))->addRow(Translate("Studio ID or name:"), edStudio);
  // Inserts before the layout's last item. count() is read anew each time, so the second box lands
  // below the first: from A, B come A, Authentication, B and then A, Authentication, Settings, B.
  ConnectionLayout()->insertWidget(ConnectionLayout()->count() - 1, gbAuthentication);
  ConnectionLayout()->insertWidget(ConnectionLayout()->count() - 1, gbSettings);
  LinkTo(edUser, QStringLiteral("User"));
  LinkTo(edPassword, QStringLiteral("Password"));
  LinkTo(edStudio, QStringLiteral("Studio"));
}
