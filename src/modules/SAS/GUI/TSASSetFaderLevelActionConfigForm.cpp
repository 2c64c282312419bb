/*
 * Adds a fade time in milliseconds to the dialog for source and level. Loading and saving run down
 * the chain of base classes first, so the source name and level are handled before the fade time,
 * which goes through ISASSetFaderLevelAction on the same object.
 */
#include "modules/SAS/GUI/TSASSetFaderLevelActionConfigForm.h"

#include "modules/SAS/ISASActions.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QSpinBox>

const TConfigFormClass& TSASSetFaderLevelActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TSASSetFaderLevelActionConfigForm, TBaseSASSourceLevelActionConfigForm>(
          QStringLiteral("TSASSetFaderLevelActionConfigForm"),
          {SupportsObjectAttribute<ISASSetFaderLevelAction>()});
  return info;
}

TSASSetFaderLevelActionConfigForm::TSASSetFaderLevelActionConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceLevelActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  udFadeTime = new QSpinBox(tsParameters);
  udFadeTime->setObjectName(QStringLiteral("udFadeTime"));
  // Set before any value is loaded, since a new spin box stops at 99 and would cut a stored 2000
  // to that.
  udFadeTime->setRange(0, 32767);
  udFadeTime->setValue(0);
  udFadeTime->setSuffix(QStringLiteral(" ") + Translate("ms"));
  ParameterRows()->addRow(Translate("Fade time:"), udFadeTime);
}

void TSASSetFaderLevelActionConfigForm::DoLoad() {
  TBaseSASSourceLevelActionConfigForm::DoLoad();
  // If the object lacks this interface, the field keeps the 0 set in the constructor.
  if (const Ref<ISASSetFaderLevelAction> action = Supports<ISASSetFaderLevelAction>(Object()))
    udFadeTime->setValue(action->GetFadeTime());
}

void TSASSetFaderLevelActionConfigForm::DoSave() {
  TBaseSASSourceLevelActionConfigForm::DoSave();
  if (const Ref<ISASSetFaderLevelAction> action = Supports<ISASSetFaderLevelAction>(Object()))
    action->SetFadeTime(udFadeTime->value());
}
