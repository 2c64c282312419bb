/*
 * Builds the settings dialog of the REST remote: how and where it listens, its certificate files,
 * and the way to its users. The constructor wires the plain-HTTP warning to the two fields it
 * depends on, then links the input fields to the remote's settings. User management stands apart
 * from those links: it works on an auth manager of its own, and its dialog calls back into
 * EditPermissions, which turns a comma-separated list of plug-in class IDs into a selection and
 * back.
 */
#include "modules/REST/GUI/TRESTRemoteConfigForm.h"

#include "modules/REST/GUI/TSelectItemsForm.h"
#include "modules/REST/GUI/TSimpleAuthConfigForm.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/REST/IRESTRemote.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/FileDialogFilters.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QComboBox>
#include <QLabel>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

namespace {

// A QSpinBox stops at 99 unless told otherwise and would cut a larger stored port down to that;
// the range set here covers the 16-bit port numbers.
QSpinBox* NewPortBox(QWidget* iParent, const char* iName) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QString::fromLatin1(iName));
  box->setRange(0, 65535);
  return box;
}

}  // namespace

const TConfigFormClass& TRESTRemoteConfigForm::FormClassInfo() {
  // Declared once, on first use, for objects that support IRESTRemote.
  static const auto info = TConfigFormClass::Declare<TRESTRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TRESTRemoteConfigForm"), {SupportsObjectAttribute<IRESTRemote>()});
  return info;
}

// Delegates with this form's own class; the longer constructor leaves the class to its caller, so
// that a derived form can pass another.
TRESTRemoteConfigForm::TRESTRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TRESTRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TRESTRemoteConfigForm::TRESTRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                             const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure REST Remote"));
  resize(469, 420);

  gbServer = new QGroupBox(Translate("Server Settings"), pnlMain);
  cbServerMode = new QComboBox(gbServer);
  cbServerMode->setObjectName(QStringLiteral("cbServerMode"));
  // The items are added in the order of the enum's ordinals, so an item's index is its ordinal.
  // The warning below converts the index back on that basis; sorting the box or inserting an entry
  // would break it.
  for (int mode = 0; mode < TEnum<TRESTServerMode>::Count(); ++mode)
    cbServerMode->addItem(TEnum<TRESTServerMode>::ToCaption(TEnum<TRESTServerMode>::FromOrd(mode)));
  edPort = NewPortBox(gbServer, "edPort");
  edSSLPort = NewPortBox(gbServer, "edSSLPort");
  edBindAddress = new QLineEdit(gbServer);
  edBindAddress->setObjectName(QStringLiteral("edBindAddress"));
  edBindAddress->setPlaceholderText(Translate("All local addresses"));
  auto* server = new QFormLayout(gbServer);
  server->addRow(Translate("Mode:"), cbServerMode);
  server->addRow(Translate("HTTP Port:"), edPort);
  server->addRow(Translate("HTTPS Port:"), edSSLPort);
  server->addRow(Translate("Bind Address:"), edBindAddress);
  lblPlainHTTPWarning =
      new QLabel(Translate("Passwords and tokens cross the network readable over plain HTTP. "
                           "Serve HTTPS, or bind to 127.0.0.1 behind a proxy that does."),
                 gbServer);
  lblPlainHTTPWarning->setObjectName(QStringLiteral("lblPlainHTTPWarning"));
  lblPlainHTTPWarning->setWordWrap(true);
  server->addRow(lblPlainHTTPWarning);
  // HTTPS alone hides the warning whatever the address is; in the other modes a loopback address
  // is needed to hide it. The lambda captures just the form, since it is called long after the
  // constructor's locals are gone.
  const auto updateWarning = [this] {
    lblPlainHTTPWarning->setVisible(TEnum<TRESTServerMode>::FromOrd(cbServerMode->currentIndex()) !=
                                        smHTTPS &&
                                    !TRESTRemote::IsLoopbackAddress(edBindAddress->text()));
  };
  // Both signals also fire when code changes the value, so stored settings that differ from the
  // initial ones update the warning as they are loaded.
  connect(cbServerMode, &QComboBox::currentIndexChanged, this, updateWarning);
  connect(edBindAddress, &QLineEdit::textChanged, this, updateWarning);

  // This group has to exist before the calls of AddFileRow, which uses it as the parent of its
  // widgets.
  gbCertificates = new QGroupBox(Translate("SSL Certificate Files"), pnlMain);
  auto* certificates = new QFormLayout(gbCertificates);
  edSSLCertificateFile = AddFileRow(*certificates, Translate("Certificate:"), "edSSLCertificateFile");
  edSSLKeyFile = AddFileRow(*certificates, Translate("Key:"), "edSSLKeyFile");
  edSSLRootCertificateFile =
      AddFileRow(*certificates, Translate("Root Certificate:"), "edSSLRootCertificateFile");

  gbUsers = new QGroupBox(Translate("User Management"), pnlMain);
  btnManageUsers = new QPushButton(Translate("Manage Users..."), gbUsers);
  btnManageUsers->setObjectName(QStringLiteral("btnManageUsers"));
  connect(btnManageUsers, &QPushButton::clicked, this, [this] { btnManageUsersClick(); });
  (new QVBoxLayout(gbUsers))->addWidget(btnManageUsers, 0, Qt::AlignLeft);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbServer);
  layout->addWidget(gbCertificates);
  layout->addWidget(gbUsers);
  layout->addStretch();

  // Linked last, when the widgets exist. The strings must match the names of the remote's
  // settings.
  LinkTo(cbServerMode, QStringLiteral("ServerMode"));
  LinkTo(edPort, QStringLiteral("Port"));
  LinkTo(edSSLPort, QStringLiteral("SSLPort"));
  LinkTo(edBindAddress, QStringLiteral("BindAddress"));
  LinkTo(edSSLCertificateFile, QStringLiteral("SSLCertificateFile"));
  LinkTo(edSSLKeyFile, QStringLiteral("SSLKeyFile"));
  LinkTo(edSSLRootCertificateFile, QStringLiteral("SSLRootCertificateFile"));
}

