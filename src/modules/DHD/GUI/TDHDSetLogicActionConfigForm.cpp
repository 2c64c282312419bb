/*
 * Lets the user edit a logic action's address and on/off value on a tab placed in front of the
 * base form's sheets. The class information ties the dialog to objects that support
 * IDHDSetLogicAction, and the constructor passes it to the base class before building the
 * controls. Loading and saving copy the two values by hand, each after the base class has done its
 * own part.
 */
#include "modules/DHD/GUI/TDHDSetLogicActionConfigForm.h"

#include "modules/DHD/DHDTypes.h"
#include "modules/DHD/IDHDActions.h"

#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

const TConfigFormClass& TDHDSetLogicActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDHDSetLogicActionConfigForm, TBaseDHDActionConfigForm>(
      QStringLiteral("TDHDSetLogicActionConfigForm"), {SupportsObjectAttribute<IDHDSetLogicAction>()});
  return info;
}

TDHDSetLogicActionConfigForm::TDHDSetLogicActionConfigForm(QWidget* iOwner, void* iData,
                                                           const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseDHDActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  gbSettings = new QGroupBox(Translate("Settings"), tsGeneral);
  gbSettings->setObjectName(QStringLiteral("gbSettings"));
  udAddress = new QSpinBox(gbSettings);
  udAddress->setObjectName(QStringLiteral("udAddress"));
  // Set before any load, so the box cannot hold an address above MAX_DHD_ADDRESS, whether typed or
  // loaded.
  udAddress->setRange(0, MAX_DHD_ADDRESS);
  // Both buttons share the group box as parent, which makes Qt treat them as exclusive.
  rbOn = new QRadioButton(Translate("On"), gbSettings);
  rbOn->setObjectName(QStringLiteral("rbOn"));
  rbOff = new QRadioButton(Translate("Off"), gbSettings);
  rbOff->setObjectName(QStringLiteral("rbOff"));
  auto* values = new QHBoxLayout;
  values->addWidget(rbOn);
  values->addWidget(rbOff);
  values->addStretch(1);
  auto* rows = new QFormLayout(gbSettings);
  rows->addRow(Translate("Address:"), udAddress);
  rows->addRow(Translate("Value:"), values);
  auto* sheet = new QVBoxLayout(tsGeneral);
  sheet->addWidget(gbSettings);
  sheet->addStretch(1);
}

void TDHDSetLogicActionConfigForm::DoLoad() {
  TBaseDHDActionConfigForm::DoLoad();
  if (const Ref<IDHDSetLogicAction> action = Supports<IDHDSetLogicAction>(Object())) {
    // A stored 5000 shows as 4095 and -3 as 0; a later save then writes the shown number.
    udAddress->setValue(std::clamp(action->GetAddress(), 0, MAX_DHD_ADDRESS));
    (action->GetValue() ? rbOn : rbOff)->setChecked(true);
  }
}

void TDHDSetLogicActionConfigForm::DoSave() {
  TBaseDHDActionConfigForm::DoSave();
  if (const Ref<IDHDSetLogicAction> action = Supports<IDHDSetLogicAction>(Object())) {
    action->SetAddress(udAddress->value());
    action->SetValue(rbOn->isChecked());
  }
}
