/*
 * Builds the server window and runs the server slot for as long as the window lives. The
 * constructor lays out the controls, creates the slot, shows its loaded settings and activates it.
 * A changed field goes through one of the slot's setters and is then written out with
 * SaveSettings. Log lines travel the other way, as messages that DoProcessMessage appends to the
 * log page. The destructor applies a field still being edited, stops observing, saves and
 * deactivates the slot, in that order.
 */
#include "modules/DBServer/GUI/TDBServerMainForm.h"

#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/GUI/TSimpleAuthConfigForm.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include "DB/GUI/Config/TDBPermissionsConfigForm.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "DB/TDBPermissions.h"

#include "GUI/Config/TabSheets.h"
#include "GUI/DrawingTools.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

const TFormClass& TDBServerMainForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TDBServerMainForm, TBaseInstanceForm>(QStringLiteral("TDBServerMainForm"), {});
  return info;
}

QIcon TDBServerMainForm::ServerIcon() {
  return QIcon(
      QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("mainicon_05"), 32, false, false, false)->GetImage()));
}

TDBServerMainForm::TDBServerMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                     const Ref<ILocalDBConnection>& iDatabase)
    : TTrayMainForm(FormClassInfo(), iOwner, iInstance, Translate("Exit database server?")),
      fDatabase(iDatabase) {
  setWindowFlags(Qt::Window);
  setWindowTitle(FormatText(QStringLiteral("%s - %s"),
                            {FormatText(Translate("%s Server"), {QStringLiteral("TrevalonDB")}), iDatabase->GetCaption()}));
  resize(520, 480);

  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  tsLog = InsertSheet(*pcMain, 1, QStringLiteral("tsLog"), Translate("Log"));
  (new QVBoxLayout(this))->addWidget(pcMain);

  cbEnabled = new QCheckBox(Translate("Enable server"), tsGeneral);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));

  gbServer = new QGroupBox(Translate("Server Settings"), tsGeneral);
  cbServerMode = new QComboBox(gbServer);
  cbServerMode->setObjectName(QStringLiteral("cbServerMode"));
  // Items are added in ordinal order, so an item's index is the mode's ordinal. ShowSettings and
  // the handler below convert between the two by index, so sorting or filtering this list would
  // select the wrong mode.
  for (int mode = 0; mode < TEnum<TRESTServerMode>::Count(); ++mode)
    cbServerMode->addItem(TEnum<TRESTServerMode>::ToCaption(TEnum<TRESTServerMode>::FromOrd(mode)));
  edPort = new QLineEdit(gbServer);
  edPort->setObjectName(QStringLiteral("edPort"));
  edSSLPort = new QLineEdit(gbServer);
  edSSLPort->setObjectName(QStringLiteral("edSSLPort"));
  auto* server = new QFormLayout(gbServer);
  server->addRow(Translate("Mode:"), cbServerMode);
  server->addRow(Translate("HTTP Port:"), edPort);
  server->addRow(Translate("HTTPS Port:"), edSSLPort);

  gbCertificates = new QGroupBox(Translate("SSL Certificate Files"), tsGeneral);
  auto* certificates = new QFormLayout(gbCertificates);
  edSSLCertificateFile = AddFileRow(*certificates, Translate("Certificate:"), "edSSLCertificateFile",
                                    &TDBServerSlot::SetSSLCertificateFile);
  edSSLKeyFile = AddFileRow(*certificates, Translate("Key:"), "edSSLKeyFile", &TDBServerSlot::SetSSLKeyFile);
  edSSLRootCertificateFile = AddFileRow(*certificates, Translate("Root Certificate:"), "edSSLRootCertificateFile",
                                        &TDBServerSlot::SetSSLRootCertificateFile);

  btnManageUsers = new QPushButton(Translate("Manage Users..."), tsGeneral);
  btnManageUsers->setObjectName(QStringLiteral("btnManageUsers"));
  // Return in a field applies it; it presses no button of this window.
  btnManageUsers->setAutoDefault(false);

  auto* general = new QVBoxLayout(tsGeneral);
  general->addWidget(cbEnabled);
  general->addWidget(gbServer);
  general->addWidget(gbCertificates);
  general->addWidget(btnManageUsers, 0, Qt::AlignLeft);
  general->addStretch();
  // The first thing an operator does here: the keyboard starts on the switch, not on the tabs.
  cbEnabled->setFocus();

  mmLog = new QPlainTextEdit(tsLog);
  mmLog->setObjectName(QStringLiteral("mmLog"));
  mmLog->setReadOnly(true);
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document drops its oldest lines itself, as the slot's log does.
  mmLog->setMaximumBlockCount(TDBServerSlot::kMaxLogLines);
  (new QVBoxLayout(tsLog))->addWidget(mmLog);

  CreateTray(ServerIcon());

  // Observing starts before the slot is activated, so that messages sent while the server starts
  // can reach the log page. The settings are loaded before activation too, so the slot starts with
  // the stored ports and files.
  fSlot = MakeRef<TDBServerSlot>(Instance(), fDatabase);
  MessageQueue().BeginObserve(fSlot.Get());
  fSlot->LoadSettings();
  ShowSettings();
  fSlot->SetActive(true);

  connect(cbEnabled, &QCheckBox::toggled, this, ShowingErrors([this] {
            fSlot->SetEnabled(cbEnabled->isChecked());
            UpdateEnabled();
            fSlot->SaveSettings();
          }));
  // activated fires only when the operator picks an item, not on setCurrentIndex, so ShowSettings
  // can set the mode without saving it again.
  connect(cbServerMode, &QComboBox::activated, this, ShowingErrors([this] {
            fSlot->SetServerMode(TEnum<TRESTServerMode>::FromOrd(cbServerMode->currentIndex()));
            fSlot->SaveSettings();
          }));
  // Both ports share ApplyPort; the getter and setter passed along decide which one is read and
  // written.
  connect(edPort, &QLineEdit::editingFinished, this,
          [this] { ApplyPort(*edPort, &TDBServerSlot::GetPort, &TDBServerSlot::SetPort); });
  connect(edSSLPort, &QLineEdit::editingFinished, this,
          [this] { ApplyPort(*edSSLPort, &TDBServerSlot::GetSSLPort, &TDBServerSlot::SetSSLPort); });
  connect(btnManageUsers, &QPushButton::clicked, this, ShowingErrors([this] { btnManageUsersClick(); }));
}