// Adds a row with a path field and a browse button and returns the field, for the caller to keep
// and link. The path can also be typed; it is not checked here.
QLineEdit* TRESTRemoteConfigForm::AddFileRow(QFormLayout& ioRows, const QString& iLabel, const char* iName) {
  auto* edit = new QLineEdit(gbCertificates);
  edit->setObjectName(QString::fromLatin1(iName));
  auto* browse = new QPushButton(QStringLiteral("..."), gbCertificates);
  browse->setFixedWidth(30);
  // The field's pointer is captured by value because the local variable ends with this call. The
  // field and the button have the same parent and so go away together.
  connect(browse, &QPushButton::clicked, this, [this, edit] {
    // The dialog opens at the current path. Qt expects name filters separated by ";;", hence the
    // conversion and the join.
    const QString file = QFileDialog::getOpenFileName(
        this, Translate("Select Certificate/Key File"), edit->text(),
        DialogFilterToNameFilters(
            Translate("Certificate/Key Files|*.pem;*.crt;*.cer;*.cert;*.key|All Files|*.*"))
            .join(QStringLiteral(";;")),
        nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, which must not wipe the path already entered.
    if (!file.isEmpty()) edit->setText(file);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(browse);
  ioRows.addRow(iLabel, row);
  return edit;
}

void TRESTRemoteConfigForm::btnManageUsersClick() {
  // The manager is declared before the form that works on it, so it is destroyed after it.
  TTrevalonAuthManager manager(Instance(), QString::fromLatin1(TRESTRemote::kScope));
  TSimpleAuthConfigForm form(this, manager);
  // Has to be set before exec. Capturing the form is sound because exec returns only after the
  // user dialog has closed, while this object still exists.
  form.SetOnEditPermissions([this](QString& ioPermissions) { EditPermissions(ioPermissions); });
  form.exec();
}

// The parameter is input and output at once and is written just on the last line, so cancelling
// leaves the caller's text as it was.
void TRESTRemoteConfigForm::EditPermissions(QString& ioPermissions) {
  // Empty parts are skipped, so an empty text means no permissions rather than one with an empty
  // name. With the trimming below, "A,, B" yields "A" and "B".
  QStringList granted = ioPermissions.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString& classID : granted) classID = classID.trimmed();
  // This list and the captions are filled side by side: index i stands for the same plug-in in
  // both and in the selection form. Reordering one of them alone would grant the wrong plug-ins.
  QStringList pluginIDs;
  const Ref<IStrings> captions = MakeRef<TStringsAdapter>();
  for (const Ref<IFactoryClass>& plugin : Instance()->GetFactory()->GetClasses(IRESTPlugin::IID)) {
    pluginIDs.append(plugin->GetClassID());
    captions->Add(
        FormatText(QStringLiteral("%s (%s)"), {plugin->GetClassID(), plugin->GetClassDescription()}));
  }
  TSelectItemsForm form(this);
  form.setWindowTitle(Translate("Edit Permissions"));
  form.SetItems(captions);
  // The IDs are compared exactly, including case; a stored ID in another spelling shows as not
  // selected.
  for (int i = 0; i < pluginIDs.size(); ++i) form.SetSelected(i, granted.contains(pluginIDs[i]));
  if (form.exec() != QDialog::Accepted) return;
  // The result holds the selected plug-ins in factory order, followed by granted IDs that match no
  // known plug-in. With plug-ins A and B and the text "X,B", selecting A and clearing B gives
  // "A,X": B is known and was cleared, while X was never on offer. A repeated unknown ID is kept
  // once.
  QStringList permissions;
  for (int i = 0; i < pluginIDs.size(); ++i)
    if (form.GetSelected(i)) permissions.append(pluginIDs[i]);
  // A permission for a plug-in of a module this program lacks is not the user's to lose here.
  for (const QString& classID : granted)
    if (!pluginIDs.contains(classID) && !permissions.contains(classID)) permissions.append(classID);
  ioPermissions = permissions.join(QLatin1Char(','));
}
