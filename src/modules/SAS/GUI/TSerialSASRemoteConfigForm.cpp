/*
 * Builds the port chooser of the dialog and carries the port between the combo box and the remote
 * being edited. DoLoad fills the box from the serial port manager and selects the configured port;
 * DoSave writes the selection back. The two are tied by the item data under kMissingPortRole,
 * which marks the entry whose text is not itself a port name.
 */
#include "modules/SAS/GUI/TSerialSASRemoteConfigForm.h"

#include "modules/SAS/ISerialSASRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The item data of the entry of a configured port the manager does not list: the port itself.
constexpr int kMissingPortRole = Qt::UserRole + 1;

}  // namespace

const TConfigFormClass& TSerialSASRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TSerialSASRemoteConfigForm, TBaseSASRemoteConfigForm>(
      QStringLiteral("TSerialSASRemoteConfigForm"), {SupportsObjectAttribute<ISerialSASRemote>()});
  return info;
}

TSerialSASRemoteConfigForm::TSerialSASRemoteConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseSASRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbSerial = new QGroupBox(Translate("Serial Port Setup"), tsCommunication);
  cbPort = new QComboBox(gbSerial);
  cbPort->setObjectName(QStringLiteral("cbPort"));
  cbPort->setEditable(false);
  (new QFormLayout(gbSerial))->addRow(Translate("COM Port:"), cbPort);
  CommunicationLayout()->insertWidget(0, gbSerial);
}

void TSerialSASRemoteConfigForm::DoLoad() {
  TBaseSASRemoteConfigForm::DoLoad();
  cbPort->clear();
  if (const Ref<ISerialPortManager> manager = Instance()->GetSerialPortManager()) {
    const Ref<IStrings> ports = manager->GetPortList();
    for (int i = 0; i < ports->GetCount(); ++i) cbPort->addItem(ports->GetItem(i));
  }
  const Ref<ISerialSASRemote> remote = Supports<ISerialSASRemote>(Object());
  if (!remote) return;
  const QString port = remote->GetPort();
  // MatchFixedString ignores case, so a configured "com3" selects a listed "COM3", and saving then
  // stores the listed spelling.
  int index = cbPort->findText(port, Qt::MatchFixedString);
  // Showing the first port instead would move the remote to it on OK without the user's word.
  if (index < 0 && !port.isEmpty()) {
    cbPort->addItem(FormatText(Translate("%s (not available)"), {port}));
    index = cbPort->count() - 1;
    cbPort->setItemData(index, port, kMissingPortRole);
  }
  // Without a configured port the first entry is selected; in an empty box the index stays at -1,
  // which DoSave takes as nothing to store.
  cbPort->setCurrentIndex(std::max(index, 0));
}

void TSerialSASRemoteConfigForm::DoSave() {
  TBaseSASRemoteConfigForm::DoSave();
  const Ref<ISerialSASRemote> remote = Supports<ISerialSASRemote>(Object());
  if (!remote || cbPort->currentIndex() < 0) return;
  // Only the entry added for an unlisted port has this data: "COM7 (not available)" stores plain
  // "COM7", while a listed port yields an invalid QVariant and its text is used.
  const QVariant missing = cbPort->currentData(kMissingPortRole);
  remote->SetPort(missing.isValid() ? missing.toString() : cbPort->currentText());
}