TDBServerMainForm::~TDBServerMainForm() {
  // Hiding takes the focus from a field, which applies it: while the slot is still there, and once.
  hide();
  // fSlot is a member and is gone before the base class deletes the child widgets. Without the
  // disconnect, a late editingFinished from a field could run a handler that uses the destroyed
  // slot.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->disconnect(this);
  // From here on the slot's messages no longer come to this window, so nothing is appended to the
  // log while the slot shuts down.
  MessageQueue().EndObserve(fSlot.Get());
  fSlot->SaveSettings();
  fSlot->SetActive(false);
}

// The setter comes as a member pointer, so the three certificate rows share one handler. The edit
// is returned for the caller to keep. Its name also names the button: "edSSLKeyFile" gives
// "edSSLKeyFileBrowse".
QLineEdit* TDBServerMainForm::AddFileRow(QFormLayout& ioRows, const QString& iLabel, const char* iName,
                                         void (TDBServerSlot::*iSetter)(const QString&)) {
  auto* edit = new QLineEdit(gbCertificates);
  edit->setObjectName(QString::fromLatin1(iName));
  // Applied when the field is left, not per key: every change restarts a running server and drops
  // its clients.
  const auto apply = [this, edit, iSetter] {
    ((*fSlot).*iSetter)(edit->text());
    // Reached only when the setter did not throw, so a refused value is not followed by a save.
    fSlot->SaveSettings();
  };
  // The rows are connected before the constructor creates the slot. This works because the lambda
  // captures the form and reads fSlot only when it runs.
  connect(edit, &QLineEdit::editingFinished, this, ShowingErrors(apply));
  auto* browse = new QPushButton(QStringLiteral("..."), gbCertificates);
  browse->setObjectName(QString::fromLatin1(iName) + QStringLiteral("Browse"));
  browse->setAutoDefault(false);
  browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
  connect(browse, &QPushButton::clicked, this, ShowingErrors([this, edit, apply] {
            const QString file = QFileDialog::getOpenFileName(
                this, Translate("Select Certificate/Key File"), edit->text(),
                DialogFilterToNameFilters(
                    Translate("Certificate/Key Files|*.pem;*.crt;*.cer;*.cert;*.key|All Files|*.*"))
                    .join(QStringLiteral(";;")),
                nullptr, QFileDialog::DontUseNativeDialog);
            // A cancelled dialog returns an empty name; the field and the setting then stay as
            // they are.
            if (file.isEmpty()) return;
            // setText emits no editingFinished, so the chosen file has to be applied explicitly.
            edit->setText(file);
            apply();
          }));
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(browse);
  ioRows.addRow(iLabel, row);
  return edit;
}

