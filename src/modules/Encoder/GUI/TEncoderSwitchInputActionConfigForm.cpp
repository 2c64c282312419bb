/*
 * Edits which encoder input an action switches and whether it turns it on or off. The constructor
 * fills the input list from the enumeration and builds the two state buttons; DoLoad copies the
 * action's values into them and DoSave writes them back, each after the base class has done its
 * part. Both ask Object() for the action's interface and leave out their own fields if it is not
 * supported.
 */
#include "modules/Encoder/GUI/TEncoderSwitchInputActionConfigForm.h"

#include "modules/Encoder/IEncoderSwitchInputAction.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TEncoderSwitchInputActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TEncoderSwitchInputActionConfigForm, TBaseActionConfigForm>(
          QStringLiteral("TEncoderSwitchInputActionConfigForm"), {SupportsObjectAttribute<IEncoderSwitchInputAction>()});
  return info;
}

TEncoderSwitchInputActionConfigForm::TEncoderSwitchInputActionConfigForm(QWidget* iOwner, void* iData,
                                                                         const Ref<IInterface>& iObject,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsSettings = InsertSheet(*pcMain, 0, QStringLiteral("tsSettings"), Translate("Settings"));
  gbSwitch = new QGroupBox(Translate("Switch"), tsSettings);
  gbSwitch->setObjectName(QStringLiteral("gbSwitch"));
  cbInput = new QComboBox(gbSwitch);
  cbInput->setObjectName(QStringLiteral("cbInput"));
  // Items are added in ordinal order from 0, so an item's index is the input's ordinal. DoLoad and
  // DoSave convert on that basis; sorting the list or putting another entry in front would select
  // the wrong input.
  for (int input = 0; input < TEnum<TEncoderInput>::Count(); ++input)
    cbInput->addItem(TEnum<TEncoderInput>::ToCaption(TEnum<TEncoderInput>::FromOrd(input)));
  // Radio buttons with the same parent exclude each other in Qt, so sharing gbSwitch is enough to
  // make these two a pair.
  rbOn = new QRadioButton(Translate("on"), gbSwitch);
  rbOn->setObjectName(QStringLiteral("rbOn"));
  rbOff = new QRadioButton(Translate("off"), gbSwitch);
  rbOff->setObjectName(QStringLiteral("rbOff"));
  auto* states = new QHBoxLayout;
  states->addWidget(rbOn);
  states->addWidget(rbOff);
  states->addStretch(1);
  auto* layout = new QFormLayout(gbSwitch);
  layout->addRow(Translate("Input:"), cbInput);
  layout->addRow(Translate("New State:"), states);
  auto* sheet = new QVBoxLayout(tsSettings);
  sheet->addWidget(gbSwitch);
  sheet->addStretch(1);
}

void TEncoderSwitchInputActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IEncoderSwitchInputAction> action = Supports<IEncoderSwitchInputAction>(Object())) {
    cbInput->setCurrentIndex(TEnum<TEncoderInput>::ToOrd(action->GetInput()));
    (action->GetNewState() ? rbOn : rbOff)->setChecked(true);
  }
}

void TEncoderSwitchInputActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  if (const Ref<IEncoderSwitchInputAction> action = Supports<IEncoderSwitchInputAction>(Object())) {
    // Reverses the ToOrd of DoLoad: index 0 becomes the first input again.
    action->SetInput(TEnum<TEncoderInput>::FromOrd(cbInput->currentIndex()));
    // rbOn alone decides; the state counts as off whenever it is not checked.
    action->SetNewState(rbOn->isChecked());
  }
}
