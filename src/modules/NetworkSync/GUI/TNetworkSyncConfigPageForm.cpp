/*
 * Shows the network synchronisation settings and carries them between the widgets, the module and
 * the configuration. The constructor only builds the widgets, and FormCreate fills them from the
 * module. Save moves the values from the widgets to the module, and SavePermanently from the
 * module to the configuration, so the module is the link between the two steps. Each of the three
 * looks the module up again and copes with its absence.
 */
#include "modules/NetworkSync/GUI/TNetworkSyncConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/INetworkSyncModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The module reads its settings from a category of the same name; if the two texts differ, it no
// longer finds what SavePermanently writes.
const QString kCategory = QStringLiteral("NetworkSync");

// The page belongs to the tab widget through Qt's parent chain, so neither it nor the widgets put
// on it are deleted by hand.
QWidget* NewTab(QTabWidget* iTabs, const QString& iCaption) {
  auto* tab = new QWidget(iTabs);
  iTabs->addTab(tab, iCaption);
  return tab;
}

}  // namespace

const TConfigPageFormClass& TNetworkSyncConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TNetworkSyncConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TNetworkSyncConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("NetworkSyncConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TNetworkSyncConfigPageForm::GetPath() {
  // Each part is translated on its own, which keeps the separator out of the translated texts.
  return Translate("Advanced") + QLatin1Char('\\') + Translate("Network Sync");
}

TNetworkSyncConfigPageForm::TNetworkSyncConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));

  QWidget* transports = NewTab(pcMain, Translate("Transports"));
  auto* udp = new QGroupBox(Translate("UDP Broadcast"), transports);
  cbUDPEnabled = new QCheckBox(Translate("Enable"), udp);
  cbUDPEnabled->setObjectName(QStringLiteral("cbUDPEnabled"));
  edUDPPort = new QSpinBox(udp);
  edUDPPort->setObjectName(QStringLiteral("edUDPPort"));
  // Must precede the setValue in FormCreate: a QSpinBox starts with the range 0 to 99 and would
  // clamp port 9393 to 99.
  edUDPPort->setRange(0, 65535);
  auto* udpLayout = new QFormLayout(udp);
  udpLayout->addRow(cbUDPEnabled);
  udpLayout->addRow(Translate("Port:"), edUDPPort);
  auto* transportsLayout = new QVBoxLayout(transports);
  transportsLayout->addWidget(udp);
  // The stretch takes up the spare height and keeps the group at the top of the tab.
  transportsLayout->addStretch();

  QWidget* onAir = NewTab(pcMain, Translate("ON AIR Sync"));
  cbOnAirSyncEnabled = new QCheckBox(Translate("Enable ON AIR synchronization"), onAir);
  cbOnAirSyncEnabled->setObjectName(QStringLiteral("cbOnAirSyncEnabled"));
  auto* identification = new QGroupBox(Translate("Identification"), onAir);
  edClientID = new QLineEdit(identification);
  edClientID->setObjectName(QStringLiteral("edClientID"));
  // Only a hint shown while the box is empty: text() still returns an empty string then, and that
  // is what Save passes on.
  edClientID->setPlaceholderText(GetLocalComputerName());
  edGroupID = new QSpinBox(identification);
  edGroupID->setObjectName(QStringLiteral("edGroupID"));
  // The upper limit needs this call as well, because a QSpinBox stops at 99 by default.
  edGroupID->setRange(0, 100);
  edDefaultClientID = new QLineEdit(identification);
  edDefaultClientID->setObjectName(QStringLiteral("edDefaultClientID"));
  auto* identificationLayout = new QFormLayout(identification);
  identificationLayout->addRow(Translate("Client ID:"), edClientID);
  identificationLayout->addRow(Translate("Group ID:"), edGroupID);
  identificationLayout->addRow(Translate("Default Client:"), edDefaultClientID);
  auto* onAirLayout = new QVBoxLayout(onAir);
  onAirLayout->addWidget(cbOnAirSyncEnabled);
  onAirLayout->addWidget(identification);
  onAirLayout->addStretch();

  QWidget* commands = NewTab(pcMain, Translate("Commands"));
  auto* outgoing = new QGroupBox(Translate("Prefix for commands to be forwarded to network"), commands);
  edOutgoingPrefix = new QLineEdit(outgoing);
  edOutgoingPrefix->setObjectName(QStringLiteral("edOutgoingPrefix"));
  (new QVBoxLayout(outgoing))->addWidget(edOutgoingPrefix);
  auto* incoming = new QGroupBox(Translate("Prefixes for commands received from network"), commands);
  mmIncomingPrefixes = new QPlainTextEdit(incoming);
  mmIncomingPrefixes->setObjectName(QStringLiteral("mmIncomingPrefixes"));
  (new QVBoxLayout(incoming))->addWidget(mmIncomingPrefixes);
  auto* commandsLayout = new QVBoxLayout(commands);
  commandsLayout->addWidget(outgoing);
  // With stretch factor 1 against 0 for the group above, the list of prefixes gets the extra
  // height when the form grows.
  commandsLayout->addWidget(incoming, 1);

  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
}

