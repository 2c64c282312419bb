/*
 * Adds a settings tab to the DHD action dialog for actions that hold an on/off value and a console
 * channel. The two number fields are linked to the action's attributes by name, so the base form
 * loads and stores them, while the radio buttons have no link and are copied by hand in DoLoad and
 * DoSave. Saving first fills empty number fields, then lets the base form store, then writes the
 * on/off value.
 */
#include "modules/DHD/GUI/TBaseDHDChannelValueActionConfigForm.h"

#include "modules/DHD/GUI/DHDNumberEdits.h"
#include "modules/DHD/IDHDActions.h"

#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseDHDChannelValueActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseDHDChannelValueActionConfigForm, TBaseDHDActionConfigForm>(
          QStringLiteral("TBaseDHDChannelValueActionConfigForm"), {SupportsObjectAttribute<IDHDChannelValueAction>()});
  return info;
}

TBaseDHDChannelValueActionConfigForm::TBaseDHDChannelValueActionConfigForm(QWidget* iOwner, void* iData,
                                                                           const Ref<IInterface>& iObject,
                                                                           const Ref<IInstanceData>& iInstance)
    : TBaseDHDChannelValueActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseDHDChannelValueActionConfigForm::TBaseDHDChannelValueActionConfigForm(const TConfigFormClass& iClass,
                                                                           QWidget* iOwner, void* iData,
                                                                           const Ref<IInterface>& iObject,
                                                                           const Ref<IInstanceData>& iInstance)
    : TBaseDHDActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  // Index 0 puts this tab in front of any the base form has already added.
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  gbSettings = new QGroupBox(Translate("Settings"), tsGeneral);
  gbSettings->setObjectName(QStringLiteral("gbSettings"));
  // Both buttons share gbSettings as parent, so Qt makes them exclusive: checking one unchecks the
  // other.
  rbOn = new QRadioButton(Translate("On"), gbSettings);
  rbOn->setObjectName(QStringLiteral("rbOn"));
  rbOff = new QRadioButton(Translate("Off"), gbSettings);
  rbOff->setObjectName(QStringLiteral("rbOff"));
  auto* values = new QHBoxLayout;
  values->addWidget(rbOn);
  values->addWidget(rbOff);
  values->addStretch(1);
  edFaderChannel = NewNumberEdit(gbSettings, QStringLiteral("edFaderChannel"));
  auto* channel = new QHBoxLayout;
  channel->addWidget(edFaderChannel);
  channel->addWidget(new QLabel(Translate("(Firmware 06.xx.xx and up)"), gbSettings));
  edFader = NewNumberEdit(gbSettings, QStringLiteral("edFader"));
  fSettingsLayout = new QFormLayout(gbSettings);
  fSettingsLayout->addRow(Translate("Value:"), values);
  fSettingsLayout->addRow(Translate("Fader channel number:"), channel);
  fSettingsLayout->addRow(new QLabel(Translate("or"), gbSettings));
  fSettingsLayout->addRow(Translate("Fixed fader number:"), edFader);
  auto* sheet = new QVBoxLayout(tsGeneral);
  sheet->addWidget(gbSettings);
  sheet->addStretch(1);
  // The link names the attribute that each field edits; the fields must exist by now, as the link
  // takes the widget itself.
  LinkTo(edFaderChannel, QStringLiteral("FaderChannel"));
  LinkTo(edFader, QStringLiteral("Fader"));
}

void TBaseDHDChannelValueActionConfigForm::DoLoad() {
  TBaseDHDActionConfigForm::DoLoad();
  // An object without this interface leaves both buttons as they are.
  if (const Ref<IDHDChannelValueAction> action = Supports<IDHDChannelValueAction>(Object()))
    (action->GetValue() ? rbOn : rbOff)->setChecked(true);
}

void TBaseDHDChannelValueActionConfigForm::DoSave() {
  // An emptied field means no channel (no fader): the bound fields then store 0.
  for (QLineEdit* edit : {edFaderChannel, edFader})
    if (edit->text().trimmed().isEmpty()) edit->setText(QStringLiteral("0"));
  // The fields must hold their zeros before this call, because it is the base form that stores
  // them.
  TBaseDHDActionConfigForm::DoSave();
  // Only rbOn is read, so a form with neither button checked stores off.
  if (const Ref<IDHDChannelValueAction> action = Supports<IDHDChannelValueAction>(Object()))
    action->SetValue(rbOn->isChecked());
}