// Surrounding blanks are ignored: " 8080 " sets 8080. "abc" fails the conversion and "70000" the
// range test, and both skip the setter. 0 passes the test and is handed to the slot.
void TDBServerMainForm::ApplyPort(QLineEdit& ioEdit, int (TDBServerSlot::*iGetter)(),
                                  void (TDBServerSlot::*iSetter)(int)) {
  bool isNumber = false;
  const int port = ioEdit.text().trimmed().toInt(&isNumber);
  if (isNumber && port >= 0 && port <= 65535) {
    // The error is caught here rather than by a wrapper around the handler, so that the field is
    // still refreshed below after a failed change.
    try {
      ((*fSlot).*iSetter)(port);
      fSlot->SaveSettings();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
  // Runs after a success, a rejected text and a shown error alike, so the field ends on the port
  // the slot really holds. A typed "080" comes back as "80".
  ioEdit.setText(QString::number(((*fSlot).*iGetter)()));
}

void TDBServerMainForm::ShowSettings() {
  // toggled also fires when code changes the box, which would save the settings just read. The
  // other fields use signals that only the operator's input raises and need no blocker. With the
  // signal blocked, UpdateEnabled has to be called by hand at the end.
  const QSignalBlocker blockEnabled(cbEnabled);
  cbEnabled->setChecked(fSlot->GetEnabled());
  cbServerMode->setCurrentIndex(TEnum<TRESTServerMode>::ToOrd(fSlot->GetServerMode()));
  edPort->setText(QString::number(fSlot->GetPort()));
  edSSLPort->setText(QString::number(fSlot->GetSSLPort()));
  edSSLCertificateFile->setText(fSlot->GetSSLCertificateFile());
  edSSLKeyFile->setText(fSlot->GetSSLKeyFile());
  edSSLRootCertificateFile->setText(fSlot->GetSSLRootCertificateFile());
  UpdateEnabled();
}

// Follows the check box, not the slot. The user management button is left out on purpose of
// neither group, so it stays usable while the server is switched off.
void TDBServerMainForm::UpdateEnabled() {
  const bool enabled = cbEnabled->isChecked();
  EnableControlWithFont(*gbServer, enabled);
  EnableControlWithFont(*gbCertificates, enabled);
}

void TDBServerMainForm::btnManageUsersClick() {
  // The manager is declared before the dialog that works on it, so it is destroyed after the
  // dialog. The slot's scope decides which users are managed.
  TTrevalonAuthManager manager(Instance(), fSlot->AuthScope());
  TSimpleAuthConfigForm form(this, manager);
  form.SetOnEditPermissions([this](QString& ioPermissions) { EditPermissions(ioPermissions); });
  form.exec();
}

void TDBServerMainForm::EditPermissions(QString& ioPermissions) {
  const Ref<TDBPermissions> permissions = MakeRef<TDBPermissions>(Instance());
  // Blank text is no error: the editor then starts from a newly created rights object.
  if (!ioPermissions.trimmed().isEmpty()) {
    try {
      const Ref<IPersistentStorage> text = JSONToPersistentStorage(ioPermissions);
      // Text such as "[1]" can be valid JSON without being an object. Throwing here sends it down
      // the same path as text that cannot be parsed.
      if (text->GetType() != ptObject) throw Exception(Translate("Not a valid JSON object"));
      permissions->Load(text);
    } catch (const Exception& error) {
      ShowException(error);
    }
  }
  // When the dialog is not accepted the caller's text stays untouched, even if it could not be
  // read above.
  if (!TBaseConfigForm::ConfigureExistingObject(TDBPermissionsConfigForm::FormClassInfo(), Instance(),
                                                Ref<IInterface>(permissions), nullptr))
    return;
  ioPermissions = permissions->Save()->AsJSon(false, false);
}

void TDBServerMainForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // Other message types are dropped, since only a log message is known to carry its line as the
  // first data item.
  if (iMessage->GetMessageType() != QLatin1String(TDBServerSlot::kLogMessage)) return;
  mmLog->appendPlainText(iMessage->GetData(0).toString());
  // Each new line moves the view to the end, also when the operator had scrolled up.
  mmLog->verticalScrollBar()->setValue(mmLog->verticalScrollBar()->maximum());
}