Ref<INetworkSyncModule> TNetworkSyncConfigPageForm::Module() {
  // Nothing is cached here, and callers must be ready for a null result.
  return GetModule<INetworkSyncModule>(Instance(), false);
}

void TNetworkSyncConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  const Ref<INetworkSyncModule> module = Module();
  // Disabling the tab widget disables everything on it. Without a module the boxes keep their
  // initial values, and Save returns before reading them.
  pcMain->setEnabled(module != nullptr);
  if (!module) return;
  cbUDPEnabled->setChecked(module->GetUDPEnabled());
  edUDPPort->setValue(module->GetUDPPort());
  cbOnAirSyncEnabled->setChecked(module->GetOnAirSyncEnabled());
  edClientID->setText(module->GetOnAirSyncClientID());
  edGroupID->setValue(module->GetOnAirSyncGroupID());
  edDefaultClientID->setText(module->GetOnAirSyncDefaultClientID());
  edOutgoingPrefix->setText(module->GetCommandPrefixOutgoing());
  // The getter hands out a clone, so typing in the box changes nothing in the module until Save.
  mmIncomingPrefixes->setPlainText(module->GetCommandPrefixIncoming()->GetText());
}

void TNetworkSyncConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  const Ref<INetworkSyncModule> module = Module();
  if (!module) return;
  // Filled before the update begins, so a failure here leaves no update open.
  const Ref<IStrings> prefixes = MakeRef<TStringsAdapter>();
  prefixes->SetText(mmIncomingPrefixes->toPlainText());
  // One update: the socket is reopened once, with the new port and switch together.
  const Ref<IUpdateObject> update = Supports<IUpdateObject>(module);
  // Every setter below brackets itself with BeginUpdate and EndUpdate; inside this outer pair
  // those calls are nested, and the changes take effect together at the end.
  update->BeginUpdate();
  try {
    module->SetUDPEnabled(cbUDPEnabled->isChecked());
    module->SetUDPPort(edUDPPort->value());
    module->SetOnAirSyncEnabled(cbOnAirSyncEnabled->isChecked());
    module->SetOnAirSyncClientID(edClientID->text());
    module->SetOnAirSyncGroupID(edGroupID->value());
    module->SetOnAirSyncDefaultClientID(edDefaultClientID->text());
    module->SetCommandPrefixOutgoing(edOutgoingPrefix->text());
    module->SetCommandPrefixIncoming(prefixes);
  } catch (...) {
    // The update must be closed on this path too, or it would stay open on the module. Values set
    // before the exception are kept, not rolled back.
    update->EndUpdate();
    throw;
  }
  update->EndUpdate();
}

void TNetworkSyncConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  const Ref<INetworkSyncModule> module = Module();
  // What gets written comes from the module's getters, not from the boxes, so the configuration
  // records the values the setters accepted.
  const Ref<IConfiguration> config = Instance()->GetConfig();
  if (!module || !config) return;
  const QString udp = QStringLiteral("UDP");
  const QString onAir = QStringLiteral("OnAirSync");
  const QString commands = QStringLiteral("Commands");
  // Section and key names must match those in the module's Initialize, which reads them at the
  // next start.
  config->WriteOnOff(kCategory, udp, QStringLiteral("Enabled"), module->GetUDPEnabled());
  config->WriteInteger(kCategory, udp, QStringLiteral("Port"), module->GetUDPPort());
  config->WriteOnOff(kCategory, onAir, QStringLiteral("Enabled"), module->GetOnAirSyncEnabled());
  config->WriteString(kCategory, onAir, QStringLiteral("ClientID"), module->GetOnAirSyncClientID());
  config->WriteInteger(kCategory, onAir, QStringLiteral("GroupID"), module->GetOnAirSyncGroupID());
  config->WriteString(kCategory, onAir, QStringLiteral("DefaultClientID"), module->GetOnAirSyncDefaultClientID());
  // Removes numbered prefixes left from a longer list: if three were stored and one is written
  // now, IncomingPrefix1 and IncomingPrefix2 would otherwise come back at the next start. The UDP
  // section is not erased, as it can hold "BroadcastAddress", which this page does not write.
  config->EraseSection(kCategory, commands);
  config->WriteString(kCategory, commands, QStringLiteral("OutgoingPrefix"), module->GetCommandPrefixOutgoing());
  const Ref<IStrings> prefixes = module->GetCommandPrefixIncoming();
  // Counts only the prefixes written, apart from the line index. The lines "A", "" and "B" become
  // IncomingPrefix0 and IncomingPrefix1; numbered by line, "B" would get 2 and be lost, because
  // reading stops at the missing 1.
  int number = 0;
  for (int i = 0; i < prefixes->GetCount(); ++i)
    if (!prefixes->GetItem(i).isEmpty())
      config->WriteString(kCategory, commands, QStringLiteral("IncomingPrefix") + QString::number(number++),
                          prefixes->GetItem(i));
}
