/*
 * Edits the port and the data text of a serial port action. The constructor fills the port box
 * from the instance's port manager, DoLoad then puts the stored values over that, and DoSave
 * writes both fields back. The port list is read once, so ports that appear while the dialog is
 * open are not added.
 */
#include "GUI/ActionEditors/TComPortActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

const TConfigFormClass& TComPortActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TComPortActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TComPortActionConfigForm"), {SupportsObjectAttribute<IComPortAction>()});
  return info;
}

TComPortActionConfigForm::TComPortActionConfigForm(QWidget* iOwner, void* iData,
                                                   const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  cbPort = new QComboBox(tsGeneral);
  cbPort->setObjectName(QStringLiteral("cbPort"));
  // A fixed list would refuse names outside it, and DoLoad could not show a stored port that is
  // now absent.
  cbPort->setEditable(true);
  // Without a port manager the list stays empty and the name has to be typed.
  if (const Ref<ISerialPortManager> ports = iInstance->GetSerialPortManager()) {
    const Ref<IStrings> names = ports->GetPortList();
    for (int i = 0; i < names->GetCount(); ++i) cbPort->addItem(names->GetItem(i));
  }
  edData = new QLineEdit(tsGeneral);
  edData->setObjectName(QStringLiteral("edData"));
  auto* layout = new QFormLayout(tsGeneral);
  layout->addRow(Translate("Port:"), cbPort);
  layout->addRow(Translate("Data:"), edData);
}

void TComPortActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IComPortAction> action = Supports<IComPortAction>(Object())) {
    cbPort->setCurrentText(action->GetPort());
    edData->setText(action->GetData());
  }
}

void TComPortActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  if (const Ref<IComPortAction> action = Supports<IComPortAction>(Object())) {
    // The text is read, not the index, because a typed name need not have an entry.
    action->SetPort(cbPort->currentText());
    action->SetData(edData->text());
  }
}
