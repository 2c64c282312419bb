/*
 * Adds a level in dB to the source dialog, for actions that need both a source and a level. The
 * source name, its list and the state of OK stay with the base class, while this class carries the
 * level between its spin box and ISASSourceLevelAction. It serves as a dialog itself and as the
 * base of dialogs with further parameters.
 */
#include "modules/SAS/GUI/TBaseSASSourceLevelActionConfigForm.h"

#include "modules/SAS/ISASActions.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QSpinBox>

const TConfigFormClass& TBaseSASSourceLevelActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseSASSourceLevelActionConfigForm, TBaseSASSourceActionConfigForm>(
          QStringLiteral("TBaseSASSourceLevelActionConfigForm"),
          {SupportsObjectAttribute<ISASSourceLevelAction>()});
  return info;
}

TBaseSASSourceLevelActionConfigForm::TBaseSASSourceLevelActionConfigForm(QWidget* iOwner, void* iData,
                                                                         const Ref<IInterface>& iObject,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceLevelActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Takes iClass from a derived dialog and hands it up unchanged, so the form is built under the
// class of the most derived dialog.
TBaseSASSourceLevelActionConfigForm::TBaseSASSourceLevelActionConfigForm(const TConfigFormClass& iClass,
                                                                         QWidget* iOwner, void* iData,
                                                                         const Ref<IInterface>& iObject,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  udLevel = new QSpinBox(tsParameters);
  udLevel->setObjectName(QStringLiteral("udLevel"));
  // A new spin box runs from 0 to 99, so without this range a stored -10 would be clamped to 0 on
  // loading and saved back as 0.
  udLevel->setRange(-127, 127);
  udLevel->setValue(0);
  // The suffix is display only: value() still gives the bare number that DoSave writes.
  udLevel->setSuffix(QStringLiteral(" ") + Translate("dB"));
  ParameterRows()->addRow(Translate("Level:"), udLevel);
}

void TBaseSASSourceLevelActionConfigForm::DoLoad() {
  TBaseSASSourceActionConfigForm::DoLoad();
  if (const Ref<ISASSourceLevelAction> action = Supports<ISASSourceLevelAction>(Object()))
    udLevel->setValue(action->GetLevel());
}

// Both parts go to the same object through different interfaces: the base class writes the name,
// then this one the level.
void TBaseSASSourceLevelActionConfigForm::DoSave() {
  TBaseSASSourceActionConfigForm::DoSave();
  if (const Ref<ISASSourceLevelAction> action = Supports<ISASSourceLevelAction>(Object()))
    action->SetLevel(udLevel->value());
}
