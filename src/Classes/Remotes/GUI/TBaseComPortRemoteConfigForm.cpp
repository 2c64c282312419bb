/*
 * Offers the serial ports in a drop-down and moves the choice between it and the edited remote.
 * The list is filled once, in the constructor; DoLoad then selects the remote's port in it, and
 * DoSave writes the selected text back. Both ask the edited object for IBaseComPortRemote and
 * touch nothing of it when it lacks that interface.
 */
#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Remotes/IBaseComPortRemote.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseComPortRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseComPortRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseComPortRemoteConfigForm"), {SupportsObjectAttribute<IBaseComPortRemote>()});
  return info;
}

TBaseComPortRemoteConfigForm::TBaseComPortRemoteConfigForm(QWidget* iOwner, void* iData,
                                                           const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseComPortRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Subclasses come in here with their own class info, while the public constructor passes this
// form's.
TBaseComPortRemoteConfigForm::TBaseComPortRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                           void* iData, const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Serial Port Configuration"));
  pcMain = new QTabWidget(pnlMain);
  auto* page = new QWidget(pcMain);
  pcMain->addTab(page, Translate("Serial Port Setup"));
  gbSettings = new QGroupBox(Translate("Settings"), page);
  cbPort = new QComboBox(gbSettings);
  cbPort->setObjectName(QStringLiteral("cbPort"));
  // Without a manager the drop-down stays empty and its index stays -1, which DoSave takes as
  // nothing to store.
  if (const Ref<ISerialPortManager> manager = Instance()->GetSerialPortManager()) {
    const Ref<IStrings> ports = manager->GetPortList();
    for (int i = 0; i < ports->GetCount(); ++i) cbPort->addItem(ports->GetItem(i));
  }
  (new QFormLayout(gbSettings))->addRow(Translate("COM Port:"), cbPort);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(gbSettings);
  pageLayout->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
}

void TBaseComPortRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IBaseComPortRemote> remote = Supports<IBaseComPortRemote>(Object());
  if (!remote) return;
  // MatchFixedString compares the whole text without regard to case: a stored "com3" selects
  // "COM3" but not "COM30". DoSave then stores the list's spelling.
  const int index = cbPort->findText(remote->GetPort(), Qt::MatchFixedString);
  // On an empty list index 0 selects nothing, so the index remains -1.
  cbPort->setCurrentIndex(index >= 0 ? index : 0);
}

void TBaseComPortRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  if (const Ref<IBaseComPortRemote> remote = Supports<IBaseComPortRemote>(Object()))
    if (cbPort->currentIndex() >= 0) remote->SetPort(cbPort->currentText());
}
