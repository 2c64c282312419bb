/*
 * Lets the user pick the GPI number an action works on, as one spin box row on the parameter sheet
 * of the base dialog. The constructor builds the row, DoLoad fills it from the edited object
 * through ISASSetGPIAction and DoSave writes it back, each after the base class has done its own
 * part.
 */
#include "modules/SAS/GUI/TBaseSASSetGPIActionConfigForm.h"

#include "modules/SAS/ISASActions.h"
#include "modules/SAS/SASProtocol.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QSpinBox>

const TConfigFormClass& TBaseSASSetGPIActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseSASSetGPIActionConfigForm, TBaseSASActionConfigForm>(
          QStringLiteral("TBaseSASSetGPIActionConfigForm"), {SupportsObjectAttribute<ISASSetGPIAction>()});
  return info;
}

TBaseSASSetGPIActionConfigForm::TBaseSASSetGPIActionConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseSASActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  udNumber = new QSpinBox(tsParameters);
  udNumber->setObjectName(QStringLiteral("udNumber"));
  // The range stands before any value because setValue clamps to it: a stored 80 shows as 64, and
  // saving then writes 64 back.
  udNumber->setRange(1, SAS_MAX_GPI);
  udNumber->setValue(1);
  ParameterRows()->addRow(Translate("GPI:"), udNumber);
}

void TBaseSASSetGPIActionConfigForm::DoLoad() {
  TBaseSASActionConfigForm::DoLoad();
  // An object without this interface leaves the 1 from the constructor standing.
  if (const Ref<ISASSetGPIAction> action = Supports<ISASSetGPIAction>(Object()))
    udNumber->setValue(action->GetNumber());
}

void TBaseSASSetGPIActionConfigForm::DoSave() {
  TBaseSASActionConfigForm::DoSave();
  if (const Ref<ISASSetGPIAction> action = Supports<ISASSetGPIAction>(Object()))
    action->SetNumber(udNumber->value());
}
