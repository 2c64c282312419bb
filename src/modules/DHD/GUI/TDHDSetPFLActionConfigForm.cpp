/*
 * Adds one check box to the channel and value controls that the base form builds. The class
 * overrides neither DoLoad nor DoSave.
 */
#include "modules/DHD/GUI/TDHDSetPFLActionConfigForm.h"

#include "modules/DHD/IDHDActions.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>

const TConfigFormClass& TDHDSetPFLActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TDHDSetPFLActionConfigForm, TBaseDHDChannelValueActionConfigForm>(
          QStringLiteral("TDHDSetPFLActionConfigForm"), {SupportsObjectAttribute<IDHDSetPFLAction>()});
  return info;
}

TDHDSetPFLActionConfigForm::TDHDSetPFLActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseDHDChannelValueActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // The group box and its layout belong to the base class, whose constructor has to run first.
  cbAutoMute = new QCheckBox(Translate("Auto Mute (switch off PFL for all other channels)"), gbSettings);
  cbAutoMute->setObjectName(QStringLiteral("cbAutoMute"));
  SettingsLayout()->addRow(cbAutoMute);
  // The link by property name stands in for load and save code here.
  LinkTo(cbAutoMute, QStringLiteral("AutoMute"));
}
